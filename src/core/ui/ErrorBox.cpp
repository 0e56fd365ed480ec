#include "core/ui/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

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

Handler SetHandler(Handler handler)
{
    return std::exchange(CurrentHandler(), std::move(handler));
}

} // namespace ErrorBox
