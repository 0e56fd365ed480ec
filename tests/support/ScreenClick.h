#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

// Controls reached as the user reaches them: a control must be shown, inside its window and
// every panel around it, enabled and not covered by another control at the point clicked; the
// click goes to the window at that point, and the window system's dispatch finds the control
// there (offscreen and on a real X server alike).
namespace ScreenClick
{
inline QString NameOf(QWidget* widget)
{
    return widget->objectName().isEmpty() ? widget->metaObject()->className()
                                          : widget->objectName();
}

// Why the user could not see the point of the widget (hidden, outside its window or a panel
// around it, covered by another control); empty when it is in sight, enabled or not.
inline QString Unseen(QWidget* widget, QPoint at)
{
    if (!widget)
        return "there is no such control";
    const QString name = NameOf(widget);
    if (!widget->isVisible())
        return name + " is not shown";
    for (QWidget* around = widget; around; around = around->parentWidget()) {
        if (!around->rect().contains(widget->mapTo(around, at)))
            return name + " lies outside " + around->objectName() + " (" +
                   around->metaObject()->className() + ")";
        if (around->isWindow())
            break;
    }
    QWidget* window = widget->window();
    QWidget* hit = window->childAt(widget->mapTo(window, at));
    if (hit != widget && !widget->isAncestorOf(hit))
        return name + " is covered by " + (hit ? hit->metaObject()->className() : "nothing");
    return {};
}

// Why the user could not click the point of the widget; empty when it can be clicked.
inline QString Unreachable(QWidget* widget, QPoint at)
{
    if (const QString unseen = Unseen(widget, at); !unseen.isEmpty())
        return unseen;
    if (!widget->isEnabled())
        return NameOf(widget) + " is disabled";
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

// Clicks the box of a check box or radio button, where the user ticks it (a click on the empty
// part of a wide one ticks nothing).
inline void ClickBox(QAbstractButton* button)
{
    ASSERT_TRUE(button) << "there is no such control";
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    const QRect box = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
    ClickAt(button, box.center());
}

// Clicks a text control (an edit, an editable combo box, an editor) and types the text over
// what it held: into what took the focus with the click, or, where the window is not the
// active one, into the control the click focuses.
inline void TypeInto(QWidget* control, const QString& text)
{
    ASSERT_NO_FATAL_FAILURE(Click(control));
    QWidget* focused = QApplication::focusWidget();
    if (!focused || (focused != control && !control->isAncestorOf(focused)))
        focused = control->focusWidget() ? control->focusWidget() : control;
    // What the control held is replaced, as selecting all and typing over it does.
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused, text);
}

// The button a bar (a tool bar, or a bar of buttons that wraps) shows for an action: nullptr
// when the action sits in a tool bar's overflow menu or is not on the bar.
inline QWidget* ButtonOf(QWidget* bar, QAction* action)
{
    QWidget* button = nullptr;
    if (auto* toolBar = qobject_cast<QToolBar*>(bar))
        button = toolBar->widgetForAction(action);
    else if (bar)
        for (QToolButton* shown : bar->findChildren<QToolButton*>())
            if (shown->defaultAction() == action)
                button = shown;
    return button && button->isVisible() ? button : nullptr;
}

inline void ClickButtonOf(QWidget* bar, QAction* action)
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

// Where a part of an item (its check box, its picture) lies in the view's viewport, as the
// view's delegate lays the item out.
inline QRect ItemPart(QAbstractItemView* view, const QModelIndex& index, QStyle::SubElement part)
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
    return view->style()->subElementRect(part, &option, widget);
}

inline void ClickCheckBox(QAbstractItemView* view, const QModelIndex& index)
{
    ASSERT_TRUE(index.isValid()) << "no such row in " << view->objectName().toStdString();
    view->scrollTo(index);
    ClickAt(view->viewport(),
            ItemPart(view, index, QStyle::SE_ItemViewItemCheckIndicator).center());
}

// The picture an item shows, as painted on the screen.
inline QImage ShownPicture(QAbstractItemView* view, const QModelIndex& index)
{
    return view->viewport()
        ->grab(ItemPart(view, index, QStyle::SE_ItemViewItemDecoration))
        .toImage();
}

inline void ClickTab(QTabWidget* tabs, QWidget* page)
{
    const int index = tabs->indexOf(page);
    ASSERT_GE(index, 0) << "no such page";
    ASSERT_TRUE(tabs->isTabVisible(index)) << tabs->tabText(index).toStdString() << " is hidden";
    ClickAt(tabs->tabBar(), tabs->tabBar()->tabRect(index).center());
    ASSERT_EQ(tabs->currentWidget(), page);
}

// Presses a mouse button on a point of a widget that opens a menu there (the right button for
// a context menu, the left one for a button with a menu), releases it, and clicks the menu's
// entry with the caption ("&" aside), as a user does. Fails when no menu opens or the entry is
// missing, hidden or disabled.
inline void ChooseFromMenu(QWidget* widget, QPoint at, Qt::MouseButton button,
                           const QString& caption)
{
    const QString unreachable = Unreachable(widget, at);
    ASSERT_TRUE(unreachable.isEmpty()) << unreachable.toStdString();
    struct TState {
        QString Problem = "no menu opened";
        bool Done = false;
        std::function<void(int)> Pick;
    };
    auto state = std::make_shared<TState>();
    std::weak_ptr<TState> weak = state;
    const QPoint global = widget->mapToGlobal(at);
    // The menu opens at the pointer while the button is down; the button comes up just off
    // the menu's corner, and the entry is then clicked.
    state->Pick = [weak, caption, button, global](int tries) {
        const auto state = weak.lock();
        if (!state)
            return;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            if (tries > 0)
                QTimer::singleShot(10, [weak, tries] {
                    if (const auto state = weak.lock())
                        state->Pick(tries - 1);
                });
            else
                state->Done = true;
            return;
        }
        state->Done = true;
        QTest::mouseRelease(menu->windowHandle(), button, {},
                            menu->mapFromGlobal(global) - QPoint(1, 1));
        for (QAction* action : menu->actions()) {
            if (QString(action->text()).remove('&') != QString(caption).remove('&'))
                continue;
            if (!action->isVisible() || !action->isEnabled()) {
                state->Problem = caption + " is hidden or disabled";
                menu->close();
                return;
            }
            state->Problem.clear();
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                              menu->actionGeometry(action).center());
            return;
        }
        state->Problem = "the menu has no entry " + caption;
        menu->close();
    };
    QTimer::singleShot(0, [weak] {
        if (const auto state = weak.lock())
            state->Pick(300);
    });
    QWidget* window = widget->window();
    QTest::mousePress(window->windowHandle(), button, {}, widget->mapTo(window, at));
    ASSERT_TRUE(QTest::qWaitFor([state] { return state->Done; }));
    if (state->Problem == "no menu opened")
        QTest::mouseRelease(window->windowHandle(), button, {}, widget->mapTo(window, at));
    ASSERT_TRUE(state->Problem.isEmpty()) << state->Problem.toStdString();
}

// Presses the left button on a point of one control, moves the pointer in steps to a point of
// another (or the same) control of the window, and releases it there, as a user drags.
inline void Drag(QWidget* from, QPoint at, QWidget* to, QPoint there)
{
    for (const auto& [widget, point] : {std::pair{from, at}, std::pair{to, there}}) {
        const QString unreachable = Unreachable(widget, point);
        ASSERT_TRUE(unreachable.isEmpty()) << unreachable.toStdString();
    }
    QWidget* window = from->window();
    QWindow* handle = window->windowHandle();
    const QPoint start = from->mapTo(window, at);
    const QPoint end = to->mapTo(window, there);
    constexpr int steps = 8;
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    for (int step = 1; step <= steps; ++step) {
        QTest::mouseMove(handle, start + (end - start) * step / steps);
        QTest::qWait(10);
    }
    QTest::mouseRelease(handle, Qt::LeftButton, {}, end);
}

// Opens the drop-down list of a combo box with a click and clicks the entry with the text;
// the box's handler may still refuse it.
inline void Pick(QComboBox* box, const QString& text)
{
    const int row = box ? box->findText(text) : -1;
    ASSERT_GE(row, 0) << "no entry " << text.toStdString();
    Click(box);
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }))
        << "the list of " << box->objectName().toStdString() << " did not open";
    ClickItem(list, box->model()->index(row, box->modelColumn(), box->rootModelIndex()));
    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }));
}

// Picks the entry, which the box then shows.
inline void Choose(QComboBox* box, const QString& text)
{
    ASSERT_NO_FATAL_FAILURE(Pick(box, text));
    ASSERT_EQ(box->currentText(), text);
}
} // namespace ScreenClick
