#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

// A mouse click as a user makes it: the control must be shown, enabled, inside its window's
// area and the widget the window finds at that point (not covered by another); the click
// goes to the window at that point, which hands it to whatever lies there.
namespace ClickAsUser
{

// Where a user clicks a control: a check box or radio button at its indicator (the rest of
// a wide one is no button), anything else at its centre.
inline QPoint ClickPoint(const QWidget* control)
{
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    if (button && button->isCheckable() && !button->inherits("QPushButton") &&
        !button->inherits("QToolButton")) {
        QStyleOptionButton option;
        option.initFrom(button);
        return button->style()
            ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, button)
            .center();
    }
    return control->rect().center();
}

// Whether a user can reach the control at that point of it; where that is in its window.
inline ::testing::AssertionResult Reachable(QWidget* control, QPoint at, QPoint& inWindow)
{
    if (!control)
        return ::testing::AssertionFailure() << "no control";
    const QString name = control->objectName();
    if (!control->isVisible())
        return ::testing::AssertionFailure() << name.toStdString() << " is not shown";
    if (!control->isEnabled())
        return ::testing::AssertionFailure() << name.toStdString() << " is disabled";
    QWidget* window = control->window();
    inWindow = control->mapTo(window, at);
    if (!window->rect().contains(inWindow))
        return ::testing::AssertionFailure() << name.toStdString() << " lies outside its window";
    QWidget* hit = window->childAt(inWindow);
    if (hit != control && !control->isAncestorOf(hit))
        return ::testing::AssertionFailure() << name.toStdString() << " is covered by "
                                             << (hit ? hit->metaObject()->className() : "nothing");
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Click(QWidget* control, QPoint at,
                                        Qt::MouseButton button = Qt::LeftButton)
{
    QPoint inWindow;
    ::testing::AssertionResult reachable = Reachable(control, at, inWindow);
    if (reachable)
        QTest::mouseClick(control->window()->windowHandle(), button, Qt::NoModifier, inWindow);
    return reachable;
}

inline ::testing::AssertionResult DoubleClick(QWidget* control, QPoint at)
{
    QPoint inWindow;
    ::testing::AssertionResult reachable = Reachable(control, at, inWindow);
    if (reachable) {
        QWindow* window = control->window()->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, inWindow);
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, inWindow);
    }
    return reachable;
}

inline ::testing::AssertionResult Click(QWidget* control)
{
    return control ? Click(control, ClickPoint(control))
                   : ::testing::AssertionFailure() << "no control";
}

} // namespace ClickAsUser
