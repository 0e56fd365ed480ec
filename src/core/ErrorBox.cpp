/*
 * Shows an error either through an installed handler or, when none is set, as a critical box over
 * the active window. SetHandler swaps handlers and returns the previous one so that it can be
 * restored.
 */
#include "core/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {

ErrorBox::Handler& CurrentHandler()
{
    // A function-local static, so the handler exists on first use whatever the order of static
    // setup.
    static ErrorBox::Handler handler;
    return handler;
}

}  // namespace

namespace ErrorBox {

void Show(const AnsiString& message, const AnsiString& caption)
{
    if (CurrentHandler()) {
        CurrentHandler()(message, caption);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QString::fromStdString(caption),
                          QString::fromStdString(message));
}

Handler SetHandler(Handler handler)
{
    return std::exchange(CurrentHandler(), std::move(handler));
}

}  // namespace ErrorBox
