#pragma once

#include <QObject>

// Tells the open windows that the user changed the environment options, so that what they
// show from those settings (editor font and colours, grid colours) follows at once.
class TEnvironmentChanges : public QObject
{
    Q_OBJECT

  public:
    static TEnvironmentChanges* Instance();
    void Announce() { emit Changed(); }

  signals:
    void Changed();

  private:
    TEnvironmentChanges() = default;
};
