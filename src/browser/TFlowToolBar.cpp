#include "browser/TFlowToolBar.h"

#include <QAction>
#include <QActionEvent>
#include <QMenu>
#include <QToolButton>

#include "browser/TFlowLayout.h"
#include "core/ui/TPaneCycle.h"

namespace
{
// The gap a separator leaves between two buttons.
constexpr int SeparatorWidth = 6;
} // namespace

TFlowToolBar::TFlowToolBar(QWidget* parent) : QWidget(parent), layout_(new TFlowLayout(this))
{
    // A bar is a pane F6 goes to, as a tool bar is.
    setProperty(TPaneCycle::PaneProperty, true);
}

QAction* TFlowToolBar::addSeparator()
{
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    addAction(separator);
    return separator;
}

QToolButton* TFlowToolBar::widgetForAction(QAction* action) const
{
    return qobject_cast<QToolButton*>(items_.value(action));
}

void TFlowToolBar::actionEvent(QActionEvent* event)
{
    QAction* action = event->action();
    switch (event->type()) {
    case QEvent::ActionAdded: {
        // The layout holds one item per action, in the order of the actions.
        QWidget* item = NewItem(action);
        items_.insert(action, item);
        layout_->InsertWidget(int(actions().indexOf(action)), item);
        KeepTabOrder();
        break;
    }
    case QEvent::ActionChanged:
        if (QWidget* item = items_.value(action))
            item->setVisible(action->isVisible());
        layout_->invalidate();
        break;
    case QEvent::ActionRemoved:
        delete items_.take(action);
        break;
    default:
        break;
    }
    QWidget::actionEvent(event);
}

// Tab goes through the buttons in the order they show, an action inserted among the others
// too, though its button was made after theirs.
void TFlowToolBar::KeepTabOrder()
{
    QWidget* previous = nullptr;
    for (QAction* action : actions()) {
        QWidget* item = items_.value(action);
        if (!item || item->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            setTabOrder(previous, item);
        previous = item;
    }
}

QWidget* TFlowToolBar::NewItem(QAction* action)
{
    if (action->isSeparator()) {
        auto* gap = new QWidget(this);
        gap->setFixedWidth(SeparatorWidth);
        return gap;
    }
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonFollowStyle);
    button->setDefaultAction(action);
    if (action->menu())
        button->setPopupMode(QToolButton::InstantPopup);
    button->setVisible(action->isVisible());
    return button;
}
