#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>

#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>

#include "TablesServerFixture.h"
#include "browser/T_ChildTables.h"
#include "childwin/TScriptedPrompt.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/data/TDataSet.h"
#include "ui_T_ChildTables.h"

namespace
{

constexpr int TotalRows = 20000;

// A big table open in the data grid while the tables list and other windows run statements
// on the same connection. The rows stream on the user's session: where they hold it (all but
// Firebird, whose cursors leave the session free), those statements first read the rest of the
// rows, and the grid shows them as it scrolls on.
class T_ChildTablesPagingTest : public TablesServerFixture
{
  protected:
    void SetUp() override
    {
        TablesServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec("CREATE TABLE t_big (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40) NOT NULL)");
        FillNumbered("t_big", TotalRows, 20);
        window.reset(OpenWindow());
        window->Prompt = std::make_shared<TScriptedPrompt>();
        if (window->actShowSequences->isVisible())
            window->actShowSequences->setChecked(true);
    }
    void TearDown() override
    {
        window.reset();
        TablesServerFixture::TearDown();
    }
    QAbstractItemModel& Grid() { return *window->ui->DBGrid->model(); }
    int RowsHeld() { return window->DataQuery->Dataset->RecordCount(); }
    // More rows, as scrolling to the end of the grid asks for: one more page, where the rows
    // leave the session free; every row, where the statements run meanwhile read the rest.
    void ScrollOn()
    {
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        if (RowsHoldTheSession()) {
            while (Grid().canFetchMore({}))
                Grid().fetchMore({});
            EXPECT_TRUE(window->DataQuery->Dataset->AllFetched()) << "the rest was read first";
            return;
        }
        const int before = Grid().rowCount();
        ASSERT_TRUE(Grid().canFetchMore({}));
        Grid().fetchMore({});
        EXPECT_GT(Grid().rowCount(), before);
        EXPECT_LT(RowsHeld(), TotalRows);
    }
    bool RowsHoldTheSession() const { return Server() != stype::Firebird; }
    // What other windows do meanwhile: the tables list refreshed, a sequence's properties
    // shown where the list has one, a query read and a change made as the SQL editor does.
    void OthersRun()
    {
        window->actRefreshTables->trigger();
        if (window->actShowSequences->isVisible()) {
            EXPECT_TRUE(Select(*window, "s_child"));
        }
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + N("t_child")), (std::vector<AnsiString>{"3"}));
        Exec("UPDATE " + N("t_parent") + " SET code = code + 1 WHERE id = 1");
    }
    // Pages to the end; the ids shown are each of the table's once.
    void ScrollToEnd(int expectedRows, long long expectedSum)
    {
        while (Grid().canFetchMore({}))
            Grid().fetchMore({});
        ASSERT_EQ(Grid().rowCount(), expectedRows);
        long long sum = 0;
        for (int row = 0; row < Grid().rowCount(); ++row)
            sum += Grid().index(row, 0).data().toLongLong();
        EXPECT_EQ(sum, expectedSum);
    }
    void EditName(int row, const QString& name)
    {
        for (int column = 0; column < Grid().columnCount(); ++column)
            if (Grid()
                    .headerData(column, Qt::Horizontal)
                    .toString()
                    .compare("name", Qt::CaseInsensitive) == 0) {
                ASSERT_TRUE(Grid().setData(Grid().index(row, column), name, Qt::EditRole));
                return;
            }
        FAIL() << "no name column";
    }

    // A query any session runs alike, whatever it set before.
    AnsiString OneRowQuery() const
    {
        return Server() == stype::Firebird ? "SELECT 1 FROM RDB$DATABASE" : "SELECT 1";
    }

    std::unique_ptr<T_ChildTables> window;
    const long long allIds = 1LL * TotalRows * (TotalRows + 1) / 2;
};

} // namespace

TEST_P(T_ChildTablesPagingTest, TheGridKeepsPagingWhileOtherStatementsRun)
{
    window->actRefreshTables->trigger();
    ASSERT_TRUE(Select(*window, "t_big"));
    ASSERT_GT(Grid().rowCount(), 0);
    ASSERT_LT(RowsHeld(), TotalRows);
    OthersRun();
    ScrollOn();
    // An Apply commits a transaction of its own on the same connection.
    EditName(0, "edited");
    window->actApplyUpdates->trigger();
    ASSERT_FALSE(window->DataQuery->UpdatesPending());
    ScrollOn();
    OthersRun();
    ScrollOn();
    ScrollToEnd(TotalRows, allIds);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    EXPECT_EQ(OtherRows("SELECT COUNT(*) FROM " + N("t_big") + " WHERE name = 'edited'"),
              (std::vector<AnsiString>{"1"}));
    EXPECT_EQ(OtherRows("SELECT code FROM " + N("t_parent") + " WHERE id = 1"),
              (std::vector<AnsiString>{"12"}));
}

TEST_P(T_ChildTablesPagingTest, InsideTheUsersTransactionTheGridShowsItsRowsAndKeepsPaging)
{
    connection->GetConnection()->StartTransaction();
    Exec("INSERT INTO " + N("t_big") + " (id, name) VALUES (" + std::to_string(TotalRows + 1) +
         ", 'mine')");
    window->actRefreshTables->trigger();
    ASSERT_TRUE(Select(*window, "t_big"));
    ASSERT_LT(RowsHeld(), TotalRows);
    OthersRun();
    ScrollOn();
    OthersRun();
    ScrollOn();
    EXPECT_TRUE(connection->GetConnection()->InTransaction());
    ScrollToEnd(TotalRows + 1, allIds + TotalRows + 1);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    EXPECT_EQ(RowsElsewhere("SELECT COUNT(*) FROM " + N("t_big")),
              (std::vector<AnsiString>{std::to_string(TotalRows)}))
        << "nothing is committed";
    connection->GetConnection()->Rollback();
}

// The user's session ended by an administrator while the grid pages: the statement that meets
// the loss reports it, and the one after runs on a new session, whichever path meets it first.
// PostgreSQL replaces a session it finds ended while idle outside a transaction before the next
// call (once the end has reached the client), and then the statement simply runs.
TEST_P(T_ChildTablesPagingTest, AfterALostSessionTheNextStatementReconnects)
{
    const auto editorQuery = [&] {
        try {
            Rows(OneRowQuery());
        } catch (const std::exception& e) {
            errors.push_back(e.what());
        }
    };
    const bool mayBeReplaced = Server() == stype::PostgreSQL;
    const std::vector<std::pair<const char*, std::function<void()>>> firstMeetings = {
        // The rows the client holds already may be read before the loss is met.
        {"the grid scrolled",
         [&] {
             while (Grid().canFetchMore({}))
                 Grid().fetchMore({});
             editorQuery();
         }},
        {"the tables list refreshed", [&] { window->actRefreshTables->trigger(); }},
        {"an editor query", editorQuery},
    };
    for (const auto& [path, meet] : firstMeetings) {
        SCOPED_TRACE(path);
        window->actRefreshTables->trigger();
        ASSERT_TRUE(Select(*window, "t_child"));
        // Asked before the grid streams: a statement now would read the rest first.
        const AnsiString id = SessionId();
        ASSERT_TRUE(Select(*window, "t_big"));
        ASSERT_TRUE(Grid().canFetchMore({}));
        errors.clear();
        KillSession(id, TKill::Alone);
        meet();
        ASSERT_LE(errors.size(), 1u) << ::testing::PrintToString(errors);
        // Another statement reads the grid's rest first: the loss met there is told in the grid,
        // and the statement itself runs on a new session.
        const bool toldInTheGrid = RowsHoldTheSession() && std::string(path) != "the grid scrolled";
        EXPECT_TRUE(errors.size() == 1 || mayBeReplaced || toldInTheGrid)
            << "the loss was not reported";
        errors.clear();
        EXPECT_EQ(Rows(OneRowQuery()), (std::vector<AnsiString>{"1"}));
        // The fixture chose its MariaDB database by USE, which a new session forgets.
        if (Server() == stype::MySQL)
            Exec("USE " + prefix);
        window->actRefreshTables->trigger();
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    }
}

// Ctrl+End goes to the table's last row, not to the last row paged in so far.
TEST_P(T_ChildTablesPagingTest, CtrlEndGoesToTheTablesLastRow)
{
    window->show();
    window->actRefreshTables->trigger();
    ASSERT_TRUE(Select(*window, "t_big"));
    ASSERT_LT(Grid().rowCount(), TotalRows);
    QTableView* grid = window->ui->DBGrid;
    grid->setFocus();
    grid->setCurrentIndex(Grid().index(0, 0));
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    ASSERT_EQ(Grid().rowCount(), TotalRows);
    EXPECT_EQ(grid->currentIndex().row(), TotalRows - 1);
    EXPECT_FALSE(Grid().canFetchMore({}));
    ScrollToEnd(TotalRows, allIds);
}

INSTANTIATE_TEST_SUITE_P(Servers, T_ChildTablesPagingTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
