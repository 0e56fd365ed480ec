#pragma once

#include <memory>

#include "childwin/T_ChildWin.h"
#include "core/AnsiString.h"

class IBaseQuery;
class IUserPrompt;
class QAction;
class TVirtualGrid;
namespace Ui
{
class T_ChildSessions;
}

// The sessions of the server behind the connection, with kill and disconnect of the selected
// one. Oracle adds the SQL text the selected session runs and a tab of the locks held and
// requested; MySQL lists its process list.
class T_ChildSessions : public T_ChildWin
{
    Q_OBJECT

  public:
    T_ChildSessions(QWidget* owner, TStatusBar* const* statusBar);
    ~T_ChildSessions() override;

    void RefreshSessions();
    void RefreshLocks();
    void KillSession();
    void DisconnectSession();

    std::shared_ptr<IUserPrompt> Prompt;
    std::shared_ptr<IBaseQuery> SessionsQuery;
    std::shared_ptr<IBaseQuery> LocksQuery;
    std::shared_ptr<IBaseQuery> CommandQuery;
    std::unique_ptr<Ui::T_ChildSessions> ui;
    QAction* actRefresh = nullptr;
    QAction* actRefreshLocks = nullptr;
    QAction* actKillSession = nullptr;
    QAction* actDisconnect = nullptr;

  private:
    void CreateActions();
    void ShowSessionText();
    // Reads a query into its grid; a database error is shown and the grid keeps its rows.
    void Fill(IBaseQuery& query, const AnsiString& sql, TVirtualGrid& grid);
    void Run(const AnsiString& statement);
};

// The main window's factory of the sessions window.
T_ChildWin* CreateChildSessions(QWidget* owner, TStatusBar* const* statusBar);
