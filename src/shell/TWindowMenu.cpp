#include "shell/TWindowMenu.h"

#include <QAction>
#include <QChildEvent>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

#include "childwin/T_ChildWin.h"
#include "shell/TWindowArrangement.h"

TWindowMenu::TWindowMenu(QMdiArea* area, QMenu* menu, QToolBar* bar, QAction* closeAll,
                         QObject* owner)
    : QObject(owner), area_(area), menu_(menu), bar_(bar), closeAll_(closeAll)
{
    connect(area_, &QMdiArea::subWindowActivated, this, &TWindowMenu::ScheduleRefresh);
    connect(menu_, &QMenu::aboutToShow, this, &TWindowMenu::FillWindowList);
    area_->viewport()->installEventFilter(this);
}

QList<QMdiSubWindow*> TWindowMenu::ChildWindows() const
{
    return area_->subWindowList(QMdiArea::CreationOrder);
}

void TWindowMenu::Cascade()
{
    area_->cascadeSubWindows();
}

void TWindowMenu::TileHorizontally()
{
    Tile(true);
}

void TWindowMenu::TileVertically()
{
    Tile(false);
}

void TWindowMenu::Tile(bool horizontally)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : ChildWindows())
        if (!window->isMinimized() && !window->isHidden())
            windows.append(window);
    const QRect area = area_->viewport()->rect();
    const std::vector<QRect> places =
        horizontally ? TWindowArrangement::TileHorizontally(area, int(windows.size()))
                     : TWindowArrangement::TileVertically(area, int(windows.size()));
    for (int i = 0; i < windows.size(); ++i) {
        windows[i]->showNormal();
        windows[i]->setGeometry(places[i]);
    }
}

void TWindowMenu::MinimizeAll()
{
    const QList<QMdiSubWindow*> windows = ChildWindows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window)
        (*window)->showMinimized();
}

void TWindowMenu::CloseAll()
{
    const QList<QMdiSubWindow*> windows = ChildWindows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window)
        (*window)->close();
}

bool TWindowMenu::MayCloseAll() const
{
    const QList<QMdiSubWindow*> windows = ChildWindows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window)
        if (auto* child = qobject_cast<T_ChildWin*>(*window); child && !child->FormCloseQuery())
            return false;
    return true;
}

void TWindowMenu::UpdateCloseAll()
{
    closeAll_->setEnabled(!ChildWindows().isEmpty());
}

void TWindowMenu::StopFollowing()
{
    area_->viewport()->removeEventFilter(this);
    for (QObject* child : area_->viewport()->children())
        child->removeEventFilter(this);
    area_->disconnect(this);
}

void TWindowMenu::KeepInside(QMdiSubWindow* window) const
{
    if (window->isHidden() || window->isMinimized() || window->isMaximized())
        return;
    const QRect area = area_->viewport()->rect();
    window->setGeometry(TWindowArrangement::Inside(window->geometry(), area));
    // A window that cannot be made as small as the area keeps at least its title bar inside.
    if (!area.contains(window->geometry()))
        window->move(TWindowArrangement::Inside(window->geometry(), area).topLeft());
}

void TWindowMenu::KeepAllInside() const
{
    for (QMdiSubWindow* window : ChildWindows())
        KeepInside(window);
}

bool TWindowMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == area_->viewport()) {
        if (event->type() == QEvent::ChildAdded)
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)
            ScheduleRefresh();
        else if (event->type() == QEvent::Resize)
            KeepAllInside();
    } else if (event->type() == QEvent::WindowTitleChange) {
        ScheduleRefresh();
    }
    return QObject::eventFilter(watched, event);
}

void TWindowMenu::ScheduleRefresh()
{
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, &TWindowMenu::Refresh);
}

void TWindowMenu::Refresh()
{
    refreshPending_ = false;
    UpdateCloseAll();
    FillMDIBar();
    FillWindowList();
}

void TWindowMenu::FillMDIBar()
{
    bar_->clear();
    QMdiSubWindow* active = area_->activeSubWindow();
    for (QMdiSubWindow* window : ChildWindows()) {
        QAction* button = bar_->addAction(window->windowTitle());
        button->setCheckable(true);
        button->setChecked(window == active);
        connect(button, &QAction::triggered, window,
                [this, window] { area_->setActiveSubWindow(window); });
    }
}

void TWindowMenu::FillWindowList()
{
    qDeleteAll(windowListActions_);
    windowListActions_.clear();
    QMdiSubWindow* active = area_->activeSubWindow();
    int number = 0;
    for (QMdiSubWindow* window : ChildWindows()) {
        QAction* entry =
            menu_->addAction(QString("&%1 %2").arg(++number).arg(window->windowTitle()));
        entry->setCheckable(true);
        entry->setChecked(window == active);
        connect(entry, &QAction::triggered, window,
                [this, window] { area_->setActiveSubWindow(window); });
        windowListActions_.append(entry);
    }
}
