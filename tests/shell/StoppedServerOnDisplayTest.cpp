// A server that stops answering while a result is open in an SQL editor: each command that
// reaches the server from a window (the next statement, more rows of the grid, the databases
// box, a new connection and its schema list, Start, Commit and Rollback, a DDL dialog's Execute,
// the index dialog, an object list's drop and rename, a new SQL editor's completion lists)
// shows the "Running..." box while the window lives on; the box's Cancel, and the Disconnect it
// offers when the server does not answer the cancel either, give the window back, and once the
// server answers again the next statement runs. The server is stopped for this test's sessions
// alone by a relay between the program and the server, paused at once or when the program sends
// a given statement.
//
// The whole server host stopped and staying so (it answers no statement, no request to stop
// one and no new session): Disconnect gives the window back all the same, the window closes,
// and once the server answers again the next statement runs.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <thread>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include "MainFormFixture.h"
#include "browser/TModalRunner.h"
#include "browser/TTablesActions.h"
#include "browser/T_ChildIndexes.h"
#include "browser/T_ChildTables.h"
#include "browser/T_dlgAddColumn.h"
#include "browser/T_dlgAddIndex.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TSynEdit.h"
#include "core/access/Connect.h"
#include "core/access/IBaseConnection.h"
#include "core/client/TClientConnection.h"
#include "core/client/TClientFactory.h"
#include "core/grid/VirtualGrid.h"
#include "core/ui/TStatementWait.h"
#include "editor/T_ChildSQL.h"
#include "support/ScreenClick.h"
#include "support/TPausingProxy.h"
#include "support/TStoppedWatch.h"
#include "support/TWaitWatch.h"
#include "support/TestServers.h"
#include "ui_T_ChildBasic.h"
#include "ui_T_ChildTables.h"
#include "ui_T_dlgAddColumn.h"

namespace
{

// How long set-up steps and a wait's end may take on a loaded machine.
constexpr int LoadedMs = 60000;

// One server: its fixture (%1 standing for the names' prefix), a query with far more rows than
// a grid reads at first, and the statements a paused relay stops before.
struct TStoppedServer {
    const char* Name;
    TClientKind Kind;
    ConnectionType Connection;
    std::vector<const char*> Fixture;
    const char* ManyRows;
    const char* SchemaList;
    const char* ColumnComment;
};

const TStoppedServer Servers[] = {
    {"PostgreSQL",
     TClientKind::PostgreSQL,
     ctype::PostgreSQL,
     {"DROP TABLE IF EXISTS %1_t, %1_d CASCADE",
      "CREATE TABLE %1_t (id integer PRIMARY KEY, \"select\" varchar(40), \"Mixed Case\" text, "
      "amount numeric(12,2), ratio double precision, seen timestamptz, doc jsonb, raw bytea)",
      "INSERT INTO %1_t VALUES (1, 'Zoë''s \"quote\"', '  blank lead', 12.5, 0.1, now(), "
      "'{\"k\": [1, null]}', '\\x00ff'), (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
      "(3, '%_under', 'ÄÖÜ', -1, 1e300, now(), 'null', '\\x')",
      "CREATE INDEX %1_t_label ON %1_t (\"select\")", "CREATE TABLE %1_d AS SELECT * FROM %1_t"},
     "select g.n, t.* from %1_t t cross join generate_series(1, 40000) as g(n) order by g.n, t.id",
     "FROM pg_namespace\nWHERE NSPNAME !~",
     "COMMENT ON COLUMN"},
    {"MariaDB",
     TClientKind::MySQL,
     ctype::MySQL,
     {"DROP TABLE IF EXISTS %1_t, %1_d",
      "CREATE TABLE %1_t (id INT PRIMARY KEY, `select` VARCHAR(40), `Mixed Case` TEXT, "
      "amount DECIMAL(12,2), ratio DOUBLE, seen DATETIME, doc JSON, raw BLOB)",
      "INSERT INTO %1_t VALUES (1, 'Zoë''s \"quote\"', '  blank lead', 12.5, 0.1, NOW(), "
      "'{\"k\": [1, null]}', X'00ff'), (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
      "(3, '%_under', 'ÄÖÜ', -1, 1e300, NOW(), 'null', X'')",
      "CREATE INDEX %1_t_label ON %1_t (`select`)", "CREATE TABLE %1_d AS SELECT * FROM %1_t"},
     "select g.seq, t.* from %1_t t cross join seq_1_to_40000 g order by g.seq, t.id",
     "show databases",
     "ALTER TABLE"},
};

void PrintTo(const TStoppedServer& server, std::ostream* out)
{
    *out << server.Name;
}

class StoppedServerOnDisplay;

// One command of a window that reaches the server: what is set up while the server answers,
// the statement the relay stops before (none: the relay is paused before the command), and
// the command as the user gives it.
struct TStoppedCall {
    const char* Name;
    void (StoppedServerOnDisplay::*Prepare)();
    const char* (*StopAt)(const TStoppedServer&);
    void (StoppedServerOnDisplay::*Act)();
};

class StoppedServerOnDisplay
    : public MainFormFixture,
      public ::testing::WithParamInterface<std::tuple<TStoppedServer, TStoppedCall>>
{
  public:
    const TStoppedServer& Server() const { return std::get<0>(GetParam()); }

    // The cases of every suite here, and the offscreen and real-display runs of each, may run
    // at once on the same servers: each has tables named after its suite, platform and case
    // ("qdb_host_xcb_morerows_t"), as like-named cases of two suites made and dropped each
    // other's.
    AnsiString Filled(AnsiString text) const
    {
        const QString suite =
            ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        const QString kind = suite.section("Stopped", 1).section("OnDisplay", 0, 0).toLower();
        const AnsiString prefix = "qdb_" + kind.toStdString() + "_" +
                                  QGuiApplication::platformName().toLower().toStdString() + "_" +
                                  QString(std::get<1>(GetParam()).Name).toLower().toStdString();
        for (size_t at = text.find("%1"); at != AnsiString::npos; at = text.find("%1", at))
            text.replace(at, 2, prefix);
        return text;
    }

    void PrepareNothing() {}
    // The shown result replaced by one read whole: the session is free, and what the program
    // reads for itself goes to the server.
    void PrepareSessionFree() { EXPECT_EQ(RunInEditor("select 'free'").toStdString(), "free"); }

    void RunNextStatement()
    {
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::TypeInto(editor->Editor, "select 'next' as \"select\""));
        QTest::keyClick(editor->Editor, Qt::Key_E, Qt::ControlModifier);
    }

    void ReadMoreRows()
    {
        QTableView* grid = Grid(editor);
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(grid, grid->model()->index(0, 1)));
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    }

    void ChooseOtherDatabase()
    {
        QComboBox* box = form->TBXcbDatabases;
        ASSERT_GE(box->count(), 2);
        const QString other = box->itemText(box->currentIndex() == 0 ? 1 : 0);
        ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(box));
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
        ScreenClick::ClickItem(list, box->model()->index(box->findText(other), 0));
    }

    // The offscreen platform gives the keys to a menu, list or box that opens and to nobody as
    // it closes (while the application may still name the main window as the active one): the
    // user's click makes the main window active again there.
    void ClickIntoTheMainWindow()
    {
        if (!form->windowHandle()->isActive())
            form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), LoadedMs));
    }

    void ConnectAgain() { ChooseFromMainMenu("mnuStandard", "actConnect"); }
    // A user who gives a slow network its time: a connect waits up to a minute.
    void LongConnectTimeout()
    {
        TConfig::Instance()
            ->OpenSection("Environment\\Preferences")
            ->WriteInteger("ConnectTimeout", 60);
    }
    // A later connect closed the session of the editor's connection, which opens it again for
    // its next statement.
    void CloseTheEditorsSession()
    {
        // The copies of this case for other PostgreSQL releases run at the same time: each has
        // a database file of its own.
        const std::optional<TConnectParams> other = TestServers::NewFirebirdDatabase(
            Filled("%1_other_") + QString(Server().Name).toLower().toStdString() + "_pg" +
            std::to_string(TestServers::PostgreSQLRelease()));
        ASSERT_TRUE(other);
        ConnectAction = [other] {
            ServerType found = stype::None;
            ASSERT_TRUE(OpenConnection(ctype::Firebird, other->User, other->Password, other->Server,
                                       0, other->Database, found, other->Port));
        };
        ASSERT_NO_FATAL_FAILURE(ConnectAgain());
        ASSERT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
        ASSERT_NE(TDatabaseManager::Instance()->GetCurrent(), editor->Connection);
        ASSERT_NO_FATAL_FAILURE(ClickIntoTheMainWindow());
    }
    void StartTransaction() { ChooseFromMainMenu("mnuTransaction", "actTransactionStart"); }
    void Commit() { ChooseFromMainMenu("mnuTransaction", "actTransactionCommit"); }
    void Rollback() { ChooseFromMainMenu("mnuTransaction", "actTransactionRollback"); }
    void StartedTransaction()
    {
        ASSERT_NO_FATAL_FAILURE(StartTransaction());
        ASSERT_TRUE(TDatabaseManager::Instance()->GetConnection()->InTransaction());
    }

    // A window's lists wait while the editor's result still has rows to come: the user ends it
    // first.
    void OpenTablesWindow()
    {
        ASSERT_NO_FATAL_FAILURE(PrepareSessionFree());
        tables = Open<T_ChildTables>("actTables");
        ASSERT_TRUE(tables);
        tables->Prompt = prompt;
        TVirtualGrid* list = tables->ui->TablesList;
        ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf(list, Filled("%1_d")) >= 0; }, LoadedMs));
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::ClickItem(list, list->GetNodeAtIndex(RowOf(list, Filled("%1_d")))));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !tables->TablesChangeTimer.isActive() && !TStatementWait::Running() &&
                       RowOf(tables->ui->ColumnsGrid, "Mixed Case") >= 0;
            },
            LoadedMs));
    }
    void AddColumnWithComment()
    {
        TModalRunner::SetRunner([this](QDialog& shown) {
            auto& dialog = dynamic_cast<T_dlgAddColumn&>(shown);
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            EXPECT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->edtColumnName, "note"));
            EXPECT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->cbDataType, "varchar"));
            EXPECT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->cbLength, "30"));
            EXPECT_NO_FATAL_FAILURE(
                ScreenClick::TypeInto(dialog.ui->edtComment, "the user's \"note\" 100%"));
            actionStarted.start();
            EXPECT_NO_FATAL_FAILURE(
                ScreenClick::Click(dialog.findChild<QPushButton*>("btnExecute")));
            // A statement that failed leaves the dialog open with its entries; the user
            // closes it.
            if (dialog.isVisible()) {
                EXPECT_NO_FATAL_FAILURE(
                    ScreenClick::Click(dialog.findChild<QPushButton*>("btnCancel")));
            }
            EXPECT_FALSE(dialog.isVisible());
            // Shown here in place of a modal run, whose end gives the main window the keys.
            QApplication::setActiveWindow(form.get());
            return dialog.result();
        });
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::ClickTab(tables->ui->Indexes_Constraints, tables->ui->TabColumns));
        ScreenClick::ClickButtonOf(tables->findChild<QWidget*>("ColumnsGridBar"),
                                   tables->Actions->actAddColumn);
    }
    void OpenIndexDialog()
    {
        TModalRunner::SetRunner([this](QDialog& shown) {
            indexDialogShown = dynamic_cast<T_dlgAddIndex*>(&shown) != nullptr;
            return int(QDialog::Rejected);
        });
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::ClickTab(tables->ui->Indexes_Constraints, tables->ui->TabIndexes));
        ScreenClick::ClickButtonOf(tables->findChild<QWidget*>("IndexesGridBar"),
                                   tables->Actions->actCreateIndex);
    }

    void OpenIndexesWindow()
    {
        ASSERT_NO_FATAL_FAILURE(PrepareSessionFree());
        indexes = Open<T_ChildIndexes>("actIndexes");
        ASSERT_TRUE(indexes);
        indexes->Prompt = prompt;
        TVirtualGrid* list = indexes->ui->MainList;
        const auto row = [&] {
            for (int i = 0; i < list->GetRowCount(); ++i)
                if (list->GetCells(0, i).ends_with(Filled("%1_t_label")))
                    return i;
            return -1;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return row() >= 0; }, LoadedMs));
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(list, list->GetNodeAtIndex(row())));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !indexes->ListChangeTimer.isActive() && !TStatementWait::Running() &&
                       indexes->ui->Grid->GetRowCount() > 0;
            },
            LoadedMs));
    }
    void DropFromList()
    {
        prompt->Answers = {true};
        ScreenClick::ClickButtonOf(indexes->findChild<QWidget*>("TBXToolbar2"), indexes->actDrop);
    }
    void RenameInList()
    {
        prompt->Names = {Filled("%1_renamed")};
        ScreenClick::ClickButtonOf(indexes->findChild<QWidget*>("TBXToolbar2"), indexes->actRename);
    }

    void OpenEditor() { ChooseFromMainMenu("mnuStandard", "actSQL"); }

  protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        TChildFactories::Register(ChildKind::SQL, NewChildSQL);
        TChildFactories::Register(ChildKind::Tables, CreateChildTables);
        TChildFactories::RegisterWindow<T_ChildIndexes>(ChildKind::Indexes);
    }
    void TearDown() override
    {
        TModalRunner::SetRunner({});
        if (relay)
            relay->Resume();
        if (form)
            form->findChild<QAction*>("WindowCloseAllAct")->trigger();
        MainFormFixture::TearDown();
        // The relay outlives the connections through it.
        relay.reset();
    }

    void Connect(const TConnectParams& server)
    {
        ServerType found = stype::None;
        ASSERT_TRUE(OpenConnection(Server().Connection, server.User, server.Password, "127.0.0.1",
                                   0, server.Database, found, relay->Port()));
    }

    void CreateFixture(const TConnectParams& server)
    {
        const auto direct = CreateClientConnection(Server().Kind, server);
        for (const char* sql : Server().Fixture)
            direct->Execute(Filled(sql));
        if (direct->InTransaction())
            direct->Commit();
    }

    template <class Window> Window* Open(const char* command)
    {
        ChooseFromMainMenu("mnuStandard", command);
        const QList<QMdiSubWindow*> children =
            form->MDIArea()->subWindowList(QMdiArea::CreationOrder);
        return children.isEmpty() ? nullptr : qobject_cast<Window*>(children.last());
    }

    // Opens the menu of the main window's menu bar and clicks the command in it.
    void ChooseFromMainMenu(const char* menuName, const char* command)
    {
        auto* menu = form->findChild<QMenu*>(menuName);
        auto* action = form->findChild<QAction*>(command);
        ASSERT_TRUE(menu && action) << menuName << " " << command;
        QMenuBar* bar = form->menuBar();
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::ClickAt(bar, bar->actionGeometry(menu->menuAction()).center()));
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); })) << menuName;
        ASSERT_TRUE(action->isVisible() && action->isEnabled()) << command;
        actionStarted.start();
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                          menu->actionGeometry(action).center());
    }

    static QTableView* Grid(T_ChildSQL* window) { return window->findChild<QTableView*>("DBGrid"); }

    static int RowOf(TVirtualGrid* grid, const AnsiString& name)
    {
        for (int row = 0; row < grid->GetRowCount(); ++row)
            if (grid->GetCells(0, row) == name)
                return row;
        return -1;
    }

    // The main window shown, connected to the server through the relay, an SQL editor showing
    // the first rows of a result with far more rows, and what the call sets up.
    void ShowResultThroughRelay(const TConnectParams& server)
    {
        ASSERT_NO_FATAL_FAILURE(CreateFixture(server));
        relay = std::make_unique<TPausingProxy>(server.Server, server.Port);
        Start();
        form->resize(1280, 800);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ConnectAction = [this, server] { Connect(server); };
        ASSERT_NO_FATAL_FAILURE(ChooseFromMainMenu("mnuStandard", "actConnect"));
        ASSERT_TRUE(TDatabaseManager::Instance()->GetConnection());
        ASSERT_NO_FATAL_FAILURE(OpenResult());
        ASSERT_NO_FATAL_FAILURE((this->*std::get<1>(GetParam()).Prepare)());
    }

    // An SQL editor showing the first rows of a result with far more rows.
    void OpenResult()
    {
        editor = Open<T_ChildSQL>("actSQL");
        ASSERT_TRUE(editor);
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::TypeInto(editor->Editor, Filled(Server().ManyRows).c_str()));
        QTest::keyClick(editor->Editor, Qt::Key_E, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return editor->GridModel && editor->GridModel->rowCount() > 0; }, LoadedMs));
        ASSERT_TRUE(editor->GridModel->canFetchMore({})) << "the result is still open";
        EXPECT_EQ(Grid(editor)->model()->index(0, 2).data().toString().toStdString(),
                  "Zoë's \"quote\"");
        ASSERT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    }

    // The user runs a statement in the first editor, as the next one after the stop.
    QString RunInEditor(const QString& sql)
    {
        QMdiSubWindow* child = editor;
        form->MDIArea()->setActiveSubWindow(child);
        EXPECT_NO_FATAL_FAILURE(ScreenClick::TypeInto(editor->Editor, sql));
        QTest::keyClick(editor->Editor, Qt::Key_E, Qt::ControlModifier);
        if (!QTest::qWaitFor([&] { return !TStatementWait::Running(); }, LoadedMs))
            return "still running";
        return editor->GridModel && editor->GridModel->rowCount() == 1
                   ? editor->GridModel->index(0, 0).data().toString()
                   : QString();
    }

    std::unique_ptr<TPausingProxy> relay;
    QElapsedTimer actionStarted;
    T_ChildSQL* editor = nullptr;
    T_ChildTables* tables = nullptr;
    T_ChildIndexes* indexes = nullptr;
    bool indexDialogShown = false;
    std::shared_ptr<TScriptedPrompt> prompt = std::make_shared<TScriptedPrompt>();
};

const char* AtOnce(const TStoppedServer&)
{
    return "";
}

const TStoppedCall Calls[] = {
    {"NextStatement", &StoppedServerOnDisplay::PrepareNothing, AtOnce,
     &StoppedServerOnDisplay::RunNextStatement},
    {"MoreRows", &StoppedServerOnDisplay::PrepareNothing, AtOnce,
     &StoppedServerOnDisplay::ReadMoreRows},
    {"DatabasesBox", &StoppedServerOnDisplay::PrepareNothing, AtOnce,
     &StoppedServerOnDisplay::ChooseOtherDatabase},
    {"SchemaList", &StoppedServerOnDisplay::PrepareNothing,
     [](const TStoppedServer& server) { return server.SchemaList; },
     &StoppedServerOnDisplay::ConnectAgain},
    {"Start", &StoppedServerOnDisplay::PrepareNothing, AtOnce,
     &StoppedServerOnDisplay::StartTransaction},
    {"Commit", &StoppedServerOnDisplay::StartedTransaction, AtOnce,
     &StoppedServerOnDisplay::Commit},
    {"Rollback", &StoppedServerOnDisplay::StartedTransaction, AtOnce,
     &StoppedServerOnDisplay::Rollback},
    {"DdlDialogExecute", &StoppedServerOnDisplay::OpenTablesWindow,
     [](const TStoppedServer& server) { return server.ColumnComment; },
     &StoppedServerOnDisplay::AddColumnWithComment},
    {"IndexDialog", &StoppedServerOnDisplay::OpenTablesWindow, AtOnce,
     &StoppedServerOnDisplay::OpenIndexDialog},
    {"ListDrop", &StoppedServerOnDisplay::OpenIndexesWindow, AtOnce,
     &StoppedServerOnDisplay::DropFromList},
    {"ListRename", &StoppedServerOnDisplay::OpenIndexesWindow, AtOnce,
     &StoppedServerOnDisplay::RenameInList},
    {"EditorCompletion", &StoppedServerOnDisplay::PrepareSessionFree, AtOnce,
     &StoppedServerOnDisplay::OpenEditor},
};

void PrintTo(const TStoppedCall& call, std::ostream* out)
{
    *out << call.Name;
}

// Resumes the relay once the time is up, should the program still wait for the stopped server
// then: a wait that needs the server to go on fails the test instead of hanging it.
class TResumeWhenStuck
{
  public:
    TResumeWhenStuck(TPausingProxy& relay, int ms)
        : thread_([this, &relay, ms] {
              std::unique_lock lock(mutex_);
              if (!over_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done_; })) {
                  Stuck = true;
                  relay.Resume();
              }
          })
    {
    }
    ~TResumeWhenStuck()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        over_.notify_all();
        thread_.join();
    }
    TResumeWhenStuck(const TResumeWhenStuck&) = delete;
    TResumeWhenStuck& operator=(const TResumeWhenStuck&) = delete;

    std::atomic<bool> Stuck = false;

  private:
    std::mutex mutex_;
    std::condition_variable over_;
    bool done_ = false;
    std::thread thread_;
};

class StoppedHostOnDisplay : public StoppedServerOnDisplay
{
};

// A new statement (on the session still reading the open result, whose rest it reads first) and
// more rows of an open result.
const TStoppedCall HostCalls[] = {
    {"NextStatement", &StoppedServerOnDisplay::PrepareNothing, AtOnce,
     &StoppedServerOnDisplay::RunNextStatement},
    {"MoreRows", &StoppedServerOnDisplay::PrepareNothing, AtOnce,
     &StoppedServerOnDisplay::ReadMoreRows},
};

// A lost session is told once in each box: the user reads of the new session once.
void ExpectTheNewSessionToldOnce(const std::vector<AnsiString>& boxes)
{
    for (const AnsiString& box : boxes) {
        const AnsiString told = "The next statement runs on a new session";
        const auto first = box.find(told);
        EXPECT_TRUE(first == AnsiString::npos || box.find(told, first + 1) == AnsiString::npos)
            << box;
    }
}

std::string CaseName(const ::testing::TestParamInfo<StoppedServerOnDisplay::ParamType>& info)
{
    return std::string(std::get<0>(info.param).Name) + "_" + std::get<1>(info.param).Name;
}

} // namespace

TEST_P(StoppedServerOnDisplay, TheBoxComesAndCancelGivesTheWindowBack)
{
    const TStoppedCall& call = std::get<1>(GetParam());
    QDB_NEED(params, Server().Kind == TClientKind::PostgreSQL ? TestServers::PostgreSQL()
                                                              : TestServers::MariaDB());
    ASSERT_NO_FATAL_FAILURE(ShowResultThroughRelay(params));
    ASSERT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);

    const AnsiString stopAt = call.StopAt(Server());
    if (stopAt.empty())
        relay->Pause();
    else
        relay->PauseAt(stopAt);
    {
        actionStarted.start();
        TStoppedWatch watch(actionStarted, [this] { relay->Resume(); });
        ASSERT_NO_FATAL_FAILURE((this->*call.Act)());
        const qint64 fromAction = actionStarted.elapsed();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return watch.AllBoxesGone() && !TStatementWait::Running(); }, LoadedMs))
            << "boxes " << watch.Boxes << ", disconnects " << watch.Disconnects << ", "
            << TStoppedWatch::Shown();
        std::cout << "[ box      ] " << Server().Name << " " << call.Name << ": first box "
                  << watch.FirstBoxMs << " ms after the command (which returned after "
                  << fromAction << " ms), " << watch.Boxes << " box(es), " << watch.TicksBeforeBox
                  << " ticks before it, " << watch.Ticks << " in all\n";
        EXPECT_TRUE(relay->Paused() || watch.Disconnects > 0) << "the server was stopped";
        EXPECT_GE(watch.Boxes, 1) << "the box came";
        EXPECT_GT(watch.Ticks, watch.TicksBeforeBox) << "the window's timers ran in the wait";
    }
    relay->Resume();
    EXPECT_FALSE(ShownRunningBox());
    EXPECT_FALSE(TStatementWait::Running());
    std::cout << "[ shown    ] " << ::testing::PrintToString(boxes) << "\n";
    ExpectTheNewSessionToldOnce(boxes);

    // The window takes the user's keys again, and the next statement runs.
    EXPECT_FALSE(QApplication::activeModalWidget());
    ASSERT_NO_FATAL_FAILURE(ClickIntoTheMainWindow());
    EXPECT_EQ(RunInEditor("select 'alive' as \"Order\"").toStdString(), "alive")
        << ::testing::PrintToString(boxes);
}

TEST_P(StoppedHostOnDisplay, DisconnectAndCloseGiveTheWindowBackWhileTheServerStaysStopped)
{
    const TStoppedCall& call = std::get<1>(GetParam());
    QDB_NEED(params, Server().Kind == TClientKind::PostgreSQL ? TestServers::PostgreSQL()
                                                              : TestServers::MariaDB());
    // A session being opened when the server stops is given up with the wait's Disconnect,
    // long before its time would be up.
    LongConnectTimeout();
    ASSERT_NO_FATAL_FAILURE(ShowResultThroughRelay(params));

    relay->Pause();
    {
        TResumeWhenStuck watchdog(*relay, LoadedMs);
        QElapsedTimer disconnected;
        actionStarted.start();
        {
            TStoppedWatch watch(actionStarted, [&] { disconnected.start(); });
            ASSERT_NO_FATAL_FAILURE((this->*call.Act)());
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return watch.AllBoxesGone() && !TStatementWait::Running(); }, 2 * LoadedMs))
                << "boxes " << watch.Boxes << ", disconnects " << watch.Disconnects << ", "
                << TStoppedWatch::Shown();
        }
        std::cout << "[ back     ] " << Server().Name << " " << call.Name << ": "
                  << (disconnected.isValid() ? disconnected.elapsed() : -1)
                  << " ms after Disconnect\n";
        EXPECT_FALSE(watchdog.Stuck) << "the wait ended only once the server answered again";
        EXPECT_FALSE(ShownRunningBox());

        // The user closes the window whose statement was broken off.
        const QPointer<T_ChildSQL> closing = editor;
        form->findChild<QAction*>("WindowCloseAllAct")->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }, 2 * LoadedMs));
        EXPECT_FALSE(watchdog.Stuck) << "the window closed only once the server answered again";
    }
    relay->Resume();
    std::cout << "[ shown    ] " << ::testing::PrintToString(boxes) << "\n";
    ExpectTheNewSessionToldOnce(boxes);

    ASSERT_NO_FATAL_FAILURE(ClickIntoTheMainWindow());
    editor = Open<T_ChildSQL>("actSQL");
    ASSERT_TRUE(editor);
    EXPECT_EQ(RunInEditor("select 'alive' as \"Order\"").toStdString(), "alive")
        << ::testing::PrintToString(boxes);
}

namespace
{
class StoppedConnectOnDisplay : public StoppedServerOnDisplay
{
};

// A connect the server does not answer: from the connect dialog, and the session a later connect
// closed opened again for the editor's next statement.
const TStoppedCall ConnectCalls[] = {
    {"ConnectDialog", &StoppedServerOnDisplay::PrepareNothing, AtOnce,
     &StoppedServerOnDisplay::ConnectAgain},
    {"NextStatementOnAClosedSession", &StoppedServerOnDisplay::CloseTheEditorsSession, AtOnce,
     &StoppedServerOnDisplay::RunNextStatement},
};
} // namespace

TEST_P(StoppedConnectOnDisplay, CancelGivesTheWindowBackLongBeforeTheConnectTimeout)
{
    const TStoppedCall& call = std::get<1>(GetParam());
    QDB_NEED(params, Server().Kind == TClientKind::PostgreSQL ? TestServers::PostgreSQL()
                                                              : TestServers::MariaDB());
    LongConnectTimeout();
    ASSERT_NO_FATAL_FAILURE(ShowResultThroughRelay(params));

    relay->Pause();
    {
        TResumeWhenStuck watchdog(*relay, LoadedMs);
        actionStarted.start();
        TStoppedWatch watch(actionStarted, [] {});
        ASSERT_NO_FATAL_FAILURE((this->*call.Act)());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return watch.AllBoxesGone() && !TStatementWait::Running(); }, LoadedMs))
            << "boxes " << watch.Boxes << ", " << TStoppedWatch::Shown();
        std::cout << "[ back     ] " << Server().Name << " " << call.Name << ": "
                  << ::testing::PrintToString(watch.CancelToBackMs) << " ms after Cancel\n";
        EXPECT_FALSE(watchdog.Stuck) << "the wait ended only once the server answered again";
        EXPECT_EQ(watch.Disconnects, 0) << "Cancel alone gave the window back";
        ASSERT_EQ(watch.CancelToBackMs.size(), std::size_t(watch.Boxes));
        for (const qint64 back : watch.CancelToBackMs)
            // Far below the connect's minute, so load cannot reach it.
            EXPECT_LT(back, LoadedMs / 2);
    }
    relay->Resume();
    const AnsiString told =
        "The connect to 127.0.0.1:" + std::to_string(relay->Port()) + " was cancelled.";
    EXPECT_EQ(
        std::count_if(boxes.begin(), boxes.end(),
                      [&](const AnsiString& box) { return box.find(told) != AnsiString::npos; }),
        1)
        << ::testing::PrintToString(boxes);

    EXPECT_FALSE(QApplication::activeModalWidget());
    ASSERT_NO_FATAL_FAILURE(ClickIntoTheMainWindow());
    EXPECT_EQ(RunInEditor("select 'alive' as \"Order\"").toStdString(), "alive")
        << ::testing::PrintToString(boxes);
}

INSTANTIATE_TEST_SUITE_P(Servers, StoppedConnectOnDisplay,
                         ::testing::Combine(::testing::ValuesIn(Servers),
                                            ::testing::ValuesIn(ConnectCalls)),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(Servers, StoppedHostOnDisplay,
                         ::testing::Combine(::testing::ValuesIn(Servers),
                                            ::testing::ValuesIn(HostCalls)),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(Servers, StoppedServerOnDisplay,
                         ::testing::Combine(::testing::ValuesIn(Servers),
                                            ::testing::ValuesIn(Calls)),
                         CaseName);
