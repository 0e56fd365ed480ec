#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStyledItemDelegate>
#include <QTest>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

// Controls reached as the user reaches them: a control must be shown, inside its window and
// every panel around it, enabled and not covered by another control at the point clicked; the
// click goes to the window at that point, and the window system's dispatch finds the control
// there (offscreen and on a real X server alike).
namespace ScreenClick
{
// Why the user could not click the point of the widget; empty when it can be clicked.
inline QString Unreachable(QWidget* widget, QPoint at)
{
    if (!widget)
        return "there is no such control";
    const QString name =
        widget->objectName().isEmpty() ? widget->metaObject()->className() : widget->objectName();
    if (!widget->isVisible())
        return name + " is not shown";
    for (QWidget* around = widget; around; around = around->parentWidget()) {
        if (!around->rect().contains(widget->mapTo(around, at)))
            return name + " lies outside " + around->objectName() + " (" +
                   around->metaObject()->className() + ")";
        if (around->isWindow())
            break;
    }
    if (!widget->isEnabled())
        return name + " is disabled";
    QWidget* window = widget->window();
    QWidget* hit = window->childAt(widget->mapTo(window, at));
    if (hit != widget && !widget->isAncestorOf(hit))
        return name + " is covered by " + (hit ? hit->metaObject()->className() : "nothing");
    return {};
}

// A left click (or another button's) at a point of the widget, its centre by default.
inline void ClickAt(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const QString unreachable = Unreachable(widget, at);
    ASSERT_TRUE(unreachable.isEmpty()) << unreachable.toStdString();
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), button, {}, widget->mapTo(window, at));
}

inline void Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton)
{
    ASSERT_TRUE(widget) << "there is no such control";
    ClickAt(widget, widget->rect().center(), button);
}

inline void DoubleClickAt(QWidget* widget, QPoint at)
{
    const QString unreachable = Unreachable(widget, at);
    ASSERT_TRUE(unreachable.isEmpty()) << unreachable.toStdString();
    QWidget* window = widget->window();
    const QPoint point = widget->mapTo(window, at);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, point);
}

// The button a toolbar shows for an action: nullptr when the action sits in the bar's
// overflow menu or is not on the bar.
inline QWidget* ButtonOf(QToolBar* bar, QAction* action)
{
    QWidget* button = bar ? bar->widgetForAction(action) : nullptr;
    return button && button->isVisible() ? button : nullptr;
}

inline void ClickButtonOf(QToolBar* bar, QAction* action)
{
    QWidget* button = ButtonOf(bar, action);
    ASSERT_TRUE(button) << "no visible button for " << action->text().toStdString() << " on "
                        << (bar ? bar->objectName().toStdString() : "no bar");
    Click(button);
}

// Clicks the row of an item view, scrolled into view first as the user's scrolling would.
inline void ClickItem(QAbstractItemView* view, const QModelIndex& index)
{
    ASSERT_TRUE(index.isValid()) << "no such row in " << view->objectName().toStdString();
    view->scrollTo(index);
    ClickAt(view->viewport(), view->visualRect(index).center());
}

// The centre of an item's check box as the view's delegate lays it out.
inline QPoint CheckBoxCentre(QAbstractItemView* view, const QModelIndex& index)
{
    struct TProbe : QStyledItemDelegate {
        using QStyledItemDelegate::initStyleOption;
    } probe;
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
    probe.initStyleOption(&option, index);
    const QWidget* widget = view;
    return view->style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget)
        .center();
}

inline void ClickCheckBox(QAbstractItemView* view, const QModelIndex& index)
{
    ASSERT_TRUE(index.isValid()) << "no such row in " << view->objectName().toStdString();
    view->scrollTo(index);
    ClickAt(view->viewport(), CheckBoxCentre(view, index));
}

// Opens the drop-down list of a combo box with a click and clicks the entry with the text.
inline void Choose(QComboBox* box, const QString& text)
{
    const int row = box ? box->findText(text) : -1;
    ASSERT_GE(row, 0) << "no entry " << text.toStdString();
    Click(box);
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }))
        << "the list of " << box->objectName().toStdString() << " did not open";
    ClickItem(list, box->model()->index(row, box->modelColumn(), box->rootModelIndex()));
    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }));
    ASSERT_EQ(box->currentText(), text);
}
} // namespace ScreenClick
