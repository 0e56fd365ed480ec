// Running statements from the SQL editor window against the real servers, as a user does it:
// type, place the caret, press Ctrl+E, answer the questions.
#include <QFile>
#include <QTableView>

#include "SQLEditorWindowFixture.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TStatementRules.h"
#include "childwin/TStatementText.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/settings/TPreferences.h"
#include "core/text/DateTimeNumbers.h"
#include "core/text/TextRoutines.h"
#include "editor/THistoryFile.h"
#include "editor/T_ParamsPanel.h"
#include "support/RegisterConnection.h"
#include "support/TSmallDisk.h"
#include "support/TestServers.h"
#include "ui_T_ChildSQL.h"

namespace
{

// One server the suite runs against. The name ends the table names and the test names, kind picks
// the client and the test server, and the two types go into the connection that RegisterConnection
// records.
struct Server {
    const char* name;
    TClientKind kind;
    ConnectionType connectionType;
    ServerType serverType;
};

// Each test runs once per Server. Beside the window's connection, the fixture keeps checker, a
// second session on the same server that prepares tables and reads what was committed.
class SQLEditorRunTest : public SQLEditorWindowFixture, public ::testing::WithParamInterface<Server>
{
  protected:
    // MySQL-kind tests use the MariaDB server. Every other kind that is not PostgreSQL asks for a
    // Firebird database named "qed_" plus the test's name.
    std::optional<TConnectParams> Params(const std::string& test) const
    {
        switch (GetParam().kind) {
        case TClientKind::PostgreSQL:
            return TestServers::PostgreSQL();
        case TClientKind::MySQL:
            return TestServers::MariaDB();
        default:
            return TestServers::NewFirebirdDatabase("qed_" + test);
        }
    }

    // Connects the window's connection and a second one that checks what the server holds.
    void Connect(const TConnectParams& params)
    {
        // The window's connection is registered first, so OpenWindow later finds it; checker opens
        // on the same parameters as a separate session.
        RegisterConnection(GetParam().kind, params,
                           {GetParam().connectionType, GetParam().serverType, params.Server,
                            params.User, params.Database});
        checker = std::make_unique<TCustomConnection>(GetParam().kind, params);
        checker->Open();
    }

    // The drop may fail because the table may not exist yet; afterwards the table holds exactly
    // the row (1, 'one').
    void Setup(const AnsiString& table)
    {
        Check("drop table " + table, true);
        Check("create table " + table + " (id integer, name varchar(20))");
        Check("insert into " + table + " values (1, 'one')");
    }

    // Each statement ends committed on success or rolled back on failure, so checker keeps no
    // transaction open between calls. The error is rethrown unless mayFail is set.
    void Check(const AnsiString& sql, bool mayFail = false)
    {
        try {
            checker->Client().Execute(sql);
            if (checker->Client().InTransaction())
                checker->Client().Commit();
        } catch (const std::exception&) {
            if (checker->Client().InTransaction())
                checker->Client().Rollback();
            if (!mayFail)
                throw;
        }
    }

    // Rows of the table as committed on the server; -1 when the table does not exist.
    long long Count(const AnsiString& table)
    {
        // The argument is pasted after "from", so callers can also pass a where clause, as in
        // Count(typed + " where id = 2 ..."). Any failure, such as a missing table or a bad
        // condition, returns -1.
        try {
            auto cursor = checker->Client().Open("select count(*) from " + table);
            std::vector<TCellRef> row(1);
            cursor->Fetch(row);
            // The single cell comes back as text of Size bytes and is parsed as a number.
            const long long count = std::stoll(std::string(row[0].Data, row[0].Size));
            // The cursor is released before the transaction it read in is committed.
            cursor.reset();
            if (checker->Client().InTransaction())
                checker->Client().Commit();
            return count;
        } catch (const std::exception&) {
            if (checker->Client().InTransaction())
                checker->Client().Rollback();
            return -1;
        }
    }

    // The window's own session; tests start, commit and roll back its transaction through it and
    // check whether one is open.
    IBaseConnection& WindowConnection() { return *window->Connection->Connection; }
    // Test "sel" on server "pg" gives t_ed_sel_pg, so neither tests nor servers share a table.
    AnsiString Table(const char* test) const
    {
        return AnsiString("t_ed_") + test + "_" + GetParam().name;
    }

    std::unique_ptr<TCustomConnection> checker;
};

// Declares params and table in the test's scope and sets things up in order: server parameters,
// the checker session, the table with its one row, and the window last so it opens with the
// connection registered. The caller's semicolon ends the last call.
#define CONNECT(test)                                                                              \
    QDB_NEED(params, Params(test));                                                                \
    Connect(params);                                                                               \
    const AnsiString table = Table(test);                                                          \
    Setup(table);                                                                                  \
    OpenWindow()

} // namespace

TEST_P(SQLEditorRunTest, SelectFillsTheGrid)
{
    CONNECT("sel");
    // Committed through checker, so the window's query sees two rows.
    Check("insert into " + table + " values (2, 'two')");
    // The comment line ahead of the select is part of the text that runs.
    Type(QString::fromStdString("-- the rows\nselect id, name from " + table + " order by id"));
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    const TDataSetTableModel* grid = window->GridModel;
    ASSERT_EQ(grid->rowCount(), 2);
    ASSERT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(grid->index(1, 1).data().toString(), "two");
    // Lowercased because servers return unquoted column names in different case.
    EXPECT_EQ(grid->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().toLower(), "id");
    EXPECT_TRUE(prompt->Asked.empty());
    // rfind from position 0 matches only at the start, so this checks that Panel(3) begins with
    // "Time: ".
    EXPECT_EQ(Panel(3).rfind("Time: ", 0), 0u) << Panel(3);
    // For Firebird the expression is false whatever the state, so only PostgreSQL and MySQL must
    // have no open transaction after a select.
    EXPECT_FALSE(WindowConnection().InTransaction() && GetParam().kind != TClientKind::Firebird);
}

TEST_P(SQLEditorRunTest, TypingOverTheWholeTextRunsTheNewStatement)
{
    CONNECT("retype");
    Type(QString::fromStdString("select id from " + table));
    PressExecute();
    ASSERT_EQ(window->GridModel->columnCount(), 1);
    // Select all followed by typing replaces the whole text; the column counts of 3 and then 2
    // show each run used the new text.
    PressSelectAll();
    Type(QString::fromStdString("select name, id, name from " + table));
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(window->GridModel->columnCount(), 3);
    PressSelectAll();
    Type(QString::fromStdString("select id, name from " + table));
    QTest::keyClick(window->Editor, Qt::Key_F5);
    EXPECT_EQ(window->GridModel->columnCount(), 2) << "F5 runs it too";
}

// A run writes its tab's file while the statement runs: on a full disk the statement still runs,
// the window says why the tab was not saved and leaves the file as it was, and the text stays
// marked changed, so the next run saves it once there is room again.
TEST_P(SQLEditorRunTest, ARunOnAFullDiskSaysWhyItsTabWasNotSavedAndSavesItLater)
{
    TSmallDisk disk(256);
    QDB_NEED_SMALL_DISK(disk);
    // Tab files and history.txt are written under the user folder, so both land on the small disk.
    TPreferences::Instance()->UserFolder = disk.Path().toStdString() + "/";
    CONNECT("fulldisk");
    const QString file = QString::fromStdString(window->TabFile(0).Path);
    // An absent or unreadable file reads as "<missing>", which differs from any statement text.
    const auto onDisk = [&] {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray("<missing>");
    };
    PutText(QString::fromStdString("select name from " + table), 1);
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    const QByteArray before = onDisk();
    // The first run, with room on the disk, saved the editor text as UTF-8.
    EXPECT_EQ(before, window->Editor->text().toUtf8());

    // A 9000-character comment makes the changed text far longer than the saved one.
    const QString changed =
        QString::fromStdString("select id, name from " + table + "\n-- ") + QString(9000, 'y');
    PutText(changed, 1);
    disk.Fill();
    PressExecute();
    EXPECT_EQ(window->GridModel->columnCount(), 2) << "the statement ran";
    const AnsiString folder = disk.Path().toStdString();
    const AnsiString noSpace = "\": No space left on device. The file on disk was left as it was.";
    // Both writes of the run fail, the tab's file first and the history second, each message
    // naming its path.
    EXPECT_EQ(errors,
              (std::vector<AnsiString>{"Cannot save \"" + file.toStdString() + noSpace,
                                       "Cannot save \"" + folder + "/history.txt" + noSpace}));
    EXPECT_EQ(onDisk(), before);

    disk.Free();
    PressExecute();
    // No new error came, and the changed text is saved now, so it had stayed marked as changed.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(onDisk(), changed.toUtf8());
}

TEST_P(SQLEditorRunTest, InsertAsksAndCancelLeavesTheRowAbsent)
{
    CONNECT("ins");
    Type(QString::fromStdString("insert into " + table + " values (2, 'two')"));
    // The only question is about the row count, and false answers Cancel.
    prompt->Answers = {false};
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].Text, "1 row will be affected.\nDo you accept?");
    EXPECT_EQ(prompt->Asked[0].Caption, "Question");
    EXPECT_EQ(prompt->Asked[0].Buttons, IUserPrompt::TButtons::OkCancel);
    // Cancel rolls back the inserted row, so checker still counts only the row from Setup.
    EXPECT_EQ(Panel(0), "No rows were affected. Transaction cancelled.");
    EXPECT_EQ(Count(table), 1);

    prompt->Answers = {true};
    PressExecute();
    // The question reads "1 row" while the result message reads "row(s)".
    EXPECT_EQ(Panel(0), "1 row(s) were affected.");
    EXPECT_EQ(Count(table), 2);
    EXPECT_FALSE(WindowConnection().InTransaction());
}

// A query that changes data (a with-statement one of whose parts inserts, updates or deletes) is
// asked about as the statement it holds is: Cancel rolls it back, OK commits it.
TEST_P(SQLEditorRunTest, AQueryThatChangesDataIsAskedAboutLikeTheStatementItHolds)
{
    // Only PostgreSQL's with-queries can change data, so the other servers skip this test.
    if (GetParam().kind != TClientKind::PostgreSQL)
        GTEST_SKIP() << "its queries cannot change data";
    CONNECT("cte");
    Check("insert into " + table + " values (2, 'two')");
    struct TCase {
        AnsiString Query;
        const char* Question;
        AnsiString After; // the rows once committed
    };
    // Each After holds the rows once that case and all earlier ones are committed; for example,
    // the third case deletes 500 from "1 changed,2 two,500 new". The last case puts the delete in
    // the main statement, with the with-part only selecting.
    const TCase cases[] = {
        {"with x as (insert into " + table + " values (500, 'new') returning id) select * from x",
         "1 row will be affected.\nDo you accept?", "1 one,2 two,500 new"},
        {"with x as materialized (update " + table +
             " set name = 'changed' where id = 1 returning id) select id from x",
         "1 row will be affected.\nDo you accept?", "1 changed,2 two,500 new"},
        {"with x as (delete from " + table + " where id = 500 returning *) select * from x",
         "1 row will be affected.\nDo you accept?", "1 changed,2 two"},
        {"with x as (select 2 as id) delete from " + table + " where id in (select id from x)",
         "1 row will be affected.\nDo you accept?", "1 changed"},
    };
    // Lists the committed rows as "id name" joined by commas, for example "1 one,2 two".
    const auto rows = [&] {
        AnsiString shown;
        const auto cursor =
            checker->Client().Open("select id, name from " + table + " order by id");
        std::vector<TCellRef> row;
        while (cursor->Fetch(row))
            shown += (shown.empty() ? "" : ",") + AnsiString(row[0].Data, row[0].Size) + " " +
                     AnsiString(row[1].Data, row[1].Size);
        return shown;
    };
    AnsiString before = rows();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Query);
        // Each case runs declined first, which leaves the rows as before, and then accepted, which
        // leaves After.
        for (const bool accept : {false, true}) {
            prompt->Asked.clear();
            prompt->Answers = {accept};
            PutText(QString::fromStdString(c.Query), 1);
            PressExecute();
            ASSERT_TRUE(errors.empty()) << errors.front();
            ASSERT_EQ(prompt->Asked.size(), 1u);
            EXPECT_EQ(prompt->Asked[0].Text, c.Question);
            EXPECT_EQ(Panel(0), accept
                                    ? AnsiString("1 row(s) were affected.")
                                    : AnsiString("No rows were affected. Transaction cancelled."));
            EXPECT_EQ(rows(), accept ? c.After : before);
            EXPECT_FALSE(WindowConnection().InTransaction());
        }
        // The accepted rows are the starting point of the next case.
        before = c.After;
    }
}

TEST_P(SQLEditorRunTest, DropAsksFirstAndCommits)
{
    CONNECT("drop");
    // The extra blanks show that the question quotes the statement with single spaces between its
    // words.
    Type(QString::fromStdString("drop   table " + table));
    prompt->Answers = {false};
    PressExecute();
    // The first run meets its only question with No, so the table keeps its row.
    EXPECT_EQ(Count(table), 1) << "No runs nothing";
    prompt->Answers = {true};
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    // Asked keeps the questions of both runs; the DDL question offers Yes and No rather than OK
    // and Cancel.
    ASSERT_EQ(prompt->Asked.size(), 2u);
    EXPECT_EQ(prompt->Asked[1].Text,
              "Do you accept the given query\n\n\"drop table " + table + "\"?");
    EXPECT_EQ(prompt->Asked[1].Buttons, IUserPrompt::TButtons::YesNo);
    EXPECT_EQ(Panel(0), "");
    EXPECT_EQ(Count(table), -1);
}

TEST_P(SQLEditorRunTest, AStatementInsideTheUsersTransactionStaysUncommitted)
{
    CONNECT("usertx");
    // The test opens the transaction itself, so the run neither asks about rows nor commits; the
    // rollback at the end undoes the update.
    WindowConnection().StartTransaction();
    Type(QString::fromStdString("update " + table + " set name = 'changed'"));
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(prompt->Asked.empty());
    EXPECT_EQ(Panel(0), "1 row(s) were affected.");
    EXPECT_TRUE(WindowConnection().InTransaction());
    WindowConnection().Rollback();
}

TEST_P(SQLEditorRunTest, AFailingStatementRollsBackItsOwnTransactionAndShowsTheMessage)
{
    CONNECT("fail");
    Type(QString::fromStdString("insert into " + table + "_missing values (1)"));
    PressExecute();
    ASSERT_EQ(errors.size(), 1u);
    // The message is compared lowercased because servers may change the case of the name.
    EXPECT_NE(LowerCase(errors[0]).find(table + "_missing"), AnsiString::npos) << errors[0];
    EXPECT_TRUE(prompt->Asked.empty());
    // The run's own transaction is rolled back, and the row panel stays empty.
    EXPECT_FALSE(WindowConnection().InTransaction());
    EXPECT_EQ(Panel(0), "");
}

TEST_P(SQLEditorRunTest, MultiStatementRunCountsAndRuns)
{
    CONNECT("multi");
    // Three inserts, the second line starting with a tab, then "end", which is not counted as a
    // statement, so the count question says 3. The second question sums the rows of all three.
    Type(QString::fromStdString("insert into " + table + " values (2, 'a');\n\tinsert into " +
                                table + " values (3, 'b');\ninsert into " + table +
                                " values (4, 'c');\nend"));
    window->Editor->selectAll();
    prompt->Answers = {true, true};
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(prompt->Asked.size(), 2u);
    EXPECT_EQ(prompt->Asked[0].Text, "3 queries will be proceeded.\nDo you accept?");
    EXPECT_EQ(prompt->Asked[1].Text, "3 rows will be affected.\nDo you accept?");
    EXPECT_EQ(Count(table), 4);
}

TEST_P(SQLEditorRunTest, AFailedMultiStatementRunKeepsTheEarlierWorkOfTheUsersTransaction)
{
    CONNECT("savept");
    // Row 2 goes in inside the user's transaction before the script fails.
    WindowConnection().StartTransaction();
    Type(QString::fromStdString("insert into " + table + " values (2, 'kept')"));
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    window->Editor->setText(QString::fromStdString("insert into " + table +
                                                   " values (3, 'x');\ninsert into " + table +
                                                   "_missing values (1);\n"));
    window->Editor->selectAll();
    // The only answer accepts the count question; the second statement fails on the missing table
    // before any row question comes.
    prompt->Answers = {true};
    PressExecute();
    ASSERT_EQ(errors.size(), 1u);
    // The error shown is the server's own and mentions no savepoint.
    EXPECT_EQ(errors[0].find("savepoint"), AnsiString::npos) << errors[0];
    ASSERT_TRUE(WindowConnection().InTransaction());
    WindowConnection().Commit();
    // After the commit the table holds the Setup row and row 2; row 3 of the failed script is
    // gone.
    EXPECT_EQ(Count(table), 2) << "the earlier row stays, the run's own row went";
}

TEST_P(SQLEditorRunTest, AFailingStatementInTheUsersTransactionKeepsItsEarlierRows)
{
    CONNECT("keep");
    WindowConnection().StartTransaction();
    Type(QString::fromStdString("insert into " + table + " values (2, 'kept')"));
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    PutText(QString::fromStdString("insert into " + table + "_missing values (1)"), 1);
    PressExecute();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].find("savepoint"), AnsiString::npos) << errors[0];
    EXPECT_TRUE(prompt->Asked.empty());
    ASSERT_TRUE(WindowConnection().InTransaction()) << "the user's transaction stays open";
    // Checker sees only committed rows, so it still counts just the one from Setup.
    EXPECT_EQ(Count(table), 1) << "nothing is committed before the user commits";
    WindowConnection().Commit();
    EXPECT_EQ(Count(table), 2) << "the user's row survives the failed statement";
}

// A query that fails inside the user's transaction, when it opens or in a page read later as
// the grid scrolls, leaves the transaction and its earlier work usable.
TEST_P(SQLEditorRunTest, AFailingQueryInTheUsersTransactionKeepsItsEarlierRows)
{
    CONNECT("qfail");
    WindowConnection().StartTransaction();
    Type(QString::fromStdString("insert into " + table + " values (2, 'kept')"));
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();

    struct TFailingQuery {
        AnsiString Text;
        bool FailsWhileScrolling;
    };
    std::vector<TFailingQuery> queries = {
        {"select * from " + table + "_missing", false},
        {"with w as (select id from " + table + "_missing) select * from w", false}};
    if (GetParam().kind == TClientKind::PostgreSQL)
        queries.push_back({"select 10 / (g - 1500) from generate_series(1, 3000) as s(g)", true});
    for (const TFailingQuery& query : queries) {
        SCOPED_TRACE(query.Text);
        // Each query starts with no errors, so exactly one must come from it.
        errors.clear();
        PutText(QString::fromStdString(query.Text), 1);
        PressExecute();
        // This query opens without error; Ctrl+End in the grid makes the window read the further
        // pages.
        if (query.FailsWhileScrolling) {
            ASSERT_TRUE(errors.empty()) << errors.front();
            QTableView* grid = window->ui->DBGrid;
            grid->setFocus();
            grid->setCurrentIndex(window->GridModel->index(0, 0));
            QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].find("savepoint"), AnsiString::npos) << errors[0];
        ASSERT_TRUE(WindowConnection().InTransaction()) << "the user's transaction stays open";
    }
    errors.clear();
    PutText(QString::fromStdString("select count(*) from " + table), 1);
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    // count(*) inside the open transaction sees the Setup row and row 2.
    EXPECT_EQ(window->GridModel->index(0, 0).data().toString(), "2")
        << "the transaction still runs statements and sees its own row";
    WindowConnection().Commit();
    EXPECT_EQ(Count(table), 2) << "the user's row survives the failed queries";
}

TEST_P(SQLEditorRunTest, CtrlEndInTheGridReadsTheResultToItsLastRow)
{
    CONNECT("end");
    // Ids 2 to 50 join the Setup row, making 50 rows in all.
    for (int id = 2; id <= 50; ++id)
        Check("insert into " + table + " values (" + std::to_string(id) + ", 'n')");
    // The table cross-joined with itself gives 50 × 50 = 2500 rows.
    Type(QString::fromStdString("select a.id, b.id from " + table + " a, " + table + " b"));
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_LT(window->GridModel->rowCount(), 2500) << "the grid starts with the first rows only";

    QTableView* grid = window->ui->DBGrid;
    grid->setFocus();
    grid->setCurrentIndex(window->GridModel->index(0, 0));
    // Ctrl+End reads every remaining row and moves to the last one, index 2499 counted from 0.
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(window->GridModel->rowCount(), 2500);
    EXPECT_EQ(grid->currentIndex().row(), 2499);
}

// The server's message is shown word for word, a "line N" in it too (a value's, or the line of
// the statement the server counts), and the caret goes to the place the server names.
TEST_P(SQLEditorRunTest, AnErrorIsShownAsTheServerToldItWithTheCaretWhereItSays)
{
    CONNECT("errline");
    // The statement starts on editor line 3; its own line 3 holds the fault.
    const bool pg = GetParam().kind == TClientKind::PostgreSQL;
    const AnsiString wrong = pg ? "from \"line 9\" x" : "frm " + table + " x y z";
    PutText(QString::fromStdString("select 1;\n\nselect id,\n  name\n  " + wrong + "\n"), 4);
    PressExecute();
    ASSERT_EQ(errors.size(), 1u);
    const AnsiString told = pg                                      ? "\"line 9\""
                            : GetParam().kind == TClientKind::MySQL ? "at line 3"
                                                                    : "line 3";
    EXPECT_NE(errors[0].find(told), AnsiString::npos) << errors[0];
    // The message is shown as the server sent it, not rewritten to the editor's line number.
    EXPECT_EQ(LowerCase(errors[0]).find("line 5"), AnsiString::npos) << errors[0];
    EXPECT_EQ(window->ErrorLine(), 5) << errors[0];
    int line = 0;
    int index = 0;
    window->Editor->getCursorPosition(&line, &index);
    // getCursorPosition counts from 0, hence the +1.
    EXPECT_EQ(line + 1, 5) << "the caret is on the line the server named";

    // A value that reads "line 5" in the message of a unique key's violation.
    Check("create unique index " + table + "_u on " + table + " (name)");
    Check("insert into " + table + " values (2, 'line 5')");
    errors.clear();
    prompt->Answers = {true};
    PutText(
        QString::fromStdString("select 1;\n\ninsert into " + table + "\n  values (3, 'line 5')\n"),
        3);
    PressExecute();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("line 5"), AnsiString::npos) << errors[0];
    EXPECT_EQ(errors[0].find("line 7"), AnsiString::npos) << errors[0];
}

namespace
{

// A text run in a tab whose file has the given line ends, and the rows (id, v, w) it leaves,
// "error" added when the server refused it, or the grid's rows after a query.
struct TSentCase {
    const char* Text;
    const char* LineEnd;
    const char* Servers; // "pmf": PostgreSQL, MariaDB, Firebird
    const char* Left;
};

// In the guarded cases the comment ends at the line break. If the break were lost, the where
// clause would be commented out and the delete would empty the table; "2|0|0 3|0|0" shows only id
// 1 went.
const TSentCase SentCases[] = {
    {"delete from T -- guard\nwhere id = 1", "\n", "pmf", "2|0|0 3|0|0"},
    {"delete from T -- guard\rwhere id = 1", "\r", "pmf", "2|0|0 3|0|0"},
    {"delete from T -- guard\r\nwhere id = 1", "\r\n", "pmf", "2|0|0 3|0|0"},
    {"delete from T # guard\nwhere id = 1", "\n", "m", "2|0|0 3|0|0"},
    {"delete from T # guard\rwhere id = 1", "\r", "m", "2|0|0 3|0|0"},
    {"delete from T # guard\r\nwhere id = 1", "\r\n", "m", "2|0|0 3|0|0"},
    // A lone CR in a tab of LF lines.
    {"update T set v = 4 -- guard\rwhere id = 2\n", "\n", "pmf", "1|0|0 2|4|0 3|0|0"},
    {"select id from T -- guard\rwhere id = 3 order by id", "\r", "pmf", "rows 3"},
    // "--" before DEL starts a comment on MariaDB as a blank does everywhere.
    {"update T set v = 7--\x7f\n, w = 8 where id = 1", "\n", "pm", "1|7|8 2|0|0 3|0|0"},
    // Names that are keywords elsewhere: MariaDB's aliases keep their case.
    {"update T end set end.v = 5 where end.id = 2", "\n", "m", "1|0|0 2|5|0 3|0|0"},
    {"update (select 3 a) full join T on T.id = full.a set T.w = 6", "\n", "m",
     "1|0|0 2|0|0 3|0|6"},
    {"select end.id from T end where end.id = 2", "\n", "m", "rows 2"},
    // Control bytes the servers refuse stay refused; VT is a blank to MariaDB.
    {"update T set v = 9\x01 where id = 3", "\n", "pm", "1|0|0 2|0|0 3|0|0 error"},
    {"update T set\x1fv = 9 where id = 3", "\n", "pm", "1|0|0 2|0|0 3|0|0 error"},
    {"update T set v = 2\vwhere id = 1", "\n", "m", "1|2|0 2|0|0 3|0|0"},
};

AnsiString Replaced(AnsiString text, const AnsiString& table)
{
    // Every capital T is the table placeholder, and the search resumes past the inserted name so
    // its own letters are not searched again. For example, "delete from T" with t_ed_sent_pgr
    // becomes "delete from t_ed_sent_pgr".
    for (std::size_t at = text.find('T'); at != AnsiString::npos; at = text.find('T', at))
        text.replace(at, 1, table), at += table.size();
    return text;
}

} // namespace

// Each text runs as the user typed it and after Format, selected and run with Ctrl+E: the rows
// it changes, read back on a second session, and the rows it returns are the same, and the
// ones the text means where the editor shows its lines.
TEST_P(SQLEditorRunTest, TextsChangeAndReturnTheSameRowsAsTypedAndFormatted)
{
    CONNECT("sent");
    // The letter matches the Servers strings of SentCases.
    const char server = GetParam().kind == TClientKind::PostgreSQL ? 'p'
                        : GetParam().kind == TClientKind::MySQL    ? 'm'
                                                                   : 'f';
    // The cases work on their own table, named with an "r" suffix and holding id, v and w.
    const AnsiString rows = table + "r";
    Check("drop table " + rows, true);
    Check("create table " + rows + " (id integer, v integer, w integer)");
    // Reads the rows on checker as "id|v|w" joined by blanks, for example "1|0|0 2|0|0", or
    // returns "error" when errors holds anything.
    const auto left = [&] {
        if (!errors.empty())
            return AnsiString("error");
        AnsiString shown;
        auto cursor = checker->Client().Open("select id, v, w from " + rows + " order by id");
        for (std::vector<TCellRef> row(3); cursor->Fetch(row);) {
            shown += shown.empty() ? "" : " ";
            for (std::size_t i = 0; i < row.size(); ++i)
                shown += AnsiString(row[i].Data, row[i].Size) + (i + 1 < row.size() ? "|" : "");
        }
        cursor.reset();
        if (checker->Client().InTransaction())
            checker->Client().Commit();
        return shown;
    };
    for (const TSentCase& c : SentCases) {
        // Cases not listed for this server are skipped.
        if (AnsiString(c.Servers).find(server) == AnsiString::npos)
            continue;
        const AnsiString text = Replaced(c.Text, rows);
        for (const bool formatted : {false, true}) {
            SCOPED_TRACE(text + (formatted ? " formatted" : " as typed"));
            // Before each run the table goes back to ids 1 to 3, with v and w both 0.
            Check("delete from " + rows);
            for (int id = 1; id <= 3; ++id)
                Check("insert into " + rows + " values (" + std::to_string(id) + ", 0, 0)");
            // The editor's line end follows the case, so a lone CR or a CRLF stays as written in
            // the tab.
            window->Editor->SetLineEnd(c.LineEnd);
            PutText(QString::fromStdString(text), 1);
            if (formatted) {
                window->Editor->selectAll();
                QTest::keyClick(window->Editor, Qt::Key_F, Qt::AltModifier);
                EXPECT_NE(window->Editor->text().toStdString(), text) << "Format laid it out";
            }
            const AnsiString shownText = window->Editor->text().toStdString();
            PressSelectAll();
            errors.clear();
            // Enough answers to accept every question a run may ask.
            prompt->Answers = {true, true, true};
            PressExecute();
            AnsiString got;
            // Expectations starting with "rows" are compared with the grid's first column. The
            // others are compared with the table as read back, plus " error" when the window
            // reported one.
            if (AnsiString(c.Left).rfind("rows", 0) == 0) {
                got = errors.empty() ? AnsiString("rows") : "error " + errors[0];
                for (int row = 0; row < window->GridModel->rowCount(); ++row)
                    got += " " + window->GridModel->index(row, 0).data().toString().toStdString();
            } else {
                // The refusal is noted and errors is cleared, so left() reads the table instead of
                // returning "error".
                const bool refused = !errors.empty();
                errors.clear();
                got = left() + (refused ? " error" : "");
            }
            EXPECT_EQ(got, c.Left) << shownText;
        }
    }
}

// Typed values from the parameter panel reach the server as what they are.
TEST_P(SQLEditorRunTest, ParametersBindTypedValuesAndNulls)
{
    CONNECT("params");
    const AnsiString typed = table + "_typed";
    Check("drop table " + typed, true);
    Check("create table " + typed + " (id integer, d date, n numeric(10,2), s varchar(20))");
    PutText(
        QString::fromStdString("insert into " + typed + " (id, d, n, s) values (:id, :d, :n, :s)"),
        1);
    prompt->Answers = {false};
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    T_ParamsPanel* panel = window->ParamsPanel;
    ASSERT_FALSE(panel->isHidden());
    // The panel lists the names in the order the statement uses them.
    ASSERT_EQ(panel->Names(), (std::vector<AnsiString>{"id", "d", "n", "s"}));
    EXPECT_EQ(panel->Cell(0, 1), "Null") << "a new parameter binds NULL until given a value";
    // One type and one value per parameter row, in the order id, d, n, s.
    const QStringList rows[] = {
        {"Integer", "2"}, {"Date", "2024-02-29"}, {"Float", "12.5"}, {"String", "it's"}};
    for (int row = 0; row < 4; ++row) {
        panel->SetCell(row, 1, rows[row][0]);
        panel->SetCell(row, 2, rows[row][1]);
    }
    prompt->Answers = {true};
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    // The apostrophe is doubled in the SQL literal; the count finds the row holding all four
    // values.
    EXPECT_EQ(Count(typed + " where id = 2 and d = '2024-02-29' and n = 12.5 and s = 'it''s'"), 1);

    panel->SetCell(0, 2, "3");
    // An empty value and the type Null both bind NULL, as the next count shows.
    panel->SetCell(2, 2, "");
    panel->SetCell(3, 1, "Null");
    prompt->Answers = {true};
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(Count(typed + " where id = 3 and n is null and s is null"), 1);

    panel->SetCell(0, 2, "four");
    PressExecute();
    ASSERT_EQ(errors.size(), 1u);
    // The bad value is reported by the parameter's name, nothing is inserted, and no transaction
    // is left open.
    EXPECT_EQ(errors[0], "The value 'four' of parameter :id is not a whole number.");
    EXPECT_EQ(Count(typed), 2) << "nothing bound as 0";
    EXPECT_FALSE(WindowConnection().InTransaction());

    // The same names in a later statement start with the values typed before.
    PutText(QString::fromStdString("select s from " + typed + " where id = :ID and s = :s"), 1);
    PressExecute();
    EXPECT_EQ(panel->Cell(0, 2), "four");
    EXPECT_EQ(panel->Cell(1, 1), "Null");
    PutText(QString::fromStdString("select id from " + typed), 1);
    panel->SetCell(0, 2, "2");
    PressExecute();
    // A statement with no parameters hides the panel.
    EXPECT_TRUE(panel->isHidden());
}

TEST_P(SQLEditorRunTest, ARunGoesIntoTheHistoryWithTheWindowsConnection)
{
    CONNECT("hist");
    PutText(QString::fromStdString("select id\nfrom " + table), 1);
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    const std::vector<THistoryFile::TEntry> entries =
        THistoryFile(THistoryFile::DefaultPath()).Entries();
    // A single entry, so the history holds only this test's run.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Statement, "select id\nfrom " + table);
    const TManagedConnection& connection = *window->Connection;
    // The Database field is the caption built from the window connection's user, server and
    // database, and it contains "user@server".
    EXPECT_EQ(entries[0].Database, THistoryFile::ConnectionCaption(
                                       connection.User, connection.Server, connection.Database));
    EXPECT_NE(entries[0].Database.find(connection.User + "@" + connection.Server),
              AnsiString::npos);
    // The entry's time is the run's, compared as DateTimeNumbers numbers within 0.001.
    EXPECT_NEAR(entries[0].Time,
                DateTimeNumbers::NumberOf(QDate::currentDate(), QTime::currentTime()), 0.001);
}

// Only what ran is recorded: a statement refused at its first question never ran; one whose
// rows the user then rolled back did.
TEST_P(SQLEditorRunTest, AStatementTheUserDeclinedStaysOutOfTheHistory)
{
    CONNECT("declined");
    // The history's statements, newest first as the last check shows.
    const auto history = [] {
        std::vector<AnsiString> statements;
        for (const THistoryFile::TEntry& entry :
             THistoryFile(THistoryFile::DefaultPath()).Entries())
            statements.push_back(entry.Statement);
        return statements;
    };
    const AnsiString drop = "drop table " + table;
    PutText(QString::fromStdString(drop), 1);
    prompt->Answers = {false};
    PressExecute();
    EXPECT_EQ(Count(table), 1);
    // Declining the DDL question means nothing ran.
    EXPECT_EQ(history(), std::vector<AnsiString>{}) << "No to the DDL question";

    const AnsiString script = "insert into " + table + " values (2, 'two');\ninsert into " + table +
                              " values (3, 'three');";
    PutText(QString::fromStdString(script), 1);
    window->Editor->selectAll();
    prompt->Answers = {false};
    PressExecute();
    // Asked still holds the drop question, so the count question is the second one.
    ASSERT_EQ(prompt->Asked.size(), 2u);
    EXPECT_EQ(prompt->Asked[1].Text, "2 queries will be proceeded.\nDo you accept?");
    EXPECT_EQ(history(), std::vector<AnsiString>{}) << "Cancel to the count of queries";

    const AnsiString insert = "insert into " + table + " values (4, 'four')";
    PutText(QString::fromStdString(insert), 1);
    prompt->Answers = {false};
    PressExecute();
    EXPECT_EQ(Panel(0), "No rows were affected. Transaction cancelled.");
    // The insert ran before its row question was declined, so it is recorded even though it was
    // rolled back.
    EXPECT_EQ(history(), std::vector<AnsiString>{insert}) << "ran, then rolled back";

    PutText(QString::fromStdString(drop), 1);
    prompt->Answers = {true};
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    // The newest entry comes first.
    EXPECT_EQ(history(), (std::vector<AnsiString>{drop, insert}));
}

// A script's entry holds what ran: the rest after its last statement, which ran as none (a
// comment, a word of five characters or fewer), stays out.
TEST_P(SQLEditorRunTest, AScriptsHistoryEntryEndsWithItsLastStatementRun)
{
    CONNECT("script");
    const AnsiString ran = "insert into " + table + " values (2, 'two');\ninsert into " + table +
                           " values (3, 'three');";
    // Two tails that run as no statement: a comment and the short word "end".
    for (const AnsiString tail : {"\n-- both rows are in", "\nend"}) {
        SCOPED_TRACE(tail);
        PutText(QString::fromStdString(ran + tail), 1);
        window->Editor->selectAll();
        // Accept the count question and decline the row question; the statements still ran, so an
        // entry is made.
        prompt->Answers = {true, false};
        PressExecute();
        ASSERT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(prompt->Asked.back().Text, TStatementRules::RowsQuestion(2));
        const std::vector<THistoryFile::TEntry> entries =
            THistoryFile(THistoryFile::DefaultPath()).Entries();
        ASSERT_FALSE(entries.empty());
        // The entry stops at the last statement that ran, and the tail is dropped.
        EXPECT_EQ(entries[0].Statement, ran);
    }
}

// Colons in casts, slices, literals and comments are no parameters: the panel stays hidden and
// the server gets the text as written.
TEST_P(SQLEditorRunTest, ColonsThatAreNoParametersReachTheServerAsWritten)
{
    CONNECT("colons");
    struct Case {
        const char* text;
        QStringList row;
    };
    std::vector<Case> cases;
    switch (GetParam().kind) {
    case TClientKind::PostgreSQL:
        // These hold slices like [1:2], casts with ::, a colon in a plain literal, an escaped
        // quote in an E-string and a dollar-quoted string. The second case also carries ":c" and
        // ":d" in comments, which add no column.
        cases = {{"select (array[10,20,30])[1:2]::text, 'a:b'::text, E'it\\':s', $$x:y$$",
                  {"{10,20}", "a:b", "it':s", "x:y"}},
                 {"select (array[10,20,30])[2:]::text, '12:30'::time::text /* :c */ -- :d",
                  {"{20,30}", "12:30:00"}}};
        break;
    case TClientKind::MySQL:
        // For MariaDB: a backslash-escaped quote, a double-quoted string, and a # comment running
        // to the line end. "1--1", with no blank after "--", is 1 minus -1, giving 2. "@v := 5"
        // assigns, and the C++ 'a\\\\' reaches the server as 'a\\', which returns a\.
        cases = {{"select 'it\\':s', \"x:y\" # :c\n, 1--1", {"it':s", "x:y", "2"}},
                 {"select @v := 5, 'a\\\\' -- :c\n", {"5", "a\\"}}};
        break;
    default:
        // Firebird's q'{...}' quoting holds an apostrophe and ":c" as plain text, and rdb$database
        // has one row.
        cases = {{"select 'a:b', q'{it's :c}' from rdb$database -- :d", {"a:b", "it's :c"}}};
        break;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PutText(c.text, 1);
        PressExecute();
        ASSERT_TRUE(errors.empty()) << errors.front();
        EXPECT_TRUE(window->ParamsPanel->isHidden());
        const TDataSetTableModel* grid = window->GridModel;
        ASSERT_EQ(grid->rowCount(), 1);
        ASSERT_EQ(grid->columnCount(), c.row.size());
        for (int column = 0; column < c.row.size(); ++column)
            EXPECT_EQ(grid->index(0, column).data().toString(), c.row[column]);
    }
}

// A program unit runs whole, ";" and line breaks inside it, its variables no parameters, also
// with a comment among its first words and with Firebird's CREATE OR ALTER.
TEST_P(SQLEditorRunTest, AProgramUnitRunsWhole)
{
    CONNECT("unit");
    const AnsiString unit = table + "_u";
    AnsiString source;
    AnsiString call;
    switch (GetParam().kind) {
    case TClientKind::PostgreSQL:
        // The comment sits between "create or replace" and "function", and the $$ body holds ";"
        // and line breaks.
        source = "create or replace\n  -- counts\n  function " + unit +
                 "(a int) returns bigint as $$\nbegin\n  return a + (select count(*) from " +
                 table + ");\nend;\n$$ language plpgsql";
        call = "select " + unit + "(1)";
        break;
    case TClientKind::MySQL:
        // Dropped first, and allowed to fail, because this create has no "or replace".
        Check("drop function " + unit, true);
        source = "create /* counts */ function " + unit +
                 "(a int) returns int deterministic\nbegin\n  declare n int;\n"
                 "  select count(*) into n from " +
                 table + ";\n  return a + n;\nend";
        call = "select " + unit + "(1)";
        break;
    default:
        // ":n" inside the procedure belongs to its body and is not a parameter of the run.
        source = "create or alter procedure " + unit + " (a integer) returns (n integer) as\n" +
                 "begin\n  select count(*) from " + table + " into :n;\n  n = n + a;\n" +
                 "  suspend;\nend";
        call = "select n from " + unit + "(1)";
        break;
    }
    PutText(QString::fromStdString(source), 1);
    window->Editor->selectAll();
    prompt->Answers = {true};
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    // A single question with Yes and No shows the whole text ran as one create.
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].Buttons, IUserPrompt::TButtons::YesNo)
        << "asked as one create, not counted as pieces";
    EXPECT_TRUE(window->ParamsPanel->isHidden());
    PutText(QString::fromStdString(call), 1);
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(window->GridModel->rowCount(), 1);
    // The argument 1 plus the one Setup row gives 2.
    EXPECT_EQ(window->GridModel->index(0, 0).data().toString(), "2");
}

// Formatting a script changes neither its statements nor the names in it: the run asks about
// as many statements before and after, and the tables named sort and after (names that are
// keywords of the formatter) are found on MariaDB's case-sensitive file system.
TEST_P(SQLEditorRunTest, AFormattedScriptRunsTheSameStatements)
{
    CONNECT("fmt");
    // The tables are named sort and after, which are keywords to the formatter; their lowercase
    // names must survive formatting.
    for (const char* name : {"sort", "after"}) {
        Check(AnsiString("drop table ") + name, true);
        Check(AnsiString("create table ") + name + " (id integer, name varchar(20))");
    }
    // The ";" inside the first literal, the blank before the second ";" and the ";" in the comment
    // line must not change the count of three statements.
    PutText("insert into sort (id, name) values (1, 'a;\nb');\n"
            "insert into after (id, name) select id + 1, name from sort where id = 1 ;  \n"
            "-- the last one;\n"
            "update sort set name = 'c' where id + 1 in (select id from after)",
            1);
    window->Editor->selectAll();
    // Declined at the count question, so nothing runs yet.
    prompt->Answers = {false};
    PressExecute();
    ASSERT_EQ(prompt->Asked.size(), 1u);
    const AnsiString question = "3 queries will be proceeded.\nDo you accept?";
    EXPECT_EQ(prompt->Asked[0].Text, question);

    window->Editor->selectAll();
    QTest::keyClick(window->Editor, Qt::Key_F, Qt::AltModifier);
    const AnsiString formatted = window->Editor->text().toStdString();
    EXPECT_NE(formatted.find("INSERT INTO sort"), AnsiString::npos) << formatted;
    EXPECT_NE(formatted.find("INTO after"), AnsiString::npos) << formatted;
    window->Editor->selectAll();
    prompt->Answers = {true, true};
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front() << "\n" << formatted;
    // Asked keeps the first run's question, and the second run adds the count and rows questions.
    ASSERT_EQ(prompt->Asked.size(), 3u);
    EXPECT_EQ(prompt->Asked[1].Text, question);
    // The insert into after copies id 1 as 2, and the update then renames id 1 in sort to 'c'.
    EXPECT_EQ(Count("sort where name = 'c'"), 1);
    EXPECT_EQ(Count("after where id = 2"), 1);
    // The tables are dropped so later runs start without them.
    for (const char* name : {"sort", "after"})
        Check(AnsiString("drop table ") + name, true);
}

// Each test runs once per server, its name ending in pg, my or fb.
INSTANTIATE_TEST_SUITE_P(
    Servers, SQLEditorRunTest,
    ::testing::Values(Server{"pg", TClientKind::PostgreSQL, ctype::PostgreSQL, stype::PostgreSQL},
                      Server{"my", TClientKind::MySQL, ctype::MySQL, stype::MySQL},
                      Server{"fb", TClientKind::Firebird, ctype::Firebird, stype::Firebird}),
    [](const auto& info) { return std::string(info.param.name); });
