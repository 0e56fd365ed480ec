#pragma once

#include <functional>
#include <optional>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "core/ui/ErrorBox.h"

// What the program's own message box shows, seen on the screen rather than through a test's
// error handler: its icon, caption and text.
namespace ShownMessageBox
{

struct TShown {
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Caption;
    QString Text;
};

// Runs the action with the program's boxes shown (no test handler meanwhile), closes the first
// message box it shows with that box's OK button, and tells what the box showed; nothing when
// none was shown.
inline std::optional<TShown> ShownBy(const std::function<void()>& action)
{
    const ErrorBox::Handler handler = ErrorBox::SetHandler({});
    std::optional<TShown> shown;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible() || shown)
                continue;
            shown = TShown{box->icon(), box->windowTitle(), box->text()};
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        }
    });
    watch.start();
    action();
    watch.stop();
    ErrorBox::SetHandler(handler);
    return shown;
}

} // namespace ShownMessageBox
