/*
 * Sends every error the program shows through Show, which hands the message and caption to an
 * installed handler or opens a modal box over the active window. ShowCurrentException must run
 * inside a catch block. It rethrows the exception being handled and sorts it by type into an
 * information notice, a cancelled statement, or an error captioned with the application's title.
 */
#include "core/ui/ErrorBox.h"

#include <exception>

#include <QApplication>
#include <QMessageBox>

#include "core/EDatabaseError.h"
#include "core/EInformation.h"
#include "core/settings/TConfig.h"

namespace
{

// As a function-local static, the handler exists from its first use, whatever order static objects
// start in.
ErrorBox::Handler& CurrentHandler()
{
    static ErrorBox::Handler handler;
    return handler;
}

} // namespace

namespace ErrorBox
{

void Show(const AnsiString& message, const AnsiString& caption, TIcon icon)
{
    if (CurrentHandler()) {
        CurrentHandler()(message, caption);
        return;
    }
    QWidget* owner = QApplication::activeWindow();
    const QString title = QString::fromStdString(caption);
    const QString text = QString::fromStdString(message);
    if (icon == TIcon::Information)
        QMessageBox::information(owner, title, text);
    else
        QMessageBox::critical(owner, title, text);
}

AnsiString ApplicationText(const AnsiString& message)
{
    // Bytes are compared as unsigned. "Failed" ends in 'd', which sorts after '.', so it becomes
    // "Failed."; "Done!" ends in '!', which sorts before '.', so it stays as it is. An empty
    // message stays empty.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

void ShowCurrentException()
{
    AnsiString message;
    try {
        // A rethrow with no operand needs an exception being handled; with none, std::terminate is
        // called.
        throw;
    } catch (const EInformation& notice) {
        Show(notice.Message(), "Error", TIcon::Information);
        return;
    } catch (const EDatabaseError& error) {
        // A statement the user cancelled ended as asked: no error to warn of.
        if (error.Cancelled) {
            Show(error.Message(), CancelledCaption, TIcon::Information);
            return;
        }
        message = error.what();
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message = "Unknown error";
    }
    Show(ApplicationText(message), TConfig::ApplicationTitle);
}

Handler SetHandler(Handler handler)
{
    // std::exchange stores the new handler and returns the old one, so a test can put it back
    // afterwards.
    return std::exchange(CurrentHandler(), std::move(handler));
}

} // namespace ErrorBox
