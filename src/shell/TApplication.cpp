#include "shell/TApplication.h"

#include <exception>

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
    AnsiString message;
    try {
        throw;
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message = "Unknown error";
    }
    ErrorBox::Show(ErrorBox::ApplicationText(message), applicationName().toStdString());
}
