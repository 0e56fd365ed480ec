#include "childwin/TSharedEditActions.h"

#include <QAction>

void TSharedEditActions::Install(QAction* cut, QAction* paste)
{
    CutAction() = cut;
    PasteAction() = paste;
}

QAction* TSharedEditActions::Cut()
{
    return CutAction();
}

QAction* TSharedEditActions::Paste()
{
    return PasteAction();
}

// Guarded pointers: a window built after the main window has gone finds no actions rather
// than dangling ones.
QPointer<QAction>& TSharedEditActions::CutAction()
{
    static QPointer<QAction> action;
    return action;
}

QPointer<QAction>& TSharedEditActions::PasteAction()
{
    static QPointer<QAction> action;
    return action;
}
