#pragma once

#include <QPointer>

class QAction;

// The main window's Cut and Paste commands, which the editor windows show on their Edit
// toolbar and context menu. The editor folder sits below the main window, so the main window
// hands its actions down here when it is built; a window opened without one shows neither.
class TSharedEditActions
{
  public:
    static void Install(QAction* cut, QAction* paste);
    static QAction* Cut();
    static QAction* Paste();

  private:
    static QPointer<QAction>& CutAction();
    static QPointer<QAction>& PasteAction();
};
