#include "core/ui/ErrorBox.h"

#include <exception>

#include <QApplication>
#include <QMessageBox>

#include "core/settings/TConfig.h"

namespace
{

ErrorBox::Handler& CurrentHandler()
{
    static ErrorBox::Handler handler;
    return handler;
}

} // namespace

namespace ErrorBox
{

void Show(const AnsiString& message, const AnsiString& caption)
{
    if (CurrentHandler()) {
        CurrentHandler()(message, caption);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QString::fromStdString(caption),
                          QString::fromStdString(message));
}

AnsiString ApplicationText(const AnsiString& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

void ShowCurrentException()
{
    AnsiString message;
    try {
        throw;
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message = "Unknown error";
    }
    Show(ApplicationText(message), TConfig::ApplicationTitle);
}

Handler SetHandler(Handler handler)
{
    return std::exchange(CurrentHandler(), std::move(handler));
}

} // namespace ErrorBox
