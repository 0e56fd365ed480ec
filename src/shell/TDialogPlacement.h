#pragma once

#include <QObject>

class QDialog;

// Places every dialog at the middle of the window it belongs to. Qt does so for an owner on
// screen; the start-up dialogs come before the main window shows, and Qt then centres them
// on the hidden window's unset place, near the screen's top-left corner. Those go to the
// middle of the screen, where the main window will be.
class TDialogPlacement : public QObject
{
  public:
    explicit TDialogPlacement(QObject* parent = nullptr) : QObject(parent) {}

    static void Place(QDialog* dialog);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
