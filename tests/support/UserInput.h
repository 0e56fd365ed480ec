#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

// Keyboard and mouse input as the window system delivers it: through the application's
// dispatch, so keys a widget leaves alone and untracked mouse moves travel as they would on
// a screen (Return reaches the dialog's default button, a move over a label reaches no one).
namespace UserInput
{
inline void KeyClick(QWidget* widget, Qt::Key key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Latin-1 characters only: their key codes are their upper-case codes.
inline void KeyClicks(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        KeyClick(widget, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c));
}

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void MouseClick(QWidget* widget)
{
    const QPoint centre = widget->rect().center();
    SendMouse(widget, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
}

inline void MouseMove(QWidget* widget, QPoint at)
{
    SendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
}
} // namespace UserInput
