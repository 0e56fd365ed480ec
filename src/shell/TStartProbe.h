#pragma once

#include <QObject>

class TMainForm;

// A start without a person, for timing it, switched on by QUENDRALITH_START_PROBE: "cancel"
// answers the connect dialog with Cancel, "connect" with OK on the login it offers; any other
// dialog is closed. Once the main window has shown and reopened its desktop, "shown" and the
// number of child windows go to standard output and the program ends.
class TStartProbe : public QObject
{
  public:
    static constexpr const char* Switch = "QUENDRALITH_START_PROBE";

    // Null when the switch is not set.
    static TStartProbe* FromEnvironment(QObject* parent);
    void Watch(TMainForm* form);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TStartProbe(QObject* parent, bool connects);

    bool connects_ = false;
};
