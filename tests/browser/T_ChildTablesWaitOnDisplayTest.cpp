// The tables window waits for slow statements without freezing: its data grid's open, the
// grid's fetches, its real rows count and Apply show the "Running..." box, timers tick meanwhile,
// Cancel (or Esc) stops the statement on the server, and the user's pending edits survive a
// cancelled Apply.
#include <functional>
#include <gtest/gtest.h>
#include <utility>

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include "TablesServerFixture.h"
#include "browser/T_ChildTables.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TStatusBar.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/data/TDataSet.h"
#include "core/ui/TStatementWait.h"
#include "support/ScreenClick.h"
#include "support/TRowsReadWatch.h"
#include "support/TWaitWatch.h"
#include "ui_T_ChildTables.h"

namespace
{

class T_ChildTablesWaitOnDisplay : public TablesServerFixture
{
  protected:
    void SetUp() override
    {
        TablesServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        window.reset(OpenWindow());
        window->Prompt = std::make_shared<TScriptedPrompt>();
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        TablesServerFixture::TearDown();
    }

    // A view whose rows come slowly: the first one after about a minute.
    void CreateSlowView()
    {
        switch (GetParam()) {
        case TTestServer::PostgreSQL:
            Exec("CREATE VIEW v_slow AS SELECT p.id FROM t_parent p CROSS JOIN pg_sleep(60)");
            break;
        case TTestServer::MariaDB:
            Exec("CREATE VIEW v_slow AS SELECT id FROM t_parent WHERE SLEEP(60) = 0");
            break;
        case TTestServer::Firebird:
            Exec("CREATE PROCEDURE p_slow RETURNS (id INTEGER) AS DECLARE n BIGINT = 0; BEGIN "
                 "WHILE (n < 100000000000) DO n = n + 1; id = 1; SUSPEND; END");
            Exec("CREATE VIEW v_slow AS SELECT id FROM p_slow");
            break;
        }
        window->actShowViews->setChecked(true);
        window->actRefreshTables->trigger();
    }
    // A view of 5000 rows, slow past the first page the grid reads on open, shown in the
    // grid inside the user's transaction: outside one the server reads the whole result when
    // the grid opens it; inside, each page is read as the grid asks for it.
    void OpenSlowlyPagedView()
    {
        Exec("CREATE TABLE t_big (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40) NOT NULL)");
        FillNumbered("t_big", 5000, 10);
        // Built-ins only: a routine of the user's might answer otherwise as read page by page,
        // so the server would read such a view whole first.
        Exec("CREATE VIEW v_big AS SELECT CASE WHEN id > 1000 THEN id + "
             "length(pg_sleep(0.05)::text) ELSE id END AS id, name FROM t_big");
        window->actShowViews->setChecked(true);
        window->actRefreshTables->trigger();
        connection->GetConnection()->StartTransaction();
        ASSERT_TRUE(Select(*window, "v_big"));
    }
    // A view of a hundred million rows or more, which the server streams.
    void CreateManyRowsView()
    {
        switch (GetParam()) {
        case TTestServer::PostgreSQL:
            Exec("CREATE VIEW v_many AS SELECT a.n * 100000 + b.n AS id, 'row ' || b.n AS name "
                 "FROM generate_series(1, 10000) a(n), generate_series(1, 10000) b(n)");
            break;
        case TTestServer::MariaDB:
            Exec("CREATE VIEW v_many AS SELECT a.seq * 100000 + b.seq AS id, concat('row ', "
                 "b.seq) AS name FROM seq_1_to_10000 a, seq_1_to_10000 b");
            break;
        case TTestServer::Firebird:
            Exec("CREATE VIEW v_many (id, name) AS SELECT a.RDB$FIELD_NAME, b.RDB$FIELD_NAME "
                 "FROM RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c");
            break;
        }
        window->actShowViews->setChecked(true);
        window->actRefreshTables->trigger();
    }
    // The window and its connection serve the next table as usual.
    // The rows stream on the user's session: Cancel stops the read at once, with no error, the
    // rows read before and meanwhile stay, and the rest of the result is still there to be read.
    void ExpectStoppedRead(const TWaitWatch& watch, int shown)
    {
        EXPECT_TRUE(watch.BoxSeen) << "the box came up and the user stopped the read";
        EXPECT_FALSE(TStatementWait::Running());
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        EXPECT_GE(window->ui->DBGrid->model()->rowCount(), shown) << "the rows read before stay";
        EXPECT_TRUE(window->ui->DBGrid->model()->canFetchMore({}));
    }
    // The slow view's statement stopped on the server, so the rollback does not wait for the
    // rest of its rows.
    void EndSlowTransaction()
    {
        window->DataQuery->BreakExec();
        connection->GetConnection()->Rollback();
    }
    void ExpectTheNextTableShows()
    {
        errors.clear();
        ASSERT_TRUE(Select(*window, "t_child"));
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        EXPECT_EQ(window->ui->DBGrid->model()->rowCount(), 3);
    }
    void EditFirstName(const QString& name)
    {
        QAbstractItemModel* grid = window->ui->DBGrid->model();
        for (int column = 0; column < grid->columnCount(); ++column)
            if (grid->headerData(column, Qt::Horizontal)
                    .toString()
                    .compare("name", Qt::CaseInsensitive) == 0) {
                ASSERT_TRUE(grid->setData(grid->index(0, column), name, Qt::EditRole));
            }
    }
    QString FirstName()
    {
        QAbstractItemModel* grid = window->ui->DBGrid->model();
        for (int column = 0; column < grid->columnCount(); ++column)
            if (grid->headerData(column, Qt::Horizontal)
                    .toString()
                    .compare("name", Qt::CaseInsensitive) == 0)
                return grid->index(0, column).data().toString();
        return {};
    }

    std::unique_ptr<T_ChildTables> window;
};

} // namespace

TEST_P(T_ChildTablesWaitOnDisplay, ASlowGridOpenShowsTheBoxAndCancelOrEscEndsIt)
{
    CreateSlowView();
    for (TStopBy stop : {TStopBy::CancelButton, TStopBy::EscKey}) {
        SCOPED_TRACE(stop == TStopBy::CancelButton ? "Cancel" : "Esc");
        ASSERT_TRUE(Select(*window, "t_parent"));
        errors.clear();
        TWaitWatch watch(stop);
        ASSERT_TRUE(Select(*window, "v_slow"));
        watch.End();
        ExpectCancelled(watch);
        EXPECT_EQ(window->CurrentTable, N("v_slow"));
        EXPECT_EQ(window->ui->ColumnsGrid->GetRowCount(), 1) << "the catalog fills went before";
        EXPECT_FALSE(window->DataQuery->GetActive());
    }
    ExpectTheNextTableShows();
}

TEST_P(T_ChildTablesWaitOnDisplay, ApplyWaitingForTheServerKeepsThePendingEditsWhenCancelled)
{
    if (GetParam() != TTestServer::PostgreSQL)
        GTEST_SKIP() << "a slow write is made with a PostgreSQL trigger";
    // Each write waits for a row another session holds until the user stops it.
    Exec("CREATE FUNCTION slow_write() RETURNS trigger AS $$ BEGIN "
         "UPDATE t_parent SET code = code WHERE id = 1; RETURN NEW; END $$ LANGUAGE plpgsql");
    Exec("CREATE TRIGGER tg_slow BEFORE UPDATE ON t_child FOR EACH ROW EXECUTE FUNCTION "
         "slow_write()");
    ASSERT_TRUE(Select(*window, "t_child"));
    const QString before = FirstName();
    EditFirstName("edited");
    HoldFirstParentRow();

    TWaitWatch watch(TStopBy::CancelButton);
    window->actApplyUpdates->trigger();
    watch.End();
    ReleaseFirstParentRow();

    ExpectCancelled(watch);
    EXPECT_NE(errors[0].find("None of the pending changes were written"), AnsiString::npos);
    EXPECT_TRUE(window->DataQuery->UpdatesPending());
    EXPECT_EQ(FirstName(), "edited");
    EXPECT_TRUE(window->actApplyUpdates->isEnabled());
    EXPECT_EQ(OtherRows("SELECT count(*) FROM t_child WHERE name = 'edited'"),
              (std::vector<AnsiString>{"0"}));

    // Without the slow trigger the same edits go in.
    Exec("DROP TRIGGER tg_slow ON t_child");
    errors.clear();
    window->actApplyUpdates->trigger();
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    EXPECT_FALSE(window->DataQuery->UpdatesPending());
    EXPECT_EQ(OtherRows("SELECT count(*) FROM t_child WHERE name = 'edited'"),
              (std::vector<AnsiString>{"1"}));
    EXPECT_NE(before, "edited");
}

TEST_P(T_ChildTablesWaitOnDisplay, AFetchWhileScrollingWaitsAndCancelKeepsTheRowsRead)
{
    if (GetParam() != TTestServer::PostgreSQL)
        GTEST_SKIP() << "rows that come slowly page by page are made with pg_sleep";
    ASSERT_NO_FATAL_FAILURE(OpenSlowlyPagedView());
    QAbstractItemModel& grid = *window->ui->DBGrid->model();
    const int shown = grid.rowCount();
    ASSERT_GT(shown, 0);
    ASSERT_TRUE(grid.canFetchMore({}));
    errors.clear();

    TWaitWatch watch(TStopBy::CancelButton);
    grid.fetchMore({});
    watch.End();

    ExpectStoppedRead(watch, shown);
    EXPECT_FALSE(grid.index(shown - 1, 0).data().isNull());
    EndSlowTransaction();
    ExpectTheNextTableShows();
}

TEST_P(T_ChildTablesWaitOnDisplay, RealRowsCountReadsTheRestInTheWaitAndCancelEndsIt)
{
    if (GetParam() != TTestServer::PostgreSQL)
        GTEST_SKIP() << "rows that come slowly page by page are made with pg_sleep";
    ASSERT_NO_FATAL_FAILURE(OpenSlowlyPagedView());
    QAbstractItemModel& grid = *window->ui->DBGrid->model();
    const int shown = grid.rowCount();
    ASSERT_TRUE(grid.canFetchMore({}));
    errors.clear();

    TWaitWatch watch(TStopBy::CancelButton);
    window->actRowsCount->trigger();
    watch.End();

    ExpectStoppedRead(watch, shown);
    EXPECT_FALSE(statusBar->PanelText(3).starts_with("Real. Rows"))
        << "a stopped count shows no count";
    EndSlowTransaction();

    // Quick again, the count reads the rows the grid has not paged in and counts them all.
    Exec("CREATE OR REPLACE VIEW v_big AS SELECT id, name FROM t_big");
    connection->GetConnection()->StartTransaction();
    ASSERT_TRUE(Select(*window, "t_child"));
    ASSERT_EQ(grid.rowCount(), 3) << ::testing::PrintToString(errors);
    ASSERT_TRUE(Select(*window, "v_big"));
    ASSERT_TRUE(grid.canFetchMore({}))
        << grid.rowCount() << " rows shown; " << ::testing::PrintToString(errors);
    errors.clear();
    window->actRowsCount->trigger();
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    EXPECT_EQ(statusBar->PanelText(3), "Real. Rows: 5000");
    connection->GetConnection()->Rollback();
}

// Every way the data grid reads the rest of its result (Ctrl+End, "Real rows count", a sort by
// a column) waits in the box, which counts the rows read as they come while the grid goes on
// painting its rows; Cancel stops the read at once, with no error: the rows read stay in the
// grid, the rest of the result is still there to be read, and nothing is counted or sorted.
TEST_P(T_ChildTablesWaitOnDisplay, ReadingTheRestCountsTheRowsReadAndCancelKeepsThem)
{
    CreateManyRowsView();
    QTableView* grid = window->ui->DBGrid;
    const std::vector<std::pair<const char*, std::function<void()>>> reads = {
        {"Ctrl+End", [&] { QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier); }},
        {"Real rows count",
         [&] {
             auto* bar = window->findChild<QToolBar*>("TBXToolbarData");
             ScreenClick::Click(bar->widgetForAction(window->actRowsCount));
         }},
        {"sort", [&] {
             QHeaderView* captions = grid->horizontalHeader();
             ScreenClick::ClickAt(
                 captions->viewport(),
                 QPoint(captions->sectionViewportPosition(0) + 5, captions->height() / 2));
         }}};
    for (const auto& [way, read] : reads) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(Select(*window, "t_parent"));
        ASSERT_TRUE(Select(*window, "v_many"));
        const int firstRows = grid->model()->rowCount();
        ASSERT_GT(firstRows, 10);
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(grid, grid->model()->index(0, 0)));
        const QString firstCell = grid->model()->index(0, 0).data().toString();
        const AnsiString status = statusBar->PanelText(3);
        errors.clear();

        TRowsReadWatch watch(grid);
        read();
        watch.End();

        ASSERT_TRUE(watch.Wait().Stopped) << "the box came up and its count grew";
        EXPECT_GT(watch.Wait().Ticks, 0) << "the window's timers ran through the read";
        EXPECT_TRUE(watch.RowsPaintedThroughout) << "the grid went on painting its rows";
        EXPECT_FALSE(ShownRunningBox());
        EXPECT_FALSE(TStatementWait::Running());
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        ASSERT_GE(watch.Counts.size(), 2u);
        EXPECT_GE(watch.Counts.front(), firstRows) << ::testing::PrintToString(watch.Counts);
        EXPECT_GE(grid->model()->rowCount(), watch.Counts.back()) << "the rows counted stay";
        EXPECT_EQ(grid->model()->rowCount(), window->DataQuery->Dataset->RecordCount());
        EXPECT_EQ(grid->model()->index(0, 0).data().toString(), firstCell) << "not sorted";
        EXPECT_EQ(statusBar->PanelText(3), status) << "not counted";
        const QModelIndex current = grid->currentIndex();
        EXPECT_FALSE(current.data().toString().isEmpty());
        EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(current)));
        EXPECT_TRUE(grid->model()->canFetchMore({})) << "the rest is still to be read";
    }
    // The result left half read ends on the server too: another session drops the view at
    // once, where it waited for the statement's lock while the server still tried to send.
    ASSERT_TRUE(Select(*window, "t_parent"));
    if (GetParam() == TTestServer::Firebird)
        return; // its grid reads on the window's own session
    Other().Client().Execute(GetParam() == TTestServer::MariaDB
                                 ? "SET SESSION lock_wait_timeout = 10"
                                 : "SET lock_timeout = '10s'");
    EXPECT_NO_THROW(Other().Client().Execute("DROP VIEW v_many"));
}

INSTANTIATE_TEST_SUITE_P(Servers, T_ChildTablesWaitOnDisplay,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
