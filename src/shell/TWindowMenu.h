#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

// The Window menu's commands over the child windows of the frame's area, and the lists of
// those windows: entries at the end of the Window menu and buttons on the MDI bar, each
// checked for the active window and activating its window when chosen. The lists and the
// Close All command follow the windows that come, go, are activated and retitled. A window the
// frame's area shrinks past is moved back inside it.
class TWindowMenu : public QObject
{
    Q_OBJECT

  public:
    // menu gets the window entries, bar the buttons; closeAll is enabled while a window is open.
    TWindowMenu(QMdiArea* area, QMenu* menu, QToolBar* bar, QAction* closeAll, QObject* owner);

    // The child windows, oldest first.
    QList<QMdiSubWindow*> ChildWindows() const;

    void Cascade();
    void TileHorizontally();
    void TileVertically();
    void MinimizeAll();
    // Newest first, each window asked as when the user closes it.
    void CloseAll();
    // Newest first, whether each window may close (it keeps its work or the user lets it go);
    // false at the first one the user keeps open.
    bool MayCloseAll() const;
    void UpdateCloseAll();
    // Moves a window shown in its normal state wholly inside the area (made smaller where it is
    // larger than the area).
    void KeepInside(QMdiSubWindow* window) const;
    // The lists are left as they are from now on, while the frame's windows go.
    void StopFollowing();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Tile(bool horizontally);
    void KeepAllInside() const;
    // Many windows can come or go in one turn of the event loop: the lists are filled once
    // after it.
    void ScheduleRefresh();
    void Refresh();
    void FillMDIBar();
    void FitMDIBar();
    void FillWindowList();

    QMdiArea* area_;
    QMenu* menu_;
    QToolBar* bar_;
    QAction* closeAll_;
    QList<QAction*> windowListActions_;
    bool refreshPending_ = false;
};
