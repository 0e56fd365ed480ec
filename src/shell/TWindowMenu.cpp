/*
 * Binds a QMdiArea to the Window menu's entries and to the MDI bar's buttons. Activation signals
 * and an event filter feed ScheduleRefresh, which queues one zero-delay Refresh. The filter sits
 * on the viewport, on each window added to it and on the bar. Refresh updates Close All, rebuilds
 * and fits the bar, and rebuilds the menu entries; the entries are rebuilt again each time the
 * menu is about to show. The commands work on ChildWindows in creation order. StopFollowing
 * removes the filters and the area's connections, but the menu's connection stays.
 */
#include "shell/TWindowMenu.h"

#include <QAction>
#include <QChildEvent>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include "childwin/T_ChildWin.h"
#include "shell/TBarFit.h"
#include "shell/TWindowArrangement.h"

TWindowMenu::TWindowMenu(QMdiArea* area, QMenu* menu, QToolBar* bar, QAction* closeAll,
                         QObject* owner)
    : QObject(owner), area_(area), menu_(menu), bar_(bar), closeAll_(closeAll)
{
    // Activation changes which button and entry are checked.
    connect(area_, &QMdiArea::subWindowActivated, this, &TWindowMenu::ScheduleRefresh);
    connect(menu_, &QMenu::aboutToShow, this, &TWindowMenu::FillWindowList);
    // Through the viewport the filter sees windows added and removed and the area's resizes;
    // through the bar it sees changes to the bar's width.
    area_->viewport()->installEventFilter(this);
    bar_->installEventFilter(this);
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
    // Only shown, non-minimised windows get a place, so places holds exactly one rectangle per
    // window in this list.
    for (QMdiSubWindow* window : ChildWindows())
        if (!window->isMinimized() && !window->isHidden())
            windows.append(window);
    const QRect area = area_->viewport()->rect();
    const std::vector<QRect> places =
        horizontally ? TWindowArrangement::TileHorizontally(area, int(windows.size()))
                     : TWindowArrangement::TileVertically(area, int(windows.size()));
    for (int i = 0; i < windows.size(); ++i) {
        // Restored first so a maximised window takes the tiled geometry in its normal state.
        windows[i]->showNormal();
        windows[i]->setGeometry(places[i]);
    }
}

void TWindowMenu::MinimizeAll()
{
    const QList<QMdiSubWindow*> windows = ChildWindows();
    // Reverse creation order: newest first.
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
    bar_->removeEventFilter(this);
    // Clears the filters that the ChildAdded branch put on each window.
    for (QObject* child : area_->viewport()->children())
        child->removeEventFilter(this);
    // Drops every connection from the area to this object; the menu's aboutToShow connection is
    // untouched.
    area_->disconnect(this);
}

void TWindowMenu::KeepInside(QMdiSubWindow* window) const
{
    if (window->isHidden() || window->isMinimized() || window->isMaximized())
        return;
    const QRect area = area_->viewport()->rect();
    // Moved and shrunk to lie inside the area.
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
        // Each new viewport child gets the filter, so its title changes reach the
        // WindowTitleChange branch.
        if (event->type() == QEvent::ChildAdded)
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)
            ScheduleRefresh();
        else if (event->type() == QEvent::Resize)
            KeepAllInside();
    } else if (event->type() == QEvent::WindowTitleChange) {
        ScheduleRefresh();
    } else if (watched == bar_ && event->type() == QEvent::Resize &&
               static_cast<QResizeEvent*>(event)->oldSize().width() != bar_->width()) {
        ScheduleRefresh();
    }
    // Events always pass on; the filter never consumes one.
    return QObject::eventFilter(watched, event);
}

void TWindowMenu::ScheduleRefresh()
{
    // A queued refresh already covers this request, so a burst of events costs one Refresh.
    if (refreshPending_)
        return;
    refreshPending_ = true;
    // The zero-delay timer fires once control returns to the event loop; this is its context, so
    // it does not call into a destroyed object.
    QTimer::singleShot(0, this, &TWindowMenu::Refresh);
}

void TWindowMenu::Refresh()
{
    // Cleared first, so changes made during Refresh can queue another.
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
        // The window is the connection's context, so the connection ends when the window is
        // destroyed.
        connect(button, &QAction::triggered, window,
                [this, window] { area_->setActiveSubWindow(window); });
    }
    FitMDIBar();
}

// Every window's button shows on the bar, the active one's too, each title cut with "…" as far
// as the bar's width needs: whole titles ran past the bar's end, behind its "»". The button
// keeps the whole title in its tip and for screen readers.
void TWindowMenu::FitMDIBar()
{
    const QList<QAction*> buttons = bar_->actions();
    if (buttons.isEmpty())
        return;
    // The first button's widget gives the font metrics. Its size hint minus its text width is the
    // frame that each button adds around its text.
    const QFontMetrics metrics = bar_->widgetForAction(buttons.first())->fontMetrics();
    QStyle* style = bar_->style();
    const int spacing = style->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, bar_);
    const int frame = bar_->widgetForAction(buttons.first())->sizeHint().width() -
                      metrics.horizontalAdvance(buttons.first()->text());
    // Pixels left for the titles. For example, width 800, item margin 2, extension 12 and 4
    // buttons of frame 10 and spacing 2 give 800 − 4 − 12 − 48 = 736.
    const int room = bar_->contentsRect().width() -
                     2 * style->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, bar_) -
                     style->pixelMetric(QStyle::PM_ToolBarExtensionExtent, nullptr, bar_) -
                     int(buttons.size()) * (frame + spacing);
    std::vector<int> widths;
    for (QAction* button : buttons)
        widths.push_back(metrics.horizontalAdvance(button->text()));
    // The width that every title is cut to comes from TBarFit::Widest, given each title's width,
    // the room and the width of "MMMM…".
    const int widest = TBarFit::Widest(widths, room, metrics.horizontalAdvance("MMMM…"));
    for (QAction* button : buttons) {
        const QString title = button->text();
        button->setToolTip(title);
        // A title's "&" is its own, no mark of a key.
        button->setText(metrics.elidedText(title, Qt::ElideRight, widest).replace("&", "&&"));
        bar_->widgetForAction(button)->setAccessibleName(title);
    }
}

void TWindowMenu::FillWindowList()
{
    // Deletes only the entries made here, which also takes them off the menu; the menu's other
    // actions stay.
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
