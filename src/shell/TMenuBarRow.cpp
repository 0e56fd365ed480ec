/*
 * The row watches the menu bar and each of the bar's direct child widgets through one event
 * filter. Any change of size, position, visibility, actions, font or style queues a single
 * deferred Place. Place caps each control's height at the bar's, then fits the row into the gap
 * between the end of the last menu title and the first of the bar's own buttons. It hides the row
 * when that gap is narrower than its minimum width or the bar is hidden. Controls come in through
 * Add, which moves them into the row's layout.
 */
#include "shell/TMenuBarRow.h"

#include <algorithm>

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QTimer>

#include "core/ui/TPaneCycle.h"

TMenuBarRow::TMenuBarRow(QMenuBar* bar)
    : QWidget(bar->parentWidget()), bar_(bar), layout_(new QHBoxLayout(this))
{
    setObjectName("MenuBarRow");
    // The keyboard reaches its boxes with F6, as it reaches the bars.
    setProperty(TPaneCycle::PaneProperty, true);
    layout_->setContentsMargins(2, 0, 2, 0);
    layout_->setSpacing(4);
    // The separator is the layout's first item, so every control added later lands to its right.
    auto* separator = new QFrame(this);
    separator->setObjectName("MenuBarSeparator");
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    layout_->addWidget(separator);
    // Buttons already on the bar are watched now; those that come later are picked up through
    // ChildAdded in eventFilter.
    bar_->installEventFilter(this);
    for (QWidget* child : bar_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        Watch(child);
    // The bar may not have its final size yet, so placing waits for the event loop.
    SchedulePlace();
}

void TMenuBarRow::Add(QWidget* control)
{
    control->setParent(this);
    layout_->addWidget(control);
    SchedulePlace();
}

bool TMenuBarRow::event(QEvent* event)
{
    // A control shown, hidden or resized changes the room the row needs.
    if (event->type() == QEvent::LayoutRequest)
        SchedulePlace();
    return QWidget::event(event);
}

bool TMenuBarRow::eventFilter(QObject* watched, QEvent* event)
{
    // Both branches return false: the row only observes, and the bar and its buttons still receive
    // every event.
    if (watched == bar_) {
        switch (event->type()) {
        case QEvent::ChildAdded:
            // Only widget children are watched; any other child, such as a layout, just triggers a
            // placing.
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                Watch(child);
            SchedulePlace();
            break;
        case QEvent::ChildRemoved:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::LayoutRequest:
        case QEvent::ActionAdded:
        case QEvent::ActionChanged:
        case QEvent::ActionRemoved:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            SchedulePlace();
            break;
        default:
            break;
        }
        return false;
    }
    // The bar's own buttons (a maximised child's, the extension) moved, came or went.
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        SchedulePlace();
        break;
    default:
        break;
    }
    return false;
}

void TMenuBarRow::Watch(QWidget* widget)
{
    // The row never filters its own events, since Place moving and resizing it would then schedule
    // placings without end.
    if (widget != this)
        widget->installEventFilter(this);
}

void TMenuBarRow::SchedulePlace()
{
    // Many events of one change, such as a resize that moves several buttons, collapse into one
    // Place on the next turn of the loop.
    if (placePending_)
        return;
    placePending_ = true;
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared before Place runs, so changes that Place itself causes can queue one
        // further pass.
        placePending_ = false;
        Place();
    });
}

// The controls take the height of the menu titles: the bar, and so the windows below it, keep
// their height.
void TMenuBarRow::Place()
{
    const int height = bar_->height();
    // A bar that has not been laid out yet has height 0; placing waits for its Resize.
    if (height <= 0)
        return;
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A control gets its preferred height capped at the bar's, and one with no preferred
        // height fills the bar: a box wanting 26 on a 22-pixel bar is set to 22.
        const int wanted = control->sizeHint().height();
        control->setFixedHeight(wanted > 0 ? std::min(wanted, height) : height);
    }
    const int start = MenusEnd();
    // Menus ending at 300 and buttons starting at 700 leave 400 pixels, and the row shows only if
    // its minimum width fits in them.
    const int room = ButtonsStart(start) - start;
    const bool fits = room >= minimumSizeHint().width();
    if (fits) {
        // The row takes no more than its preferred width, is offset from the bar's position in
        // their shared parent, and is raised over the bar it covers.
        setGeometry(QRect(bar_->pos() + QPoint(start, 0),
                          QSize(std::min(room, sizeHint().width()), height)));
        raise();
    }
    setVisible(fits && !bar_->isHidden());
}

int TMenuBarRow::MenusEnd() const
{
    // Titles reaching past the first button (under the extension button) are left out, as are
    // hidden actions and those without geometry; an empty bar gives 0.
    const int buttons = ButtonsStart(0);
    int end = 0;
    for (QAction* action : bar_->actions()) {
        const QRect place = bar_->actionGeometry(action);
        if (action->isVisible() && place.isValid() && place.right() < buttons)
            end = std::max(end, place.right() + 1);
    }
    return end;
}

int TMenuBarRow::ButtonsStart(int from) const
{
    const QWidget* leftCorner = bar_->cornerWidget(Qt::TopLeftCorner);
    // Children left of `from` are skipped, so Place bounds the room only by buttons after the
    // menus, while MenusEnd passes 0 to count every button.
    int start = bar_->width();
    for (const QWidget* child : bar_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != this && child != leftCorner && !child->isWindow() && !child->isHidden() &&
            child->x() >= from)
            start = std::min(start, child->x());
    return start;
}
