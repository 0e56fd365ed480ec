// The SQL editor's result grid and the tables window's data grid open on one connection: the
// editor's result streams on the user's session, and a statement of the tables window (its
// catalog reads, its paging) first reads the rest of it into the editor's grid; the tables
// window's rows stream on the same session, and the editor's statements first read their rest.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "TablesServerFixture.h"
#include "browser/T_ChildTables.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TSynEdit.h"
#include "core/settings/TPreferences.h"
#include "editor/T_ChildSQL.h"
#include "ui_T_ChildTables.h"

namespace
{

constexpr int TotalRows = 20000;

class EditorGridPagingTest : public TablesServerFixture
{
  protected:
    void SetUp() override
    {
        TablesServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TPreferences::Instance()->UserFolder = files.path().toStdString() + "/";
        Exec("CREATE TABLE t_big (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40) NOT NULL)");
        FillNumbered("t_big", TotalRows, 20);
        tables.reset(OpenWindow());
        tables->Prompt = std::make_shared<TScriptedPrompt>();
        prompt = std::make_shared<TScriptedPrompt>();
        editor.reset(T_ChildWin::Create<T_ChildSQL>(nullptr, &statusBarField, prompt));
    }
    void TearDown() override
    {
        editor.reset();
        tables.reset();
        TPreferences::Instance()->UserFolder = TPreferences::DefaultUserFolder();
        TablesServerFixture::TearDown();
    }

    // Runs the text from the editor as Ctrl+E does with the text selected.
    void Run(const AnsiString& text)
    {
        editor->Editor->setText(QString::fromStdString(text));
        editor->Editor->selectAll();
        editor->actExecute->trigger();
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    QAbstractItemModel& EditorGrid() { return *editor->GridModel; }
    QAbstractItemModel& TablesGrid() { return *tables->ui->DBGrid->model(); }
    static void ScrollOn(QAbstractItemModel& grid)
    {
        const int before = grid.rowCount();
        ASSERT_TRUE(grid.canFetchMore({})) << grid.rowCount() << " rows";
        grid.fetchMore({});
        EXPECT_GT(grid.rowCount(), before);
        EXPECT_LT(grid.rowCount(), TotalRows) << "the rows come in pages";
    }
    // The ids of the grid, read to its end: each of the table's once, in order.
    void ExpectEveryId(QAbstractItemModel& grid)
    {
        while (grid.canFetchMore({}))
            grid.fetchMore({});
        ASSERT_EQ(grid.rowCount(), TotalRows);
        for (int row = 0; row < grid.rowCount(); ++row)
            if (grid.index(row, 0).data().toInt() != row + 1)
                FAIL() << "row " << row << " shows "
                       << grid.index(row, 0).data().toString().toStdString();
    }

    QTemporaryDir files;
    std::unique_ptr<T_ChildTables> tables;
    std::unique_ptr<T_ChildSQL> editor;
    std::shared_ptr<TScriptedPrompt> prompt;
};

} // namespace

TEST_P(EditorGridPagingTest, TheEditorsResultStaysWholeWhileTheTablesWindowReadsAndPages)
{
    Run("-- every row\nselect id, name from " + N("t_big") + " order by id");
    ASSERT_GT(EditorGrid().rowCount(), 0);
    ASSERT_LT(EditorGrid().rowCount(), TotalRows);
    tables->actRefreshTables->trigger();
    ASSERT_TRUE(Select(*tables, "t_big"));
    ScrollOn(TablesGrid());
    ExpectEveryId(EditorGrid());
    Run("-- every row again\nselect id, name from " + N("t_big") + " order by id");
    // The tables window's rows hold the session as the editor's do, but a table's rows can be
    // read again: their read was stopped for the editor's statement, not read to its end, and
    // scrolling on reads them again from there (every id once, in order, below).
    EXPECT_LT(TablesGrid().rowCount(), TotalRows) << "not read whole for the editor's statement";
    EXPECT_TRUE(TablesGrid().canFetchMore({}));
    tables->actRefreshTables->trigger();
    if (Server() == stype::Firebird)
        ScrollOn(TablesGrid());
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + N("t_child")), (std::vector<AnsiString>{"3"}));
    // Firebird's cursors leave the session free: its rows page in as before.
    if (Server() != stype::Firebird) {
        EXPECT_EQ(EditorGrid().rowCount(), TotalRows)
            << "read whole before the tables window's reads";
    }
    ExpectEveryId(EditorGrid());
    ExpectEveryId(TablesGrid());
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    EXPECT_TRUE(prompt->Asked.empty());
}

// A query that changes data is asked about as the statement it holds is, and runs once: Cancel
// rolls it back, OK commits it.
TEST_P(EditorGridPagingTest, AQueryThatChangesDataRunsOnce)
{
    if (Server() != stype::PostgreSQL)
        GTEST_SKIP() << "its queries cannot change data";
    const AnsiString added = "with added as (insert into t_big (id, name) values (-1, 'added') "
                             "returning id) select id from added";
    const AnsiString negative = "SELECT id FROM " + N("t_big") + " WHERE id < 0 ORDER BY id";
    prompt->Answers = {false};
    Run(added);
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].Text, "1 row will be affected.\nDo you accept?");
    EXPECT_EQ(OtherRows(negative), std::vector<AnsiString>{});
    prompt->Answers = {true};
    Run(added);
    prompt->Answers = {true};
    Run("insert into t_big (id, name) values (-2, 'returned') returning id");
    EXPECT_EQ(OtherRows(negative), (std::vector<AnsiString>{"-2", "-1"}));
}

// Every result is read on the user's own session: a result left half read for the next
// statement of the same window is read away there, and no other session reads either.
TEST_P(EditorGridPagingTest, EveryResultIsReadOnTheUsersSession)
{
    if (Server() == stype::Firebird)
        GTEST_SKIP() << "its cursors are tested with the client library";
    // The window connection's sessions, told apart from other tests' by what they share: on
    // PostgreSQL the application name (a result's session takes the user's settings), on
    // MariaDB the fixture's database.
    AnsiString count;
    if (Server() == stype::PostgreSQL) {
        const AnsiString tag = "qdb_abandoned_" + SessionId();
        Exec("SET application_name = '" + tag + "'");
        count = "SELECT COUNT(*) FROM pg_catalog.pg_stat_activity WHERE application_name = '" +
                tag + "'";
    } else {
        count = "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '" +
                Rows("SELECT DATABASE()").at(0) + "'";
    }
    const auto sessions = [&] { return std::stoi(OtherRows(count).at(0)); };
    const int before = sessions();
    Run("select id as first_run from " + N("t_big") + " order by id");
    ASSERT_TRUE(EditorGrid().canFetchMore({}));
    EXPECT_EQ(sessions(), before);
    Run("select id as second_run from " + N("t_big") + " order by id");
    ASSERT_TRUE(EditorGrid().canFetchMore({}));
    EXPECT_EQ(sessions(), before);
    ExpectEveryId(EditorGrid());
    EXPECT_EQ(sessions(), before);
}

INSTANTIATE_TEST_SUITE_P(Servers, EditorGridPagingTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
