/*
 * Shows the connection's sessions and, on servers with locks, their locks and the selected
 * session's text, in grids filled by statements from TSessionStatements. The constructor uses the
 * server type to decide which tab and text pane show and which queries exist. Each refresh runs
 * its statement in a waiting box and copies the result into its grid. Kill and disconnect read the
 * id (and the serial, except on MySQL) from the first columns of the selected row, confirm through
 * Prompt, run the statement on the separate command query and refill the sessions list.
 */
#include "browser/T_ChildSessions.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

#include "browser/TSessionStatements.h"
#include "childwin/SynEditInitialize.h"
#include "childwin/TDialogPrompt.h"
#include "core/EDatabaseError.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/VirtualGrid.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/Guarded.h"
#include "core/ui/TStatementWait.h"
#include "core/ui/T_dlgGlobals.h"
#include "ui_T_ChildSessions.h"

namespace
{
// Pixel height the session text pane gets below the sessions grid when the server has locks.
constexpr int SessionTextHeight = 131;
}

T_ChildSessions::T_ChildSessions(QWidget* owner, TStatusBar* const* statusBar)
    : T_ChildWin(owner, statusBar), Prompt(std::make_shared<TDialogPrompt>(this)),
      ui(std::make_unique<Ui::T_ChildSessions>())
{
    auto* content = new QWidget(ClientArea());
    ui->setupUi(content);
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    setWindowTitle("Sessions");
    CreateActions();
    // Both grids select whole rows, so GetSelected reads from the row the user picked.
    for (TVirtualGrid* grid : {ui->SessionsGrid, ui->LocksGrid}) {
        grid->setRootIsDecorated(false);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    SynEditInitialize(ui->SynEdit);
    // The pane only shows a session's statement, so it is read-only and has no margin.
    ui->SynEdit->setReadOnly(true);
    ui->SynEdit->setMarginWidth(0, 0);

    const ServerType server = Connection->GetServerType();
    const bool locks = TSessionStatements::HasLocks(server);
    ui->rmTBXPageControl->setTabVisible(ui->rmTBXPageControl->indexOf(ui->TabLocks), locks);
    ui->SynEdit->setVisible(locks);
    // The grid is offered the splitter's whole height and the text pane SessionTextHeight; without
    // locks the pane gets 0 and takes no room.
    ui->SplitterBottom->setSizes({ui->SplitterBottom->height(), locks ? SessionTextHeight : 0});
    // With no server no query is made, so every refresh and command does nothing, because each one
    // checks its query first.
    if (server == stype::None)
        return;
    SessionsQuery = NewQuery(Connection, false);
    if (locks)
        LocksQuery = NewQuery(Connection, false);
    CommandQuery = NewQuery(Connection, false);
    // The first sessions fill is handed to ReadOpeningList instead of running here.
    ReadOpeningList([this] { RefreshSessions(); });
}

T_ChildSessions::~T_ChildSessions() = default;

T_ChildWin* CreateChildSessions(QWidget* owner, TStatusBar* const* statusBar)
{
    return T_ChildWin::Create<T_ChildSessions>(owner, statusBar);
}

void T_ChildSessions::CreateActions()
{
    const TImageList& pictures = T_dlgGlobals::Instance().PngImageList;
    actRefresh = new QAction(pictures.Icon(4), "Refresh", this);
    actRefreshLocks = new QAction(pictures.Icon(4), "Refresh", this);
    actKillSession = new QAction("&Kill session", this);
    actDisconnect = new QAction("&Disconnect session", this);
    actRefresh->setObjectName("actRefresh");
    actRefreshLocks->setObjectName("actRefreshLocks");
    actKillSession->setObjectName("actKillSession");
    actDisconnect->setObjectName("actDisconnect");
    ui->TBXToolbarSessions->addAction(actRefresh);
    ui->TBXToolbarSessions->addSeparator();
    ui->TBXToolbarSessions->addAction(actKillSession);
    ui->TBXToolbarLocks->addAction(actRefreshLocks);
    ui->SessionsGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    ui->SessionsGrid->addAction(actKillSession);
    // Disconnecting after the transaction exists on Oracle only; elsewhere it is not offered.
    if (TSessionStatements::CanDisconnect(Connection->GetServerType())) {
        ui->TBXToolbarSessions->addAction(actDisconnect);
        ui->SessionsGrid->addAction(actDisconnect);
    }
    connect(actRefresh, &QAction::triggered, this,
            Guarded(this, &T_ChildSessions::RefreshSessions));
    connect(actRefreshLocks, &QAction::triggered, this,
            Guarded(this, &T_ChildSessions::RefreshLocks));
    connect(actKillSession, &QAction::triggered, this,
            Guarded(this, &T_ChildSessions::KillSession));
    connect(actDisconnect, &QAction::triggered, this,
            Guarded(this, &T_ChildSessions::DisconnectSession));
    // The locks grid is filled only when its tab is brought forward, and again each time it is,
    // not when the window opens.
    connect(ui->rmTBXPageControl, &QTabWidget::currentChanged, this, Guarded([this] {
                if (ui->rmTBXPageControl->currentWidget() == ui->TabLocks)
                    RefreshLocks();
            }));
    connect(ui->SessionsGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            Guarded(this, &T_ChildSessions::ShowSessionText));
}

void T_ChildSessions::Fill(IBaseQuery& query, const AnsiString& sql, TVirtualGrid& grid)
{
    try {
        TStatementWait::Open(query, sql);
    } catch (const EDatabaseError& e) {
        ErrorBox::Show(TSessionStatements::ErrorPrefix + e.Message(), "Error",
                       ErrorBox::TIcon::Information);
        return;
    }
    grid.GetFromDataSet(query.Dataset);
}

void T_ChildSessions::RefreshSessions()
{
    if (SessionsQuery)
        Fill(*SessionsQuery, TSessionStatements::SessionsSQL(Connection->GetServerType()),
             *ui->SessionsGrid);
}

void T_ChildSessions::RefreshLocks()
{
    if (LocksQuery)
        Fill(*LocksQuery, TSessionStatements::LocksSQL(Connection->GetServerType()),
             *ui->LocksGrid);
}

void T_ChildSessions::ShowSessionText()
{
    TVirtualGrid& grid = *ui->SessionsGrid;
    // Only servers with locks show the text pane. The text is the last column of the selected row,
    // so a window without a current row leaves the pane as it was.
    if (!TSessionStatements::HasLocks(Connection->GetServerType()) ||
        !grid.currentIndex().isValid())
        return;
    ui->SynEdit->setText(QString::fromStdString(grid.GetSelected(grid.GetColCount() - 1)));
}

void T_ChildSessions::Run(const AnsiString& statement)
{
    if (CommandQuery)
        TStatementWait::ExecSQL(*CommandQuery, statement);
}

void T_ChildSessions::KillSession()
{
    const ServerType server = Connection->GetServerType();
    const AnsiString id = ui->SessionsGrid->GetSelected(0);
    // MySQL kills by id alone, so no serial is read. Other servers take it from the second column.
    const AnsiString serial = server == stype::MySQL ? "" : ui->SessionsGrid->GetSelected(1);
    // Built before the question: a row that names no session is refused, not asked about.
    const AnsiString statement = TSessionStatements::Kill(server, id, serial);
    if (Prompt->Confirm(TSessionStatements::KillQuestion(server, id, serial), "Confirmation",
                        IUserPrompt::TButtons::YesNo))
        Run(statement);
    // The list is refilled whether or not the kill was confirmed.
    RefreshSessions();
}

void T_ChildSessions::DisconnectSession()
{
    const AnsiString sid = ui->SessionsGrid->GetSelected(0);
    const AnsiString serial = ui->SessionsGrid->GetSelected(1);
    const AnsiString statement = TSessionStatements::Disconnect(sid, serial);
    // Unlike a kill, a refused disconnect leaves the list unrefreshed.
    if (!Prompt->Confirm(TSessionStatements::DisconnectQuestion(sid, serial), "Confirmation",
                         IUserPrompt::TButtons::YesNo))
        return;
    Run(statement);
    RefreshSessions();
}
