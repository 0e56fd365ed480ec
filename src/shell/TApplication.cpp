/*
 * Sets the application's name and puts the dialog placement filter on every object; notify wraps
 * each event delivery, so an escaping exception is shown and the event counts as unhandled.
 */
#include "shell/TApplication.h"

#include "core/ui/ErrorBox.h"
#include "shell/TDialogPlacement.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(Title);
    installEventFilter(new TDialogPlacement(this));
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}

void TApplication::ShowCurrentException()
{
    ErrorBox::ShowCurrentException();
}
