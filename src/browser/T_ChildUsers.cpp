/*
 * Shows the connection's users in one grid. The constructor builds the form and a Refresh action,
 * and only when the connection has a server type does it make the users query and read the list
 * once through ReadOpeningList. Refresh runs the dialect's users query in the statement wait, with
 * cancel breaking the running query.
 */
#include "browser/T_ChildUsers.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/VirtualGrid.h"
#include "core/ui/Guarded.h"
#include "core/ui/TStatementWait.h"
#include "core/ui/T_dlgGlobals.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildUsers.h"

T_ChildUsers::T_ChildUsers(QWidget* owner, TStatusBar* const* statusBar)
    : T_ChildWin(owner, statusBar), ui(std::make_unique<Ui::T_ChildUsers>())
{
    auto* content = new QWidget(ClientArea());
    ui->setupUi(content);
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    setWindowTitle("Users");
    resize(441, 327);

    actRefresh = new QAction(T_dlgGlobals::Instance().PngImageList.Icon(4), "Refresh", this);
    actRefresh->setObjectName("actRefresh");
    addAction(actRefresh);
    ui->TBXToolbarUsers->addAction(actRefresh);
    connect(actRefresh, &QAction::triggered, this, Guarded(this, &T_ChildUsers::actRefreshExecute));
    ui->VST->setRootIsDecorated(false);
    ui->VST->setSelectionBehavior(QAbstractItemView::SelectRows);

    if (Connection->GetServerType() != stype::None) {
        UsersQuery = NewQuery(Connection, false);
        // Without a server type UsersQuery stays null and Refresh does nothing.
        ReadOpeningList([this] { actRefreshExecute(); });
    }
}

T_ChildUsers::~T_ChildUsers() = default;

T_ChildWin* CreateChildUsers(QWidget* owner, TStatusBar* const* statusBar)
{
    return T_ChildWin::Create<T_ChildUsers>(owner, statusBar);
}

void T_ChildUsers::actRefreshExecute()
{
    // With no live connection, no dialect or no query, the grid keeps what it shows.
    if (!Connection->GetConnection() || !Connection->SQL || !UsersQuery)
        return;
    TStatementWait::Run([this] { Connection->SQL->OpenUsers(UsersQuery); },
                        [this] { UsersQuery->BreakExec(); });
    // When the query is not active after the wait, the grid keeps its earlier rows.
    if (UsersQuery->GetActive())
        ui->VST->GetFromDataSet(UsersQuery->Dataset);
}
