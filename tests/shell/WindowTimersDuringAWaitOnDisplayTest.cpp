// The timers of every kind of window fire while a statement waits on their connection: a row
// picked in the indexes window, the stored objects window and the tables window, a "." typed in
// an SQL editor and the main window's transaction timer, all just before another SQL editor
// runs a statement that waits for a lock. None of them reaches the connection while the
// statement holds it (no refusal shows, no window reads the server beside the statement),
// nothing freezes (the program answers during the wait and the statement ends once the lock
// is free), and once the wait has ended each window's details and the main window's commands
// follow what was picked and what the server holds; the editor's list, due while the
// statement ran, stays shut.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include <QAbstractItemView>
#include <QAction>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "MainFormFixture.h"
#include "browser/T_ChildIndexes.h"
#include "browser/T_ChildObjects.h"
#include "browser/T_ChildTables.h"
#include "childwin/TCompletionProposal.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TSynEdit.h"
#include "core/access/Connect.h"
#include "core/access/IBaseConnection.h"
#include "core/client/TClientCursor.h"
#include "core/client/TClientFactory.h"
#include "core/grid/VirtualGrid.h"
#include "core/settings/TConfig.h"
#include "core/ui/TStatementWait.h"
#include "editor/T_ChildSQL.h"
#include "support/ScreenClick.h"
#include "support/TestServers.h"
#include "ui_T_ChildBasic.h"
#include "ui_T_ChildObjects.h"
#include "ui_T_ChildTables.h"

namespace
{

// What one server needs: its fixture (two of each object, %1 standing for the names' prefix),
// a statement that waits for a lock the test holds, and the lock's taking and freeing.
struct TTimersServer {
    const char* Name;
    TClientKind Kind;
    ConnectionType Connection;
    std::vector<const char*> Fixture;
    const char* Waiting;
    const char* Take;
    const char* Free;
};

const TTimersServer Servers[] = {
    {"PostgreSQL",
     TClientKind::PostgreSQL,
     ctype::PostgreSQL,
     {"DROP TABLE IF EXISTS %1_a, %1_b CASCADE",
      "DROP FUNCTION IF EXISTS %1_one(integer), %1_two(text)",
      "CREATE TABLE %1_a (id integer PRIMARY KEY, label text, amount numeric(12,2), "
      "seen timestamptz, doc jsonb)",
      "CREATE TABLE %1_b (id integer PRIMARY KEY, \"select\" varchar(20), ratio double precision, "
      "raw bytea)",
      "INSERT INTO %1_a VALUES (1, 'Zoë''s', 12.5, now(), '{\"k\": [1, null]}'), "
      "(2, NULL, NULL, NULL, NULL)",
      "CREATE INDEX %1_a_label ON %1_a (label)", "CREATE INDEX %1_b_ratio ON %1_b (ratio)",
      "CREATE FUNCTION %1_one(a integer) RETURNS integer LANGUAGE sql AS $$ SELECT a + 1 $$",
      "CREATE FUNCTION %1_two(t text) RETURNS text LANGUAGE sql AS $$ SELECT t || '%_' $$"},
     "select pg_advisory_xact_lock(%2) is null as waited",
     "select pg_advisory_lock(%2)",
     "select pg_advisory_unlock(%2)"},
    {"MariaDB",
     TClientKind::MySQL,
     ctype::MySQL,
     {"DROP TABLE IF EXISTS %1_a, %1_b", "DROP FUNCTION IF EXISTS %1_one",
      "DROP FUNCTION IF EXISTS %1_two",
      "CREATE TABLE %1_a (id INT PRIMARY KEY, label VARCHAR(40), amount DECIMAL(12,2), "
      "seen DATETIME, doc JSON)",
      "CREATE TABLE %1_b (id INT PRIMARY KEY, `select` VARCHAR(20), ratio DOUBLE, raw BLOB)",
      "INSERT INTO %1_a VALUES (1, 'Zoë''s', 12.5, NOW(), '{\"k\": [1, null]}'), "
      "(2, NULL, NULL, NULL, NULL)",
      "CREATE INDEX %1_a_label ON %1_a (label)", "CREATE INDEX %1_b_ratio ON %1_b (ratio)",
      "CREATE FUNCTION %1_one(a INT) RETURNS INT RETURN a + 1",
      "CREATE FUNCTION %1_two(t VARCHAR(20)) RETURNS VARCHAR(40) RETURN CONCAT(t, '%_')"},
     "select get_lock('%1', 120) as waited",
     "select get_lock('%1', 0)",
     "select release_lock('%1')"},
};

// How long the catalog reads and timers may take on a loaded machine.
constexpr int LoadedMs = 30000;

void PrintTo(const TTimersServer& server, std::ostream* out)
{
    *out << server.Name;
}

// The cases, and the offscreen and the real-display runs of each, may run at once on the same
// servers: each has names of its own, marked by the initials of the case.
AnsiString Prefix()
{
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    AnsiString initials;
    for (const char letter : name.substr(0, name.find('/')))
        if (std::isupper(static_cast<unsigned char>(letter)))
            initials += char(std::tolower(static_cast<unsigned char>(letter)));
    return "qdb_timers_" + QGuiApplication::platformName().toStdString() + "_" + initials;
}

AnsiString Filled(AnsiString text)
{
    const AnsiString key = QGuiApplication::platformName() == "xcb" ? "4040402" : "4040401";
    for (const auto& [mark, value] : {std::pair<AnsiString, AnsiString>{"%1", Prefix()},
                                      std::pair<AnsiString, AnsiString>{"%2", key}})
        for (size_t at = text.find(mark); at != AnsiString::npos; at = text.find(mark, at))
            text.replace(at, mark.size(), value);
    return text;
}

// The cells of a grid, row by row, as one text.
QString Shown(TVirtualGrid* grid)
{
    QString text;
    for (int row = 0; row < grid->GetRowCount(); ++row)
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            text += QString::fromStdString(grid->GetCells(column, row)) + "|";
    return text;
}

// Whether a list row names the object: as it is, with its arguments (a PostgreSQL function)
// or after its table (a MariaDB index).
bool Names(const AnsiString& cell, const AnsiString& name)
{
    return cell == name || cell.rfind(name + "(", 0) == 0 ||
           (cell.size() > name.size() && cell.ends_with("." + name));
}

// A click on the list row of the object, at the row's place, once the user can see it. The
// click is delivered at once, without letting timers run, as the user's next clicks come
// before a timer's delay has passed.
void ClickRow(TVirtualGrid* list, const AnsiString& name)
{
    for (int row = 0; row < list->GetRowCount(); ++row) {
        if (!Names(list->GetCells(0, row), name))
            continue;
        const QModelIndex index = list->GetNodeAtIndex(row);
        list->scrollTo(index);
        const QPoint at = list->visualRect(index).center();
        const QString unreachable = ScreenClick::Unreachable(list->viewport(), at);
        ASSERT_TRUE(unreachable.isEmpty()) << unreachable.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        return;
    }
    FAIL() << name << " is not listed";
}

class WindowTimersDuringAWaitOnDisplay : public MainFormFixture,
                                         public ::testing::WithParamInterface<TTimersServer>
{
  protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        TChildFactories::Register(ChildKind::SQL, NewChildSQL);
        TChildFactories::Register(ChildKind::Tables, CreateChildTables);
        TChildFactories::RegisterWindow<T_ChildIndexes>(ChildKind::Indexes);
        TChildFactories::Register(ChildKind::Objects, CreateChildObjects);
        // The tables window waits for the selection to settle, as the list windows do.
        TConfig::Instance()
            ->OpenSection("Environment\\Editor")
            ->WriteInteger("TablesChangeDelay", 200);
    }

    void Connect(const TConnectParams& server)
    {
        ServerType found = stype::None;
        ASSERT_TRUE(OpenConnection(GetParam().Connection, server.User, server.Password,
                                   server.Server, 0, server.Database, found, server.Port));
        const auto connection = TDatabaseManager::Instance()->GetConnection();
        for (const char* sql : GetParam().Fixture)
            connection->Execute(Filled(sql));
        if (connection->InTransaction())
            connection->Commit();
    }

    template <class Window> Window* Open(const char* command)
    {
        QAction* action = form->findChild<QAction*>(command);
        EXPECT_TRUE(action && action->isEnabled()) << command;
        if (action)
            action->trigger();
        const QList<QMdiSubWindow*> children =
            form->MDIArea()->subWindowList(QMdiArea::CreationOrder);
        return children.isEmpty() ? nullptr : qobject_cast<Window*>(children.last());
    }

    // The main window shown and connected from its Connect command, as the user does.
    void ShowConnected(const TConnectParams& params)
    {
        Start();
        form->resize(1280, 800);
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ConnectAction = [this, &params] { Connect(params); };
        form->findChild<QAction*>("actConnect")->trigger();
    }

    // Opens the windows side by side, each showing the details of its first object.
    void OpenWindows()
    {
        editor = Open<T_ChildSQL>("actSQL");
        indexes = Open<T_ChildIndexes>("actIndexes");
        objects = Open<T_ChildObjects>("actObjects");
        tables = Open<T_ChildTables>("actTables");
        running = Open<T_ChildSQL>("actSQL");
        ASSERT_TRUE(editor && indexes && objects && tables && running);
        form->findChild<QAction*>("WindowTileVerticalAct")->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

        ASSERT_NO_FATAL_FAILURE(ClickRow(indexes->ui->MainList, Filled("%1_a_label")));
        ASSERT_NO_FATAL_FAILURE(ClickRow(objects->ui->ObjectsList, Filled("%1_one")));
        ASSERT_NO_FATAL_FAILURE(ClickRow(tables->ui->TablesList, Filled("%1_a")));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !Busy() && Shown(indexes->ui->Grid).contains("label") &&
                       objects->CurrentName.rfind(Filled("%1_one"), 0) == 0 &&
                       Shown(tables->ui->ColumnsGrid).contains("amount");
            },
            LoadedMs));
        editor->Editor->setText(QString::fromStdString(Filled("select * from %1_a t where t")));
        running->Editor->setText(QString::fromStdString(Filled(GetParam().Waiting)));
    }

    bool Busy() const
    {
        return indexes->ListChangeTimer.isActive() || objects->ObjectsChangeTimer.isActive() ||
               tables->TablesChangeTimer.isActive();
    }

    // The user's transaction, started from the main window, ended by a statement of another
    // window: the main window's commands say it is open until its timer looks again.
    void EndTransactionBehindTheMainWindow()
    {
        form->findChild<QAction*>("actTransactionStart")->trigger();
        ASSERT_TRUE(commit->isEnabled());
        ASSERT_TRUE(form->TimerTransaction->isActive());
        TDatabaseManager::Instance()->GetConnection()->Commit();
    }

    // Picks the second object in each list window, types "." after a table's alias and runs
    // the waiting statement: all at once, before any of the timers so started has fired.
    void StartTimersAndRun()
    {
        // A wait that showed its box hands the activation back later, through the window
        // system: the user's next click in the main window finds it active.
        QApplication::setActiveWindow(form.get());
        ASSERT_NO_FATAL_FAILURE(ClickRow(indexes->ui->MainList, Filled("%1_b_ratio")));
        ASSERT_NO_FATAL_FAILURE(ClickRow(objects->ui->ObjectsList, Filled("%1_two")));
        ASSERT_NO_FATAL_FAILURE(ClickRow(tables->ui->TablesList, Filled("%1_b")));
        QTest::mouseClick(editor->Editor->viewport(), Qt::LeftButton);
        QTest::keyClick(editor->Editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(editor->Editor, '.');
        QTest::mouseClick(running->Editor->viewport(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), running->Editor) << "the click gave the keys";
        QTest::keyClick(running->Editor, Qt::Key_E, Qt::ControlModifier);
    }

    T_ChildSQL* editor = nullptr;
    T_ChildIndexes* indexes = nullptr;
    T_ChildObjects* objects = nullptr;
    T_ChildTables* tables = nullptr;
    T_ChildSQL* running = nullptr;
    QAction* commit = nullptr;
};

} // namespace

TEST_P(WindowTimersDuringAWaitOnDisplay, NoTimerReachesTheConnectionAndEachRunsAfterTheWait)
{
    const TTimersServer& server = GetParam();
    QDB_NEED(params, server.Kind == TClientKind::PostgreSQL ? TestServers::PostgreSQL()
                                                            : TestServers::MariaDB());
    ASSERT_NO_FATAL_FAILURE(ShowConnected(params));
    commit = form->findChild<QAction*>("actTransactionCommit");
    ASSERT_NO_FATAL_FAILURE(OpenWindows());
    const QString firstIndex = Shown(indexes->ui->Grid);
    const QString firstColumns = Shown(tables->ui->ColumnsGrid);

    // Another user holds the lock the statement waits for.
    const auto holder = CreateClientConnection(server.Kind, params);
    holder->Execute(Filled(server.Take));
    ASSERT_NO_FATAL_FAILURE(EndTransactionBehindTheMainWindow());

    QSignalSpy indexesFired(&indexes->ListChangeTimer, &QTimer::timeout);
    QSignalSpy objectsFired(&objects->ObjectsChangeTimer, &QTimer::timeout);
    QSignalSpy tablesFired(&tables->TablesChangeTimer, &QTimer::timeout);
    QSignalSpy mainFired(form->TimerTransaction, &QTimer::timeout);
    bool checkedDuringTheWait = false;
    QTimer::singleShot(0, [&] {
        checkedDuringTheWait = true;
        EXPECT_TRUE(TStatementWait::Running()) << "the statement waits";
        // The list timers fire a second time only after the editor's shorter delay, started
        // after theirs, has passed: its timer has fired too.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return indexesFired.count() >= 2 && objectsFired.count() >= 2 &&
                       tablesFired.count() >= 2 && mainFired.count() >= 1;
            },
            LoadedMs))
            << "timers fired: " << indexesFired.count() << " " << objectsFired.count() << " "
            << tablesFired.count() << " " << mainFired.count();
        EXPECT_TRUE(TStatementWait::Running());
        EXPECT_EQ(Shown(indexes->ui->Grid), firstIndex);
        EXPECT_EQ(objects->CurrentName.rfind(Filled("%1_one"), 0), 0u) << objects->CurrentName;
        EXPECT_EQ(Shown(tables->ui->ColumnsGrid), firstColumns);
        EXPECT_FALSE(editor->SynCompletionProposal1->IsOpen());
        EXPECT_TRUE(commit->isEnabled()) << "the main window looked at the connection";
        holder->Execute(Filled(server.Free));
    });
    ASSERT_GT(editor->SynCompletionProposal1->TimerInterval(), 0);
    ASSERT_LT(editor->SynCompletionProposal1->TimerInterval(), 200);
    ASSERT_NO_FATAL_FAILURE(StartTimersAndRun());

    EXPECT_TRUE(checkedDuringTheWait) << "the program answered while the statement waited";
    EXPECT_FALSE(TStatementWait::Running());
    EXPECT_EQ(running->GridModel ? running->GridModel->rowCount() : 0, 1) << "the statement ended";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !Busy() && Shown(indexes->ui->Grid).contains("ratio") &&
                   objects->CurrentName.rfind(Filled("%1_two"), 0) == 0 &&
                   Shown(tables->ui->ColumnsGrid).contains("ratio");
        },
        LoadedMs))
        << Shown(indexes->ui->Grid).toStdString() << " / " << objects->CurrentName << " / "
        << Shown(tables->ui->ColumnsGrid).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !commit->isEnabled(); }, LoadedMs))
        << "the main window follows the server again";
    // The editor's list, due during the statement, stays shut: the user has moved on. Had it
    // been put off instead, its shorter delay would have ended before the details above came.
    EXPECT_FALSE(editor->SynCompletionProposal1->IsOpen());
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    form->findChild<QAction*>("WindowCloseAllAct")->trigger();
}

// A window closed while the read of what was picked in it is due (its delay passed before the
// close reached it): the window goes and nothing is read for it, where the read's wait let the
// window's deletion through and went on in a window no longer there.
TEST_P(WindowTimersDuringAWaitOnDisplay, AWindowClosedWithItsPickDueReadsNothingForIt)
{
    const TTimersServer& server = GetParam();
    QDB_NEED(params, server.Kind == TClientKind::PostgreSQL ? TestServers::PostgreSQL()
                                                            : TestServers::MariaDB());
    ASSERT_NO_FATAL_FAILURE(ShowConnected(params));
    ASSERT_NO_FATAL_FAILURE(OpenWindows());

    ASSERT_NO_FATAL_FAILURE(ClickRow(indexes->ui->MainList, Filled("%1_b_ratio")));
    ASSERT_NO_FATAL_FAILURE(ClickRow(objects->ui->ObjectsList, Filled("%1_two")));
    ASSERT_NO_FATAL_FAILURE(ClickRow(tables->ui->TablesList, Filled("%1_b")));
    ASSERT_TRUE(Busy());
    // The delays pass while the program is busy elsewhere: each read is due at the close.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::vector<QPointer<T_ChildWin>> closed = {indexes, objects, tables};
    for (const QPointer<T_ChildWin>& window : closed)
        window->close();
    indexes = nullptr;
    objects = nullptr;
    tables = nullptr;
    QApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::none_of(
                closed.begin(), closed.end(),
                [](const QPointer<T_ChildWin>& window) { return !window.isNull(); });
        },
        LoadedMs))
        << "the closed windows are gone";
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    form->findChild<QAction*>("WindowCloseAllAct")->trigger();
}

INSTANTIATE_TEST_SUITE_P(Servers, WindowTimersDuringAWaitOnDisplay, ::testing::ValuesIn(Servers),
                         [](const auto& info) { return std::string(info.param.Name); });
