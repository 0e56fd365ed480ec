#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

// A control reached as the user reaches it: shown, enabled, inside its window's area, not
// covered by another widget at the point clicked, and clicked there through the window, so the
// press goes to whatever the window really holds at that point. A control that only exists
// for the tests (found by name but never painted) fails here.
namespace UserClick
{
inline std::string Name(const QWidget* widget)
{
    return widget->objectName().isEmpty() ? widget->metaObject()->className()
                                          : widget->objectName().toStdString();
}

// Whether the user sees the control at `at` (its own coordinates): shown, inside its window,
// not cut off by what holds it and not covered by another widget; the reason if not.
inline ::testing::AssertionResult InSight(QWidget* control, QPoint at)
{
    if (!control->isVisible())
        return ::testing::AssertionFailure() << Name(control) << " is not shown";
    QWidget* window = control->window();
    const QPoint inWindow = control->mapTo(window, at);
    if (!window->rect().contains(inWindow))
        return ::testing::AssertionFailure() << Name(control) << " lies outside its window at "
                                             << inWindow.x() << "," << inWindow.y();
    for (QWidget* outer = control->parentWidget(); outer && outer != window;
         outer = outer->parentWidget()) {
        const QPoint inOuter = control->mapTo(outer, at);
        if (!outer->rect().contains(inOuter))
            return ::testing::AssertionFailure()
                   << Name(control) << " is cut off by " << Name(outer) << " at " << inOuter.x()
                   << "," << inOuter.y() << " of " << outer->width() << "x" << outer->height();
    }
    QWidget* hit = window->childAt(inWindow);
    if (hit != control && !control->isAncestorOf(hit))
        return ::testing::AssertionFailure()
               << Name(control) << " is covered by " << (hit ? Name(hit) : std::string("nothing"));
    return ::testing::AssertionSuccess();
}

// Whether the user can click the control at `at`: in sight and enabled.
inline ::testing::AssertionResult Reachable(QWidget* control, QPoint at)
{
    if (::testing::AssertionResult seen = InSight(control, at); !seen)
        return seen;
    if (!control->isEnabled())
        return ::testing::AssertionFailure() << Name(control) << " is disabled";
    return ::testing::AssertionSuccess();
}

// Lets a window that has just opened be shown by the window system before it is clicked.
inline ::testing::AssertionResult Exposed(QWidget* window)
{
    if (!QTest::qWaitForWindowExposed(window))
        return ::testing::AssertionFailure() << Name(window) << " was never shown";
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult ClickAt(QWidget* control, QPoint at,
                                          Qt::MouseButton button = Qt::LeftButton,
                                          Qt::KeyboardModifiers modifiers = {})
{
    if (::testing::AssertionResult reachable = Reachable(control, at); !reachable)
        return reachable;
    QWidget* window = control->window();
    if (::testing::AssertionResult exposed = Exposed(window); !exposed)
        return exposed;
    QTest::mouseClick(window->windowHandle(), button, modifiers, control->mapTo(window, at));
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Click(QWidget* control)
{
    return ClickAt(control, control->rect().center());
}

// The button a tool bar shows for the action.
inline ::testing::AssertionResult ClickButton(QToolBar* bar, QAction* action)
{
    QWidget* button = bar->widgetForAction(action);
    if (!button)
        return ::testing::AssertionFailure()
               << bar->objectName().toStdString() << " shows no button for "
               << action->objectName().toStdString();
    return Click(button);
}

// Opens the box's list with a click, reads it as a user would, and clicks the entry.
inline ::testing::AssertionResult Choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    if (index < 0)
        return ::testing::AssertionFailure()
               << Name(box) << " offers no entry " << text.toStdString();
    if (::testing::AssertionResult opened = Click(box); !opened)
        return opened;
    QAbstractItemView* list = box->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }))
        return ::testing::AssertionFailure() << Name(box) << " opened no list";
    if (::testing::AssertionResult exposed = Exposed(list->window()); !exposed)
        return exposed;
    // A release that comes as fast as a double click after the press that opened the list is
    // taken as part of that press; a user's next click comes later.
    QElapsedTimer reading;
    reading.start();
    if (!QTest::qWaitFor([&] { return reading.elapsed() > QApplication::doubleClickInterval(); }))
        return ::testing::AssertionFailure() << "the event loop stood still";
    const QModelIndex entry = box->model()->index(index, box->modelColumn());
    list->scrollTo(entry);
    if (::testing::AssertionResult clicked =
            ClickAt(list->viewport(), list->visualRect(entry).center());
        !clicked)
        return clicked;
    if (!QTest::qWaitFor([list] { return !list->isVisible(); }))
        return ::testing::AssertionFailure() << Name(box) << "'s list stayed open";
    return ::testing::AssertionSuccess();
}
} // namespace UserClick
