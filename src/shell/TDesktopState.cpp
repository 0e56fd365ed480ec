#include "shell/TDesktopState.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "childwin/T_ChildWin.h"
#include "core/TScopeExit.h"
#include "core/access/TDatabaseManager.h"
#include "core/settings/TConfig.h"
#include "core/settings/TFileManager.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/TQuitRequest.h"
#include "shell/TBrowsedSchema.h"
#include "shell/TNormalBounds.h"
#include "shell/TSavedConnections.h"
#include "shell/TWindowArrangement.h"
#include "shell/TWorkspaceManager.h"

TDesktopState::TDesktopState(QMdiArea* area, ChildFactory createChild, PasswordPrompt askPassword)
    : area_(area), createChild_(std::move(createChild)), askPassword_(std::move(askPassword))
{
}

bool TDesktopState::Kept()
{
    return TConfig::Instance()
        ->OpenSection("Environment\\Preferences")
        ->ReadBool("SaveDesktop", true);
}

void TDesktopState::Save() const
{
    if (!owner_.Keeps() || interrupted_ || (!reopened_ && !AnyWindowOpen()))
        return;
    TConfig::Batch batch;
    TWorkspaceManager workspace;
    workspace.Clear();
    // Oldest activation first, so the active window is reopened last and is active again.
    for (QMdiSubWindow* child : area_->subWindowList(QMdiArea::ActivationHistoryOrder)) {
        auto* window = qobject_cast<T_ChildWin*>(child);
        if (!window)
            continue;
        // A maximised window keeps the place it goes back to when the user restores it.
        const QRect bounds = TNormalBounds::Of(*window);
        workspace.SaveWindow({window->objectName().toStdString(), bounds.left(), bounds.top(),
                              bounds.width(), bounds.height(), window->Connection->GetAttributes(),
                              window->Connection->Port, window->Connection->Schema,
                              window->WindowStateValue()});
    }
    batch.Commit();
}

bool TDesktopState::AnyWindowOpen() const
{
    for (QMdiSubWindow* child : area_->subWindowList())
        if (qobject_cast<T_ChildWin*>(child))
            return true;
    return false;
}

void TDesktopState::Restore()
{
    TDatabaseManager* manager = TDatabaseManager::Instance();
    TManagedConnection* startup = manager->GetCurrent();
    if (!startup->SQL)
        return;
    TSavedConnections connections(askPassword_,
                                  [](const AnsiString& message) { ErrorBox::Show(message); });
    const std::vector<TWindow> desktop = TWorkspaceManager().Load();
    for (const TWindow& saved : desktop)
        connections.Know(saved.Connection, saved.Port);
    reopened_ = desktop.empty();
    for (const TWindow& saved : desktop) {
        // A quit asked meanwhile ends the start: the windows not reopened stay saved.
        if (TQuitRequest::Pending()) {
            interrupted_ = true;
            break;
        }
        try {
            reopened_ = RestoreWindow(saved, connections) || reopened_;
        } catch (...) {
            ErrorBox::ShowCurrentException();
        }
        manager->MakeCurrent(startup);
    }
    // The main window may be activated only now, and it then gives the keys back to the widget
    // that had them last in it, which can lie in a window opened earlier (one whose statements
    // showed the running box, or whose activation focused a field): the window opened last
    // takes them now, so that it stays the active one.
    const QList<QMdiSubWindow*> windows = area_->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    area_->setActiveSubWindow(windows.last());
    windows.last()->setFocus();
}

bool TDesktopState::RestoreWindow(const TWindow& saved, TSavedConnections& connections) const
{
    const std::optional<ChildKind> kind =
        TChildFactories::KindOfForm(TWorkspaceManager::FormNameOf(saved.Name));
    if (!kind)
        return false;
    if (saved.Connection.ConnectionType != ctype::None &&
        !connections.Find(saved.Connection, saved.Port))
        return false;
    // A schema or database gone since is reported; the window still comes, where its
    // connection is.
    try {
        TBrowsedSchema::Restore(*TDatabaseManager::Instance()->GetCurrent(), saved.Schema);
    } catch (...) {
        ErrorBox::ShowCurrentException();
    }
    T_ChildWin* window = nullptr;
    {
        // An editor window takes back the tabs it had.
        TFileManager::Instance()->RestoringWindow = saved.Name;
        const TScopeExit restored([] { TFileManager::Instance()->RestoringWindow.clear(); });
        window = createChild_(*kind);
    }
    if (!window)
        return false;
    // The window takes its own place in its normal state first, where it goes back to from the
    // state it was left in (the first window of a run opens in "ChildWindowState"). Saved in a
    // larger main window, it still lies wholly inside this one's area.
    if (window->isMaximized() || window->isMinimized())
        window->showNormal();
    window->setGeometry(TWindowArrangement::Inside(
        QRect(saved.Left, saved.Top, saved.Width, saved.Height), area_->viewport()->rect()));
    if (saved.State == 2)
        window->showMaximized();
    else if (saved.State == 1)
        window->showMinimized();
    return true;
}
