#include "shell/TNormalBounds.h"

#include <QEvent>
#include <QMdiSubWindow>

namespace
{
constexpr Qt::WindowStates LeavesNormal = Qt::WindowMaximized | Qt::WindowMinimized;
} // namespace

TNormalBounds::TNormalBounds(QMdiSubWindow* window)
    : QObject(window), normal_(!(window->windowState() & LeavesNormal))
{
    window->installEventFilter(this);
}

void TNormalBounds::Follow(QMdiSubWindow* window)
{
    if (!window->findChild<TNormalBounds*>(QString(), Qt::FindDirectChildrenOnly))
        new TNormalBounds(window);
}

QRect TNormalBounds::Of(const QMdiSubWindow& window)
{
    const auto* follower = window.findChild<TNormalBounds*>(QString(), Qt::FindDirectChildrenOnly);
    if (!(window.windowState() & LeavesNormal) || !follower || !follower->bounds_.isValid())
        return window.geometry();
    return follower->bounds_;
}

// A change of state reaches the filter before the window takes its new geometry. The area
// sends several for one change, not all with the state the window left: the filter keeps its own.
bool TNormalBounds::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        const auto* window = static_cast<QMdiSubWindow*>(watched);
        const bool normal = !(window->windowState() & LeavesNormal);
        if (normal_ && !normal)
            bounds_ = window->geometry();
        normal_ = normal;
    }
    return false;
}
