#pragma once

#include <functional>
#include <utility>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

// A window walked by the keyboard alone: keys go to the control holding the keyboard (the
// focused control of an open list or menu first), and the walk follows where the keyboard goes.
namespace KeyboardWalk
{
inline QWidget* Holder()
{
    QWidget* popup = QApplication::activePopupWidget();
    if (popup)
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

inline void Press(QKeyCombination key)
{
    QWidget* holder = Holder();
    if (!holder)
        return;
    QTest::keyClick(holder, key.key(), key.keyboardModifiers());
    QApplication::processEvents();
}

inline QString NameOf(const QWidget* control)
{
    if (!control)
        return "nothing";
    QString name = control->metaObject()->className();
    if (!control->objectName().isEmpty())
        name += " " + control->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        name += " \"" + (button->text().isEmpty() ? button->toolTip() : button->text()) + "\"";
    if (control->parentWidget())
        name += " in " + control->parentWidget()->objectName();
    return name;
}

// The controls a user works with, shown and enabled: buttons (a bar's too), boxes, fields,
// lists, grids, tab bars and editors; their parts (a box's line, a tab bar's arrows, a grid's
// header and corner button) aside.
inline bool IsControl(const QWidget* widget)
{
    if (!widget->isVisible() || !widget->isEnabled())
        return false;
    const QWidget* parent = widget->parentWidget();
    if (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent) ||
        qobject_cast<const QTabBar*>(parent) || qobject_cast<const QAbstractItemView*>(parent))
        return false;
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           (qobject_cast<const QAbstractItemView*>(widget) &&
            !qobject_cast<const QHeaderView*>(widget)) ||
           qobject_cast<const QTabBar*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || widget->inherits("QsciScintillaBase");
}

inline QSet<QWidget*> Controls(QWidget* window, const std::function<bool(QWidget*)>& belongs)
{
    QSet<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->window() == window && IsControl(widget) && belongs(widget))
            controls.insert(widget);
    return controls;
}

struct TWalk {
    QSet<QWidget*> Reached;
    // Controls no key of the walk left.
    QStringList Kept;
    // Whether the keyboard came back to where the walk started, once all was reached.
    bool CameBack = false;
    // Each key pressed and where the keyboard went.
    QStringList Path;
};

// Presses Tab (or Shift+Tab) from the control holding the keyboard; where Tab stays in the
// control the leaving key (F6 in the main window, Ctrl+Tab in a dialog, or their reverse) goes
// on, and in a window of several rounds (the main window's bars, each child window) also where
// Tab comes to a control reached before: untab goes back, and the key leaves from there. A control
// that neither key leaves is kept. Stops once every control wanted is reached and the keyboard is
// back at the start, or after the steps given.
inline TWalk Walk(QKeyCombination tab, QKeyCombination untab, QKeyCombination leave,
                  const QSet<QWidget*>& wanted, int steps, bool severalRounds)
{
    TWalk walk;
    QWidget* start = Holder();
    walk.Reached.insert(start);
    // Notes where the key took the keyboard; true once it is back at the start with all reached.
    const auto note = [&](QKeyCombination key) {
        walk.Path << QKeySequence(key).toString() + ": " + NameOf(Holder());
        walk.Reached.insert(Holder());
        walk.CameBack = Holder() == start && walk.Reached.contains(wanted);
        return walk.CameBack;
    };
    for (int step = 0; step < steps; ++step) {
        QWidget* at = Holder();
        Press(tab);
        QWidget* to = Holder();
        const bool seen = walk.Reached.contains(to);
        if (note(tab))
            break;
        if (to != at && !(severalRounds && seen))
            continue;
        // The pane is walked: it is left from its own control, as the panes follow each other.
        if (to != at) {
            Press(untab);
            if (note(untab))
                break;
        }
        Press(leave);
        if (note(leave))
            break;
        if (to == at && Holder() == at) {
            walk.Kept << NameOf(at);
            break;
        }
    }
    return walk;
}

// The controls wanted, each watched: one the window drops during the walk (a bar refilled) is
// told as gone instead of read after its end.
using TWatched = QList<std::pair<QWidget*, QPointer<QWidget>>>;

inline TWatched Watched(const QSet<QWidget*>& controls)
{
    TWatched watched;
    for (QWidget* control : controls)
        watched.append(std::make_pair(control, QPointer<QWidget>(control)));
    return watched;
}

// The names of the controls wanted that the walk did not reach.
inline QStringList Missed(const TWalk& walk, const TWatched& wanted)
{
    QStringList missed;
    for (const auto& [control, alive] : wanted)
        if (!walk.Reached.contains(control))
            missed << (alive ? NameOf(control)
                             : QString("a control dropped before it was reached"));
    missed.sort();
    return missed;
}
} // namespace KeyboardWalk
