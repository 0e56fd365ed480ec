#include "core/ui/TPaneCycle.h"

#include <algorithm>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QToolBar>

namespace
{
QPoint PlaceIn(const QWidget* widget, const QWidget* window)
{
    return widget->mapTo(window, QPoint(0, 0));
}

bool ReadsBefore(QPoint first, QPoint second)
{
    return first.y() != second.y() ? first.y() < second.y() : first.x() < second.x();
}

bool TakesKeyboard(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisible() &&
           !widget->focusProxy();
}
} // namespace

bool TPaneCycle::IsPane(const QWidget* widget)
{
    if (widget->property(PaneProperty).toBool())
        return true;
    return qobject_cast<const QToolBar*>(widget) || qobject_cast<const QTabBar*>(widget) ||
           (qobject_cast<const QAbstractScrollArea*>(widget) &&
            !qobject_cast<const QMdiArea*>(widget));
}

// Shown in the window, and not in a child window behind the active one.
bool TPaneCycle::Shown(const QWidget* widget, const QWidget* window)
{
    if (!widget->isVisible() || widget->window() != window)
        return false;
    for (const QWidget* around = widget; around != window; around = around->parentWidget())
        if (const auto* child = qobject_cast<const QMdiSubWindow*>(around))
            if (!child->mdiArea() || child->mdiArea()->activeSubWindow() != child)
                return false;
    return true;
}

QList<QWidget*> TPaneCycle::Panes(QWidget* window)
{
    QList<QWidget*> panes;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!IsPane(widget) || !Shown(widget, window) || !Entry(widget, true))
            continue;
        // A pane's own parts (a grid's header, a bar inside a list) are no panes of their own.
        bool inner = false;
        for (QWidget* around = widget->parentWidget(); around && around != window && !inner;
             around = around->parentWidget())
            inner = IsPane(around);
        if (!inner)
            panes.append(widget);
    }
    std::stable_sort(panes.begin(), panes.end(), [window](QWidget* first, QWidget* second) {
        return ReadsBefore(PlaceIn(first, window), PlaceIn(second, window));
    });
    return panes;
}

// The pane itself, or the control of it that comes first to the eye (a bar's first button,
// not its "»" made before the buttons); going back, the last, from which Shift+Tab walks the
// pane back to its start.
QWidget* TPaneCycle::Entry(QWidget* pane, bool forward)
{
    if (TakesKeyboard(pane))
        return pane;
    QWidget* entry = nullptr;
    for (QWidget* control : pane->findChildren<QWidget*>())
        if (TakesKeyboard(control) &&
            (!entry || ReadsBefore(PlaceIn(control, pane), PlaceIn(entry, pane)) == forward))
            entry = control;
    return entry;
}

bool TPaneCycle::TabRound(QWidget* window, bool forward)
{
    QWidget* from = QApplication::focusWidget();
    if (!from || !OutsideChildWindows(from, window))
        return false;
    for (QWidget* to = from;
         (to = forward ? to->nextInFocusChain() : to->previousInFocusChain()) != from;)
        if (to->window() == window && TakesKeyboard(to) && OutsideChildWindows(to, window)) {
            to->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    return false;
}

bool TPaneCycle::OutsideChildWindows(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* around = widget; around && around != window;
         around = around->parentWidget())
        if (qobject_cast<const QMdiSubWindow*>(around))
            return false;
    return true;
}

bool TPaneCycle::Move(QWidget* window, bool forward)
{
    const QList<QWidget*> panes = Panes(window);
    if (panes.isEmpty())
        return false;
    Entry(panes[NextPane(panes, window, forward)], forward)
        ->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

qsizetype TPaneCycle::NextPane(const QList<QWidget*>& panes, QWidget* window, bool forward)
{
    QWidget* focused = QApplication::focusWidget();
    const auto holding = std::find_if(panes.begin(), panes.end(), [focused](QWidget* pane) {
        return focused && (pane == focused || pane->isAncestorOf(focused));
    });
    if (holding != panes.end())
        return (holding - panes.begin() + (forward ? 1 : panes.size() - 1)) % panes.size();
    if (!focused || focused->window() != window)
        return 0;
    // From a control of no pane (a button between them), to the pane after it or before it.
    const QPoint at = PlaceIn(focused, window);
    const qsizetype after =
        std::find_if(panes.begin(), panes.end(),
                     [&](QWidget* pane) { return ReadsBefore(at, PlaceIn(pane, window)); }) -
        panes.begin();
    return forward ? after % panes.size() : (after + panes.size() - 1) % panes.size();
}
