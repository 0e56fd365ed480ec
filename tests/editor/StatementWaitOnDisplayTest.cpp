// A long statement run from the SQL editor keeps the program alive: timers tick while it
// runs, the "Running..." box appears after half a second, and its Cancel stops the statement
// on the server; an information box, not an error, says it was cancelled and what became of
// its transaction, and the session goes on.
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTableView>

#include "SQLEditorWindowFixture.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TStatementRules.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/data/TDataSet.h"
#include "core/ui/TStatementWait.h"
#include "support/RegisterConnection.h"
#include "support/ScreenClick.h"
#include "support/TFirstShown.h"
#include "support/TRowsReadWatch.h"
#include "support/TWaitWatch.h"
#include "support/TestServers.h"
#include "ui_T_ChildSQL.h"

namespace
{

struct TLongStatement {
    const char* Name;
    TClientKind Kind;
    ConnectionType Connection;
    ServerType Server;
    const char* Sql;
    // What the information box says when the statement ran outside the user's transaction.
    const char* CancelledOutside;
    // A result of a hundred million rows, or more, that the server streams; none: not tried.
    const char* LargeResult;
};

class StatementWaitOnDisplay : public SQLEditorWindowFixture,
                               public ::testing::WithParamInterface<TLongStatement>
{
  protected:
    std::optional<TConnectParams> Params() const
    {
        switch (GetParam().Kind) {
        case TClientKind::PostgreSQL:
            return TestServers::PostgreSQL();
        case TClientKind::MySQL:
            return TestServers::MariaDB();
        default:
            // One file per test, case and platform: ctest runs them side by side, and an
            // embedded engine keeps its file to itself.
            return TestServers::NewFirebirdDatabase(
                "statement_wait_" +
                QString::fromStdString(
                    ::testing::UnitTest::GetInstance()->current_test_info()->name())
                    .replace('/', '_')
                    .toStdString() +
                "_" + QGuiApplication::platformName().toStdString());
        }
    }

    // The next statement typed in the window answers, with nothing more told: the session goes
    // on after the cancel (inside the user's transaction, the transaction too).
    void ExpectTheNextStatementAnswers()
    {
        PutText(GetParam().Server == stype::Firebird ? "select 'alive' from rdb$database"
                                                     : "select 'alive'",
                1);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << "the box hands the keys back";
        const std::size_t told = errors.size();
        PressExecute();
        EXPECT_EQ(errors.size(), told) << errors.back();
        ASSERT_EQ(window->GridModel->rowCount(), 1);
        EXPECT_EQ(window->GridModel->index(0, 0).data().toString(), "alive");
    }

    void Connect(const TConnectParams& params)
    {
        RegisterConnection(GetParam().Kind, params,
                           {GetParam().Connection, GetParam().Server, params.Server, params.User,
                            params.Database});
    }
};

} // namespace

TEST_P(StatementWaitOnDisplay, CancelInTheRunningBoxStopsTheStatementAndTheSessionGoesOn)
{
    QDB_NEED(params, Params());
    Connect(params);
    OpenWindow();
    PutText(GetParam().Sql, 1);

    const TFirstShown boxShown("RunningBox");
    QString title;
    bool modal = false;
    QString shownElapsed;
    TWaitWatch watch(TStopBy::CancelButton);
    watch.OnBox = [&](QWidget& box) {
        title = box.windowTitle();
        modal = box.isModal();
        shownElapsed = box.findChild<QLabel*>("lblElapsed")->text();
    };
    PressExecute();
    watch.End();

    ASSERT_TRUE(watch.BoxSeen) << "the box came up and the user cancelled in it";
    ASSERT_TRUE(boxShown.AfterMs);
    EXPECT_GE(*boxShown.AfterMs, TStatementWait::ShowBoxAfterMs) << "a short wait shows no box";
    EXPECT_EQ(title, "Running...");
    EXPECT_TRUE(modal);
    EXPECT_TRUE(
        QRegularExpression("^Elapsed: \\d\\d:\\d\\d:\\d\\d\\.\\d$").match(shownElapsed).hasMatch())
        << shownElapsed.toStdString();
    EXPECT_GT(watch.Ticks, 0) << "the window's timers ran through the run";
    EXPECT_FALSE(ShownRunningBox());
    EXPECT_FALSE(TStatementWait::Running());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], GetParam().CancelledOutside);
    EXPECT_EQ(captions[0], ErrorBox::CancelledCaption) << "an information box, not an error";

    ExpectTheNextStatementAnswers();
}

// Cancelled in the user's open transaction, the statement alone is undone: the box says the
// transaction stays open as it was, and the transaction goes on (on PostgreSQL too, where a
// failed statement would abort it).
TEST_P(StatementWaitOnDisplay, CancelInTheUsersTransactionKeepsTheTransaction)
{
    QDB_NEED(params, Params());
    Connect(params);
    OpenWindow();
    IBaseConnection& connection = *TDatabaseManager::Instance()->GetCurrent()->Connection;
    connection.StartTransaction();
    PutText(GetParam().Sql, 1);
    TWaitWatch watch(TStopBy::CancelButton);
    PressExecute();
    watch.End();

    ASSERT_TRUE(watch.BoxSeen);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], AnsiString(TStatementWait::CancelledMessage) +
                             TStatementRules::CancelledKeptOpenNote);
    EXPECT_EQ(captions[0], ErrorBox::CancelledCaption);
    EXPECT_TRUE(connection.InTransaction());
    ExpectTheNextStatementAnswers();
    connection.Rollback();
}

// Ctrl+End in the grid reads the rest of a large result in the wait: the box counts the rows
// read as they come while the grid goes on painting the rows it shows; Cancel stops the read at
// once, with no error, and the rows read stay in the grid, which shows the last of them. The
// statement was stopped with the read: the result ends there, and the window says so then,
// not as an error at a later read.
TEST_P(StatementWaitOnDisplay, CtrlEndCountsTheRowsReadAndCancelKeepsThem)
{
    if (!GetParam().LargeResult)
        GTEST_SKIP() << "one large result a server";
    QDB_NEED(params, Params());
    Connect(params);
    OpenWindow();
    PutText(GetParam().LargeResult, 1);
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    QTableView* grid = window->ui->DBGrid;
    const int firstRows = grid->model()->rowCount();
    ASSERT_GT(firstRows, 10);
    ASSERT_TRUE(grid->model()->canFetchMore({}));
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(grid, grid->model()->index(0, 0)));

    TRowsReadWatch watch(grid);
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    watch.End();

    ASSERT_TRUE(watch.Wait().Stopped) << "the box came up and its count grew";
    EXPECT_GT(watch.Wait().Ticks, 0) << "the window's timers ran through the read";
    EXPECT_TRUE(watch.RowsPaintedThroughout) << "the grid went on painting its rows";
    EXPECT_FALSE(ShownRunningBox());
    EXPECT_FALSE(TStatementWait::Running());
    EXPECT_TRUE(errors.empty()) << "a read the user stopped is no error: " << errors.front();
    ASSERT_GE(watch.Counts.size(), 2u);
    EXPECT_GE(watch.Counts.front(), firstRows) << ::testing::PrintToString(watch.Counts);
    const int kept = grid->model()->rowCount();
    EXPECT_GE(kept, watch.Counts.back()) << "every row the box counted stays";
    EXPECT_EQ(kept, window->Query->Dataset->RecordCount());
    const QModelIndex current = grid->currentIndex();
    EXPECT_GE(current.row(), watch.Counts.back() - 1) << "the grid went to the last row read";
    EXPECT_FALSE(current.data().toString().isEmpty());
    EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(current)));
    EXPECT_FALSE(grid->model()->canFetchMore({})) << "the result ended with the read";
    // The statement was stopped with the read, as it is when another window's statement waits.
    EXPECT_TRUE(statusBar->PanelText(0).starts_with(
        "The statement was stopped after " + std::to_string(kept) +
        " rows: the rows read are shown, the rest was not read"))
        << statusBar->PanelText(0);
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->model()->rowCount(), kept);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A statement that changes rows and answers with them is read whole before the question: Cancel
// while its rows come stops it, and its transaction of its own is rolled back, nothing asked.
TEST_P(StatementWaitOnDisplay, CancelWhileTheRowsAStatementChangedAreReadUndoesIt)
{
    if (GetParam().Server != stype::MySQL)
        GTEST_SKIP() << "MariaDB sends a DELETE's returned rows as it deletes them";
    QDB_NEED(params, Params());
    // A table per platform: ctest runs the offscreen and the X server runs side by side.
    const AnsiString table = "t_cancel_returning_" + QGuiApplication::platformName().toStdString();
    TCustomConnection checker(GetParam().Kind, params);
    checker.Client().Execute("drop table if exists " + table);
    checker.Client().Execute("create table " + table + " (id int primary key)");
    checker.Client().Execute("insert into " + table + " select seq from seq_1_to_3000");
    Connect(params);
    OpenWindow();
    PutText(QString::fromStdString("delete from " + table + " returning id, sleep(0.01)"), 1);
    TWaitWatch watch(TStopBy::CancelButton);
    PressExecute();
    watch.End();

    ASSERT_TRUE(watch.BoxSeen);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], AnsiString(TStatementWait::CancelledMessage) +
                             TStatementRules::CancelledRolledBackNote);
    EXPECT_TRUE(prompt->Asked.empty());
    EXPECT_EQ(window->GridModel->rowCount(), 0);
    const auto count = checker.Client().Open("select count(*) from " + table);
    std::vector<TCellRef> row;
    ASSERT_TRUE(count->Fetch(row));
    EXPECT_EQ(std::string(row[0].Data, row[0].Size), "3000");
    checker.Client().Execute("drop table " + table);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, StatementWaitOnDisplay,
    ::testing::Values(TLongStatement{"pg", TClientKind::PostgreSQL, ctype::PostgreSQL,
                                     stype::PostgreSQL, "select pg_sleep(30)",
                                     TStatementWait::CancelledMessage,
                                     "select a.n * 100000 + b.n as n, 'row ' || b.n as label "
                                     "from generate_series(1, 10000) a(n), "
                                     "generate_series(1, 10000) b(n)"},
                      TLongStatement{"my", TClientKind::MySQL, ctype::MySQL, stype::MySQL,
                                     "select sleep(30)", TStatementWait::CancelledMessage,
                                     "select a.seq * 100000 + b.seq as n, concat('row ', b.seq) "
                                     "as label from seq_1_to_10000 a, seq_1_to_10000 b"},
                      TLongStatement{"fb", TClientKind::Firebird, ctype::Firebird, stype::Firebird,
                                     "execute block as declare n bigint = 0; begin "
                                     "while (n < 100000000000) do n = n + 1; end",
                                     "The statement was cancelled.\nIts transaction was rolled "
                                     "back: nothing it changed was kept.",
                                     "select a.rdb$field_name, b.rdb$field_name from rdb$fields "
                                     "a, rdb$fields b, rdb$fields c"},
                      TLongStatement{"fb_select", TClientKind::Firebird, ctype::Firebird,
                                     stype::Firebird,
                                     "select count(*) from rdb$fields a, rdb$fields b, "
                                     "rdb$fields c, rdb$fields d",
                                     TStatementWait::CancelledMessage, nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });
