// The tables window waits for slow statements without freezing: its data grid's open, the
// grid's fetches, its real rows count and Apply show the "Running..." box, timers tick meanwhile,
// Cancel (or Esc) stops the statement on the server, and the user's pending edits survive a
// cancelled Apply.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QTableView>

#include "TablesServerFixture.h"
#include "browser/T_ChildTables.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TStatusBar.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/data/TDataSet.h"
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
        Exec("CREATE FUNCTION slow_id(i integer) RETURNS integer AS $$ BEGIN IF i > 1000 THEN "
             "PERFORM pg_sleep(0.05); END IF; RETURN i; END $$ LANGUAGE plpgsql");
        Exec("CREATE VIEW v_big AS SELECT slow_id(id) AS id, name FROM t_big");
        window->actShowViews->setChecked(true);
        window->actRefreshTables->trigger();
        connection->GetConnection()->StartTransaction();
        ASSERT_TRUE(Select(*window, "v_big"));
    }
    // The window and its connection serve the next table as usual.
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

    ExpectCancelled(watch);
    EXPECT_EQ(grid.rowCount(), shown) << "the rows read before stay";
    EXPECT_FALSE(grid.index(shown - 1, 0).data().isNull());
    connection->GetConnection()->Rollback();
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

    ExpectCancelled(watch);
    EXPECT_FALSE(statusBar->PanelText(3).starts_with("Real. Rows"))
        << "a stopped count shows no count";
    EXPECT_EQ(grid.rowCount(), shown) << "the rows read before stay";
    connection->GetConnection()->Rollback();

    // Quick again, the count reads the rows the grid has not paged in and counts them all.
    Exec("CREATE OR REPLACE FUNCTION slow_id(i integer) RETURNS integer AS $$ BEGIN RETURN i; "
         "END $$ LANGUAGE plpgsql");
    connection->GetConnection()->StartTransaction();
    ASSERT_TRUE(Select(*window, "t_child"));
    ASSERT_TRUE(Select(*window, "v_big"));
    ASSERT_TRUE(grid.canFetchMore({}));
    errors.clear();
    window->actRowsCount->trigger();
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    EXPECT_EQ(statusBar->PanelText(3), "Real. Rows: 5000");
    connection->GetConnection()->Rollback();
}

INSTANTIATE_TEST_SUITE_P(Servers, T_ChildTablesWaitOnDisplay,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
