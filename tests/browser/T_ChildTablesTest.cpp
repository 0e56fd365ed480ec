#include "browser/T_ChildTables.h"

#include <future>
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QThread>

#include "TablesServerFixture.h"
#include "browser/TDataSetEditModel.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TStatusBar.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/data/TDataSet.h"
#include "core/grid/VirtualGrid.h"
#include "core/ui/ErrorBox.h"
#include "dialects/EFillError.h"
#include "dialects/ISQL.h"
#include "dialects/TFirebird.h"
#include "dialects/TMySQL.h"
#include "dialects/TPostgreSQL.h"
#include "ui_T_ChildTables.h"

namespace
{

using T_ChildTablesTest = TablesServerFixture;
// Only PostgreSQL resolves a bare table name along a search path.
using T_ChildTablesSearchPathTest = TablesServerFixture;
using T_ChildTablesMariaDBTest = TablesServerFixture;

std::vector<AnsiString> GridRows(TVirtualGrid& grid, std::initializer_list<int> columns,
                                 bool withImage)
{
    std::vector<AnsiString> rows;
    for (int row = 0; row < grid.GetRowCount(); ++row) {
        AnsiString text;
        for (int column : columns)
            text += grid.model()->index(row, column).data().toString().toStdString() + "|";
        if (withImage)
            text += std::to_string(grid.OnGetImageIndex(grid.model()->index(row, 0)));
        rows.push_back(text);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool TabShown(T_ChildTables& window, QWidget* tab)
{
    return window.ui->Indexes_Constraints->isTabVisible(
        window.ui->Indexes_Constraints->indexOf(tab));
}

// Types a value into a cell of the data grid as its editor hands it over.
void EditCell(T_ChildTables& window, int row, const char* column, const QString& value)
{
    QAbstractItemModel* model = window.ui->DBGrid->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString().compare(column, Qt::CaseInsensitive) ==
            0) {
            ASSERT_TRUE(model->setData(model->index(row, c), value, Qt::EditRole));
            return;
        }
    FAIL() << "no column " << column;
}

// Inserts the child row 4 (pid 2, "four") through the grid's insert row.
void InsertFour(T_ChildTables& window)
{
    window.actInsert->trigger();
    const int inserted = window.DataModel->InsertRow();
    ASSERT_GE(inserted, 0);
    EditCell(window, inserted, "id", "4");
    EditCell(window, inserted, "pid", "2");
    EditCell(window, inserted, "name", "four");
}

int RowWithId(T_ChildTables& window, const QString& id)
{
    QAbstractItemModel* model = window.ui->DBGrid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data().toString() == id)
            return row;
    return -1;
}

} // namespace

TEST_P(T_ChildTablesTest, ListsObjectsAndFillsTheDetailsOfATable)
{
    std::unique_ptr<T_ChildTables> window(OpenWindow());
    window->actShowViews->trigger();
    if (window->actShowSequences->isVisible())
        window->actShowSequences->trigger();
    std::vector<AnsiString> expected = {N("t_child") + ":0", N("t_parent") + ":0",
                                        N("v_child") + ":1"};
    if (Server() != stype::MySQL)
        expected.push_back(N("s_child") + ":2");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ListNames(*window), expected);
    EXPECT_EQ(window->actShowSequences->isVisible(), Server() != stype::MySQL);
    EXPECT_EQ(window->actShowSystemTables->isEnabled(), Server() != stype::MySQL);

    ASSERT_TRUE(Select(*window, "t_child"));
    EXPECT_EQ(window->CurrentTable, N("t_child"));
    // Key images: id in the primary key, pid in the primary and the foreign key.
    EXPECT_EQ(GridRows(*window->ui->ColumnsGrid, {0}, true),
              (std::vector<AnsiString>{N("id") + "|1", N("name") + "|0", N("pid") + "|3"}));
    EXPECT_EQ(TabShown(*window, window->ui->TabConstraints), Server() != stype::MySQL);
    EXPECT_EQ(TabShown(*window, window->ui->TabStatistics), Server() == stype::PostgreSQL);
    std::vector<AnsiString> constraints = GridRows(*window->ui->ConstraintsGrid, {1}, true);
    const AnsiString reference = "(" + N("pid") + ") -> " + N("t_parent") + "(" + N("id") + ")|2";
    EXPECT_NE(std::find(constraints.begin(), constraints.end(), reference), constraints.end())
        << ::testing::PrintToString(constraints);
    const auto primary = std::find_if(constraints.begin(), constraints.end(),
                                      [](const AnsiString& row) { return row.ends_with("|1"); });
    EXPECT_NE(primary, constraints.end()) << ::testing::PrintToString(constraints);
    EXPECT_GT(window->ui->InfoGrid->GetRowCount(), 0);
    // Only MySQL's catalog gives an estimate; without one the panel is blank.
    if (Server() == stype::MySQL)
        EXPECT_TRUE(statusBar->PanelText(3).starts_with("Estim. Rows: "))
            << statusBar->PanelText(3);
    else
        EXPECT_EQ(statusBar->PanelText(3), " ");
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);

    // The data grid shows the table's rows.
    EXPECT_EQ(window->ui->DBGrid->model()->rowCount(), 3);

    if (Server() != stype::MySQL) {
        ASSERT_TRUE(Select(*window, "s_child"));
        EXPECT_TRUE(TabShown(*window, window->ui->TabInfo));
        EXPECT_FALSE(TabShown(*window, window->ui->TabColumns));
        EXPECT_GT(window->ui->InfoGrid->GetRowCount(), 0);
        // A sequence opens no data grid: it keeps what it showed.
        EXPECT_EQ(window->ui->DBGrid->model()->rowCount(), 3);
    }
    ASSERT_TRUE(Select(*window, "v_child"));
    EXPECT_EQ(window->ui->DBGrid->model()->rowCount(), 3);
    EXPECT_EQ(window->CurrentTable, N("v_child"));
}

TEST_P(T_ChildTablesTest, RowCountOfOneTableIsGoneWhenAnotherIsSelected)
{
    std::unique_ptr<T_ChildTables> window(OpenWindow());
    ASSERT_TRUE(Select(*window, "t_child"));
    window->actRowsCount->trigger();
    ASSERT_EQ(statusBar->PanelText(3), "Real. Rows: 3");
    ASSERT_TRUE(Select(*window, "t_parent"));
    if (Server() == stype::MySQL)
        EXPECT_TRUE(statusBar->PanelText(3).starts_with("Estim. Rows: "))
            << statusBar->PanelText(3);
    else
        EXPECT_EQ(statusBar->PanelText(3), " ");
}

TEST_P(T_ChildTablesTest, NotNullColumnShowsTheSameMarkOnEveryServer)
{
    Exec("CREATE TABLE t_marks (id INTEGER NOT NULL, note VARCHAR(20))");
    std::unique_ptr<T_ChildTables> window(OpenWindow());
    ASSERT_TRUE(Select(*window, "t_marks"));
    TVirtualGrid& columns = *window->ui->ColumnsGrid;
    EXPECT_EQ(GridRows(columns, {0, 2}, false),
              (std::vector<AnsiString>{N("id") + "|Y|", N("note") + "||"}));
    for (int row = 0; row < columns.GetRowCount(); ++row)
        EXPECT_EQ(columns.GetChecked(row), columns.GetCells(0, row) == N("id"))
            << columns.GetCells(0, row);
}

TEST_P(T_ChildTablesTest, DataGridEditsAreWrittenOnApplyAndDroppedOnCancel)
{
    std::unique_ptr<T_ChildTables> window(OpenWindow());
    ASSERT_TRUE(Select(*window, "t_child"));
    ASSERT_EQ(window->ui->DBGrid->model()->rowCount(), 3);
    EXPECT_FALSE(window->actApplyUpdates->isEnabled());

    EditCell(*window, RowWithId(*window, "1"), "name", "uno");
    EditCell(*window, RowWithId(*window, "3"), "name", "tres");
    ASSERT_NO_FATAL_FAILURE(InsertFour(*window));
    EXPECT_TRUE(window->actApplyUpdates->isEnabled());
    window->actApplyUpdates->trigger();
    EXPECT_FALSE(window->DataQuery->UpdatesPending());
    EXPECT_EQ(Rows("SELECT id, pid, name FROM t_child ORDER BY id"),
              (std::vector<AnsiString>{"1|1|uno", "2|1|two", "3|2|tres", "4|2|four"}));

    EditCell(*window, RowWithId(*window, "2"), "name", "dos");
    EXPECT_EQ(window->ui->DBGrid->model()->index(RowWithId(*window, "2"), 2).data().toString(),
              "dos");
    window->actCancelUpdates->trigger();
    EXPECT_EQ(window->ui->DBGrid->model()->index(RowWithId(*window, "2"), 2).data().toString(),
              "two");
    EXPECT_FALSE(window->DataQuery->UpdatesPending());
    EXPECT_EQ(Rows("SELECT name FROM t_child WHERE id = 2"), (std::vector<AnsiString>{"two"}));
}

// A record being inserted shows as a grid row of its own: copying the rows around it must
// copy what those rows show, and the new row's unsaved cells copy nothing.
TEST_P(T_ChildTablesTest, CopiedCellsAroundARecordBeingInsertedAreTheOnesShown)
{
    std::unique_ptr<T_ChildTables> window(OpenWindow());
    ASSERT_TRUE(Select(*window, "t_child"));
    TResultsGrid* grid = window->ui->DBGrid;
    window->DataQuery->First();
    window->actInsert->trigger();
    const int inserted = window->DataModel->InsertRow();
    ASSERT_EQ(inserted, 0) << "the new record goes where the first one was";
    ASSERT_EQ(grid->model()->rowCount(), 4);

    QApplication::clipboard()->setText("before");
    grid->selectionModel()->select(grid->model()->index(inserted, 2),
                                   QItemSelectionModel::ClearAndSelect);
    grid->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "before") << "the unsaved record copies nothing";

    for (int row = 1; row < 4; ++row) {
        const QModelIndex name = grid->model()->index(row, 2);
        grid->selectionModel()->select(name, QItemSelectionModel::ClearAndSelect);
        grid->copy();
        EXPECT_EQ(QApplication::clipboard()->text(), name.data().toString()) << "row " << row;
    }
}

// The grid reads schema.table on PostgreSQL; its changes must name that same table, not
// whatever the search path finds by the bare name.
TEST_P(T_ChildTablesSearchPathTest, DataGridChangesGoToTheTableReadWhateverTheSearchPath)
{
    std::unique_ptr<T_ChildTables> window(OpenWindow());
    ASSERT_TRUE(Select(*window, "t_child"));
    Exec("SET search_path TO public");

    EditCell(*window, RowWithId(*window, "1"), "name", "uno");
    ASSERT_NO_FATAL_FAILURE(InsertFour(*window));
    window->actApplyUpdates->trigger();
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    EXPECT_FALSE(window->DataQuery->UpdatesPending());
    EXPECT_EQ(Rows("SELECT id, name FROM " + prefix + ".t_child ORDER BY id"),
              (std::vector<AnsiString>{"1|uno", "2|two", "3|three", "4|four"}));
}

TEST_P(T_ChildTablesTest, HiddenDataGridRunsNoSelectUntilShownAgain)
{
    std::unique_ptr<T_ChildTables> window(OpenWindow());
    window->actShowTableContents->trigger();
    EXPECT_EQ(window->BottomPanelHeight(), 0);
    ASSERT_TRUE(Select(*window, "t_parent"));
    EXPECT_FALSE(window->DataQuery->GetActive());
    EXPECT_GT(window->ui->ColumnsGrid->GetRowCount(), 0);
    window->actShowTableContents->trigger();
    EXPECT_EQ(window->BottomPanelHeight(), 170);
    ASSERT_TRUE(Select(*window, "t_child"));
    EXPECT_EQ(window->ui->DBGrid->model()->rowCount(), 3);

    // The layout values and the filter choices outlive the window.
    window->actShowViews->trigger();
    window->close();
    window.release(); // freed on close
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::unique_ptr<T_ChildTables> again(OpenWindow());
    EXPECT_TRUE(again->actShowViews->isChecked());
    EXPECT_EQ(again->BottomPanelHeight(), 170);
}

namespace
{

// The connection's dialect with a moment between the columns and the indexes of a fill, where
// a box the columns filler shows would let the user act. The fill runs on the statement
// wait's worker thread; the user acts on the user-interface thread, while the fill waits.
template <class Dialect> class THookedDialect : public Dialect
{
  public:
    using Dialect::Dialect;
    void FillIndexes(TVirtualGridModel* grid, AnsiString table) override
    {
        if (std::function<void()> hook = std::exchange(Hook, nullptr)) {
            // The promise, not Qt's blocking queue, hands the outcome over: a thread checker sees
            // the order it makes.
            std::promise<void> done;
            const auto run = [&] {
                try {
                    hook();
                    done.set_value();
                } catch (...) {
                    done.set_exception(std::current_exception());
                }
            };
            if (QThread::currentThread() == qApp->thread())
                run();
            else
                QMetaObject::invokeMethod(qApp, run, Qt::QueuedConnection);
            done.get_future().get();
        }
        Dialect::FillIndexes(grid, table);
    }
    std::function<void()> Hook;
};

} // namespace

class T_ChildTablesFillTest : public TablesServerFixture
{
  protected:
    // Replaces the dialect by a hooked one of the same kind; returns where the hook goes.
    std::function<void()>& HookDialect()
    {
        switch (GetParam()) {
        case TTestServer::PostgreSQL:
            return Install<TPostgreSQL>();
        case TTestServer::MariaDB:
            return Install<TMySQL>();
        default:
            return Install<TFirebird>();
        }
    }

  private:
    template <class Dialect> std::function<void()>& Install()
    {
        auto dialect = std::make_shared<THookedDialect<Dialect>>(NewQuery(connection, false));
        connection->SQL = dialect;
        if (GetParam() == TTestServer::PostgreSQL)
            dialect->SetCurrentSchema(prefix);
        return dialect->Hook;
    }
};

// A selection made in a box during a fill wins: the first fill writes nothing after it.
TEST_P(T_ChildTablesFillTest, ASelectionDuringAFillMakesTheRestOfItStale)
{
    std::function<void()>& hook = HookDialect();
    std::unique_ptr<T_ChildTables> window(OpenWindow());
    bool reselected = false;
    hook = [&] { reselected = Select(*window, "t_parent"); };
    ASSERT_TRUE(Select(*window, "t_child"));
    EXPECT_TRUE(reselected);
    // The selection's own fill runs once the first one has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->CurrentTable == N("t_parent"); }));
    EXPECT_EQ(GridRows(*window->ui->ColumnsGrid, {0}, false),
              (std::vector<AnsiString>{N("code") + "|", N("id") + "|"}));
    // The first fill's own constraints and data would name t_child; the grids show t_parent.
    for (int row = 0; row < window->ui->ConstraintsGrid->GetRowCount(); ++row)
        EXPECT_EQ(window->ui->ConstraintsGrid->GetCells(8, row).find(N("pid")), AnsiString::npos);
    EXPECT_EQ(window->ui->DBGrid->model()->rowCount(), 2);
    EXPECT_EQ(window->ui->DBGrid->model()->headerData(1, Qt::Horizontal).toString().toUpper(),
              "CODE");
}

TEST_P(T_ChildTablesFillTest, ClosingDuringAFillFreesTheWindowOnlyAfterIt)
{
    std::function<void()>& hook = HookDialect();
    QPointer<T_ChildTables> window(OpenWindow());
    hook = [&] {
        window->close();
        // The close came from inside an event loop, whose deferred deletes may run there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(window.isNull());
    };
    ASSERT_TRUE(Select(*window, "t_child"));
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->DataQuery->GetActive()); // the rest of the fill did not run
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// A fill that fails part way is shown in one "Error" box; the window's other fills go on.
TEST_P(T_ChildTablesFillTest, AFailedFillShowsOneErrorBoxAndTheOtherFillsGoOn)
{
    std::function<void()>& hook = HookDialect();
    std::unique_ptr<T_ChildTables> window(OpenWindow());
    std::vector<AnsiString> captions;
    const ErrorBox::Handler previous =
        ErrorBox::SetHandler([&](const AnsiString& message, const AnsiString& caption) {
            errors.push_back(message);
            captions.push_back(caption);
        });
    hook = [] { throw EFillError("the index catalog is gone"); };
    ASSERT_TRUE(Select(*window, "t_child"));
    ErrorBox::SetHandler(previous);
    EXPECT_EQ(errors, std::vector<AnsiString>{"the index catalog is gone"});
    EXPECT_EQ(captions, std::vector<AnsiString>{"Error"});
    // The constraints after the failed indexes were read, and gave the columns their keys.
    EXPECT_EQ(GridRows(*window->ui->ColumnsGrid, {0}, true).front(), N("id") + "|1");
    EXPECT_GT(window->ui->InfoGrid->GetRowCount(), 0);
    EXPECT_EQ(window->ui->DBGrid->model()->rowCount(), 3);

    ASSERT_TRUE(Select(*window, "t_parent"));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_GT(window->ui->IndexesGrid->GetRowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, T_ChildTablesFillTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);

// The constraints grid of a table whose name holds a quote, a backtick and a blank: a
// composite named foreign key to a table named as awkwardly, checks and keys, each with its
// kind image and its columns or condition as the window shows them.
TEST_P(T_ChildTablesMariaDBTest, ConstraintsShowForeignKeysAndChecksOfAwkwardNames)
{
    Exec("CREATE TABLE `it's p` (k1 INT NOT NULL, k2 INT NOT NULL, PRIMARY KEY (k2, k1))");
    Exec("CREATE TABLE `b``q c` (id INT PRIMARY KEY, a1 INT, a2 INT, u INT UNIQUE, "
         "CONSTRAINT `f'k 1` FOREIGN KEY (a2, a1) REFERENCES `it's p` (k2, k1), "
         "CONSTRAINT `c k` CHECK (u <> 0))");
    std::unique_ptr<T_ChildTables> window(OpenWindow());
    ASSERT_TRUE(Select(*window, "b`q c"));
    EXPECT_EQ(GridRows(*window->ui->ConstraintsGrid, {0, 1}, true),
              (std::vector<AnsiString>{"PRIMARY|id|1", "c k|`u` <> 0|4",
                                       "f'k 1|(a2,a1) -> it's p(k2,k1)|2", "u|u|5"}));
    EXPECT_EQ(GridRows(*window->ui->ColumnsGrid, {0}, true),
              (std::vector<AnsiString>{"a1|2", "a2|2", "id|1", "u|0"}));
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// The list tells tables from views, whatever their names, as the filter buttons ask: a
// system-versioned table is a table, a sequence neither, and a view opened from the list reads
// its rows under its odd name.
TEST_P(T_ChildTablesMariaDBTest, ListTellsTablesFromViewsAsTheFiltersAsk)
{
    Exec("CREATE TABLE `select` (id INT)");
    Exec("CREATE TABLE `it's. 50%_Ärger` (id INT) WITH SYSTEM VERSIONING");
    Exec("CREATE VIEW `v``iew. x` AS SELECT id, name FROM t_child");
    Exec("CREATE SEQUENCE `order`");
    std::unique_ptr<T_ChildTables> window(OpenWindow());
    const std::vector<AnsiString> tables = {"it's. 50%_Ärger:0", "select:0", "t_child:0",
                                            "t_parent:0"};
    EXPECT_EQ(ListNames(*window), tables);

    window->actShowViews->trigger();
    std::vector<AnsiString> both = tables;
    both.insert(both.end(), {"v_child:1", "v`iew. x:1"});
    std::sort(both.begin(), both.end());
    EXPECT_EQ(ListNames(*window), both);

    window->actShowTables->trigger();
    EXPECT_EQ(ListNames(*window), (std::vector<AnsiString>{"v_child:1", "v`iew. x:1"}));
    ASSERT_TRUE(Select(*window, "v`iew. x"));
    EXPECT_EQ(window->ui->DBGrid->model()->rowCount(), 3);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

INSTANTIATE_TEST_SUITE_P(Servers, T_ChildTablesMariaDBTest, ::testing::Values(TTestServer::MariaDB),
                         ServerName);

INSTANTIATE_TEST_SUITE_P(Servers, T_ChildTablesSearchPathTest,
                         ::testing::Values(TTestServer::PostgreSQL), ServerName);

INSTANTIATE_TEST_SUITE_P(Servers, T_ChildTablesTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);

// The user opened a transaction and added a parent row before editing the grid.
class T_ChildTablesUserTransactionTest : public TablesServerFixture
{
  protected:
    void StartUsersWork()
    {
        connection->GetConnection()->StartTransaction();
        Exec("INSERT INTO t_parent (id, code) VALUES (3, 30)");
    }
    std::vector<AnsiString> ChildNames(bool elsewhere)
    {
        const AnsiString sql = "SELECT name FROM t_child ORDER BY id";
        return elsewhere ? RowsElsewhere(sql) : Rows(sql);
    }
    const std::vector<AnsiString> twoParents{"1", "2"};
    const std::vector<AnsiString> threeParents{"1", "2", "3"};
};

TEST_P(T_ChildTablesUserTransactionTest, ApplyJoinsTheUsersTransactionAndLeavesItOpen)
{
    std::unique_ptr<T_ChildTables> window(OpenWindow());
    ASSERT_TRUE(Select(*window, "t_child"));
    StartUsersWork();
    EditCell(*window, RowWithId(*window, "1"), "name", "uno");
    window->actApplyUpdates->trigger();
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    EXPECT_FALSE(window->DataQuery->UpdatesPending());
    ASSERT_TRUE(connection->GetConnection()->InTransaction()) << "Apply leaves it open";
    EXPECT_EQ(ChildNames(false), (std::vector<AnsiString>{"uno", "two", "three"}));
    EXPECT_EQ(ChildNames(true), (std::vector<AnsiString>{"one", "two", "three"}))
        << "nothing is committed yet";
    EXPECT_EQ(RowsElsewhere("SELECT id FROM t_parent ORDER BY id"), twoParents);

    connection->GetConnection()->Rollback();
    EXPECT_EQ(ChildNames(true), (std::vector<AnsiString>{"one", "two", "three"}))
        << "the user's Rollback undoes the grid's change too";
    EXPECT_EQ(RowsElsewhere("SELECT id FROM t_parent ORDER BY id"), twoParents);
}

TEST_P(T_ChildTablesUserTransactionTest, AFailedApplyKeepsTheUsersWorkAndThePendingEdits)
{
    std::unique_ptr<T_ChildTables> window(OpenWindow());
    const auto prompt = std::make_shared<TScriptedPrompt>();
    window->Prompt = prompt;
    ASSERT_TRUE(Select(*window, "t_child"));
    StartUsersWork();
    EditCell(*window, RowWithId(*window, "1"), "name", "uno");
    EditCell(*window, RowWithId(*window, "3"), "name", "tres");
    // Another session deletes an edited row meanwhile; the user cancels the question.
    ExecElsewhere("DELETE FROM t_child WHERE id = 3");

    errors.clear();
    window->actApplyUpdates->trigger();
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    ASSERT_EQ(prompt->Asked.size(), 1u) << "the user is asked once";
    const AnsiString message = prompt->Asked[0].Text;
    EXPECT_NE(message.find("(" + N("id") + " = 3, "), AnsiString::npos) << message;
    EXPECT_NE(message.find(") is gone: another user deleted it"), AnsiString::npos) << message;
    EXPECT_EQ(prompt->Asked[0].Actions,
              (std::vector<AnsiString>{"&Drop that change", "&Reload", "Cancel"}));
    EXPECT_TRUE(window->DataQuery->UpdatesPending()) << "the edits stay for another Apply";
    EXPECT_TRUE(window->actApplyUpdates->isEnabled());
    ASSERT_TRUE(connection->GetConnection()->InTransaction());
    EXPECT_EQ(Rows("SELECT id FROM t_parent ORDER BY id"), threeParents)
        << "the user's own row is still in the transaction";
    EXPECT_EQ(Rows("SELECT name FROM t_child ORDER BY id"), (std::vector<AnsiString>{"one", "two"}))
        << "the half-applied change went back to the savepoint";

    connection->GetConnection()->Commit();
    EXPECT_EQ(RowsElsewhere("SELECT id FROM t_parent ORDER BY id"), threeParents);
    EXPECT_EQ(ChildNames(true), (std::vector<AnsiString>{"one", "two"}));
}

// The user's session lost inside the user's transaction while a tables window opens: the
// window does not open, the loss is told, and the window is taken down whole, with nothing of
// it called afterwards (the sanitizer run reports a call into a window taken down).
TEST_P(T_ChildTablesUserTransactionTest, AWindowThatFailsToOpenIsTakenDownWhole)
{
    StartUsersWork();
    KillSession(SessionId(), TKill::Alone);
    const std::size_t windows = T_ChildWin::OpenWindows().size();
    AnsiString failure;
    try {
        delete OpenWindow();
        failure = "(it opened)";
    } catch (const std::exception& error) {
        failure = error.what();
    }
    EXPECT_EQ(T_ChildWin::OpenWindows().size(), windows);
    EXPECT_NE(failure, "(it opened)");
    EXPECT_FALSE(failure.empty());
    QCoreApplication::processEvents(); // what the window had posted to itself goes with it
}

INSTANTIATE_TEST_SUITE_P(Servers, T_ChildTablesUserTransactionTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
