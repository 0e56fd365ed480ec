// The MySQL dialect on the real MariaDB server: every list, grid, source and compile step.
#include "dialects/TMySQL.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>

#include "DialectTestSupport.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/client/TClientFactory.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStrings.h"
#include "core/ui/ErrorBox.h"
#include "dialects/DialectFactory.h"
#include "dialects/MyOldServerDriver.h"
#include "support/RegisterConnection.h"
#include "support/TestServers.h"

namespace
{

// A connection whose dialect is made as the connect step makes it, with a fixture schema
// whose names start with the test's own prefix, and every "Error" box caught.
class TMySQLTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The test needs the MariaDB test server's parameters. Registering the connection makes
        // the dialect as the connect step does.
        QDB_NEED(params, TestServers::MariaDB());
        TDatabaseManager::ReleaseInstance();
        InstallDialectFactory();
        component =
            RegisterConnection(MakeDriver(params), {ctype::MySQL, stype::MySQL, params.Server,
                                                    params.User, params.Database});
        sql = TDatabaseManager::Instance()->GetSQL();
        ASSERT_TRUE(sql);
        // Taken before USE: for this dialect CurrentUser holds the current database, here the one
        // connected to.
        connectedDatabase = sql->CurrentUser;
        // A database of the test's own (its name needs quoting), picked as the main window
        // picks one: tests running side by side never see each other's objects.
        Exec("DROP DATABASE IF EXISTS `" + database + "`");
        Exec("CREATE DATABASE `" + database + "`");
        Exec("USE `" + database + "`");
        // Reads CurrentUser again, so the dialect now works in the test's own database.
        sql->ReadCurrentUser();
        // Messages the dialect would show in an Error box are collected instead, and most tests
        // end by expecting none. The former handler is kept for TearDown.
        previousHandler = ErrorBox::SetHandler(
            [this](const AnsiString& message, const AnsiString&) { errors.push_back(message); });
    }

    // Overridden by TMySQLOldServerTest to put its own driver between the dialect and the server.
    virtual std::unique_ptr<TClientConnection> MakeDriver(const TConnectParams& params)
    {
        return CreateClientConnection(TClientKind::MySQL, params);
    }

    void TearDown() override
    {
        // The database is dropped only when SetUp got as far as the dialect, since Exec needs the
        // registered connection.
        if (sql)
            Exec("DROP DATABASE IF EXISTS `" + database + "`");
        ErrorBox::SetHandler(previousHandler);
        // The dialect is let go before the manager is released.
        sql.reset();
        TDatabaseManager::ReleaseInstance();
    }

    // Runs statements on the client directly, past the dialect, so fixture setup never shows up in
    // what the dialect reports.
    void Exec(const AnsiString& statement) { component->Client().Execute(statement); }

    // The test's own name for an object: prefix + "_" + suffix.
    AnsiString N(const AnsiString& suffix) const { return prefix + "_" + suffix; }

    // Composite keys whose columns are not in name order, a foreign key, a check, comments,
    // a view, a sequence, a system-versioned table, a name holding a backtick, two
    // procedures, a function and a trigger.
    void CreateFixture()
    {
        // The primary key (b, a) and unique key (c, a) list columns out of name order, and the
        // index holds a descending column. A fill that sorts by name or drops DESC would show
        // different text.
        Exec("CREATE TABLE " + N("parent") +
             " (b INT NOT NULL, a INT NOT NULL, c VARCHAR(20) DEFAULT 'x' COMMENT 'column "
             "note', d INT NULL, PRIMARY KEY (b, a), UNIQUE KEY " +
             N("uq") + " (c, a), KEY " + N("ix") +
             " (d, c DESC, b) COMMENT 'index note', CONSTRAINT " + N("ck") +
             " CHECK (d > 0)) COMMENT='parent note'");
        Exec("CREATE TABLE " + N("child") + " (id INT PRIMARY KEY, pb INT, pa INT, CONSTRAINT " +
             N("fk") + " FOREIGN KEY (pb, pa) REFERENCES " + N("parent") +
             " (b, a) ON DELETE CASCADE)");
        // The table name holds a backtick, written doubled inside backticks, so the table is named
        // prefix + "_b`q".
        Exec("CREATE TABLE " + Tick() + " (`we``ird` INT)");
        Exec("CREATE TABLE " + N("hist") + " (id INT) WITH SYSTEM VERSIONING");
        Exec("CREATE VIEW " + N("view") + " AS SELECT b, a FROM " + N("parent"));
        Exec("CREATE SEQUENCE " + N("seq"));
        // Two rows give the parent data; the trigger fills d when it arrives NULL.
        Exec("INSERT INTO " + N("parent") + " VALUES (1, 2, 'a', 3), (2, 3, 'b', 4)");
        Exec("CREATE PROCEDURE " + N("proc") +
             "(IN n INT, OUT m INT) COMMENT 'proc note'\n"
             "BEGIN\n  -- doubles n\n  SET m = n * 2;\nEND");
        Exec("CREATE PROCEDURE " + N("proc2") + "() SELECT 1");
        Exec("CREATE FUNCTION " + N("func") + "(n INT) RETURNS INT DETERMINISTIC RETURN n + 1");
        Exec("CREATE TRIGGER " + N("trg") + " BEFORE INSERT ON " + N("parent") +
             " FOR EACH ROW\nBEGIN\n  SET NEW.d = COALESCE(NEW.d, 1);\nEND");
    }

    // The backtick table's name as a statement has to write it.
    AnsiString Tick() const { return "`" + prefix + "_b``q`"; }

    // The grid's rows whose column 0 starts with the prefix, as "cell0|cell1|...|image".
    std::vector<AnsiString> OwnRows(TVirtualGridModel& grid, int columns)
    {
        // Only rows whose first cell starts with the prefix are kept, in grid order, each with its
        // image number last.
        std::vector<AnsiString> rows;
        for (int row = 0; row < grid.GetRowCount(); ++row) {
            if (!grid.GetCells(0, row).starts_with(prefix))
                continue;
            AnsiString text;
            for (int column = 0; column < columns; ++column)
                text += grid.GetCells(column, row) + "|";
            rows.push_back(text + std::to_string(grid.GetImage(row)));
        }
        return rows;
    }

    std::vector<AnsiString> Rows(TVirtualGridModel& grid, int columns)
    {
        return DialectTest::Rows(grid, columns);
    }

    // The value of a property grid's row by its name.
    static AnsiString Property(TVirtualGridModel& grid, const AnsiString& name)
    {
        for (int row = 0; row < grid.GetRowCount(); ++row)
            if (grid.GetCells(0, row) == name)
                return grid.GetCells(1, row);
        return "<none>";
    }

    static bool Contains(const TStrings& list, const AnsiString& line)
    {
        // IndexOf gives -1 when the line is absent.
        return list.IndexOf(line) >= 0;
    }

    AnsiString prefix = "t";
    // The database is named after the test, cut to 40 characters, behind a prefix with hyphens,
    // which is why every statement here writes it in backticks.
    AnsiString database =
        "qdbt-my-" +
        AnsiString(::testing::UnitTest::GetInstance()->current_test_info()->name()).substr(0, 40);
    AnsiString connectedDatabase;
    TCustomConnection* component = nullptr;
    std::shared_ptr<ISQL> sql;
    std::vector<AnsiString> errors;
    ErrorBox::Handler previousHandler;
};

TEST_F(TMySQLTest, ReadsDatabaseAndVersionAndListsTablesApartFromViewsAndSequences)
{
    CreateFixture();
    // The database connected to, read before USE; CurrentUser now names the test's own.
    EXPECT_EQ(connectedDatabase, "qdbtest");
    EXPECT_EQ(sql->CurrentUser, database);
    EXPECT_TRUE(sql->Version.starts_with("MySQL ver.10.")) << sql->Version;
    EXPECT_FALSE(sql->CanSwitchTriggers()) << "MariaDB has no inactive trigger";

    TVirtualGridModel grid;
    grid.SetColCount(2);
    // A stale cell at row 0, which the table fill must overwrite.
    grid.SetCells(0, 0, "stale");
    sql->FillTables(&grid, false, database);
    // The view fill appends after this many rows.
    const int tableRows = grid.GetRowCount();
    sql->FillViews(&grid, false, "0");
    EXPECT_EQ(grid.GetCells(0, 0).find("stale"), AnsiString::npos) << "tables write from row 0";
    const auto rows = OwnRows(grid, 2);
    // Tables (the system-versioned one among them) first, then the view; no sequence.
    const std::vector<AnsiString> expected = {N("b`q") + "||0", N("child") + "||0",
                                              N("hist") + "||0", N("parent") + "||0",
                                              N("view") + "||1"};
    auto sorted = rows;
    // Only the four tables are sorted, since their order is the server's; the view must still come
    // last.
    std::sort(sorted.begin(), sorted.begin() + 4);
    EXPECT_EQ(sorted, expected);
    for (int row = tableRows; row < grid.GetRowCount(); ++row)
        EXPECT_EQ(grid.GetImage(row), tkView);

    // Names are appended after "kept". The backtick table is listed unquoted, and neither view nor
    // sequence appears.
    TStrings names{"kept"};
    sql->FillTableNames(&names);
    EXPECT_EQ(names[0], "kept");
    EXPECT_TRUE(Contains(names, N("b`q")));
    EXPECT_FALSE(Contains(names, N("view")));
    EXPECT_FALSE(Contains(names, N("seq")));

    // Both completion lists are appended to and stay the same length; image 0 marks a table and
    // image 1 a view.
    TStrings insert{"i"}, items{"x"};
    sql->FillCompletionObjects(&insert, &items);
    EXPECT_EQ(insert.Count(), items.Count());
    EXPECT_EQ(insert[0], "i");
    EXPECT_TRUE(Contains(items, "\\image{0}\\column{}" + N("parent")));
    EXPECT_TRUE(Contains(items, "\\image{1}\\column{}" + N("view")));
    EXPECT_FALSE(Contains(insert, N("seq")));

    TStrings schemas{"old"};
    // The schema list is replaced, not appended to.
    sql->FillSchemas(&schemas);
    EXPECT_FALSE(Contains(schemas, "old"));
    EXPECT_TRUE(Contains(schemas, database));
    EXPECT_TRUE(errors.empty());
}

TEST_F(TMySQLTest, ColumnsFollowTheServersNullabilityAndTypes)
{
    CreateFixture();
    TVirtualGridModel grid;
    grid.SetColCount(6);
    grid.SetCheckSupport(true);
    sql->FillColumns(&grid, N("parent"));
    // The comment is read too, for the columns grid's Comment column.
    ASSERT_EQ(Rows(grid, 6),
              (std::vector<AnsiString>{"b|int(11)|NO|||", "a|int(11)|NO|||",
                                       "c|varchar(20)|YES|x||column note", "d|int(11)|YES|||"}));
    // The ticked rows are the NOT NULL columns, b and a.
    EXPECT_TRUE(grid.GetChecked(0));
    EXPECT_TRUE(grid.GetChecked(1));
    EXPECT_FALSE(grid.GetChecked(2));
    EXPECT_FALSE(grid.GetChecked(3));

    // The column's name comes back unescaped, with a single backtick.
    sql->FillColumns(&grid, N("b`q"));
    EXPECT_EQ(Rows(grid, 3), (std::vector<AnsiString>{"we`ird|int(11)|YES"}));

    TStrings insert{"old"}, items{"old"};
    sql->FillColumnNames(&insert, &items, N("parent"));
    // The completion lists are replaced; items carry the type with its colour.
    EXPECT_EQ(insert, (TStrings{"b", "a", "c", "d"}));
    EXPECT_EQ(items[0], "b\\column{}\\color{clNavy}int(11)");
    EXPECT_EQ(items[2], "c\\column{}\\color{clGreen}varchar(20)");
    EXPECT_EQ(sql->GetColumnsSQL(N("b`q")), "show columns from " + Tick());
    EXPECT_TRUE(errors.empty());

    // A missing table reports a failure and leaves the grid with no rows.
    EXPECT_NE(DialectTest::FillFailure([&] { sql->FillColumns(&grid, N("missing")); }), "");
    EXPECT_EQ(grid.GetRowCount(), 0);
}

TEST_F(TMySQLTest, IndexesAndConstraintsJoinKeyColumnsInKeyOrder)
{
    CreateFixture();
    TVirtualGridModel grid;
    grid.SetColCount(10);
    sql->FillIndexes(&grid, N("parent"));
    // Index columns come in key order, with DESC kept; column 2 holds Y for a unique index and N
    // otherwise.
    EXPECT_EQ(Rows(grid, 4), (std::vector<AnsiString>{"PRIMARY|b,a|Y|", N("uq") + "|c,a|Y|",
                                                      N("ix") + "|d,c DESC,b|N|"}));
    EXPECT_EQ(grid.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Unique");
    EXPECT_EQ(grid.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Comment");

    // The primary key first; a plain index is no constraint.
    grid.SetColCount(10);
    sql->FillConstraints(&grid, N("parent"));
    // The check's expression is shown as the server stores it, with backticks, in column 4. Key
    // columns are in column 8 and the kind letter last. The plain index ix is absent.
    EXPECT_EQ(Rows(grid, 10),
              (std::vector<AnsiString>{"PRIMARY||||||||b,a|P", N("ck") + "||||`d` > 0|||||C",
                                       N("uq") + "||||||||c,a|U"}));

    // The system-versioned table has no key or check, so both grids end with no rows.
    sql->FillIndexes(&grid, N("hist"));
    EXPECT_EQ(grid.GetRowCount(), 0);
    sql->FillConstraints(&grid, N("hist"));
    EXPECT_EQ(grid.GetRowCount(), 0);

    // Every index is named table.index, followed by its table; the child's foreign key has an
    // index of that name.
    sql->FillAllIndexes(&grid);
    const auto all = Rows(grid, 2);
    for (const AnsiString& row :
         {N("parent") + ".PRIMARY|" + N("parent"), N("parent") + "." + N("ix") + "|" + N("parent"),
          N("child") + "." + N("fk") + "|" + N("child")})
        EXPECT_NE(std::find(all.begin(), all.end(), row), all.end()) << row;

    // ShowIndexProperties takes table.index and joins the columns of a multi-column index, DESC
    // included.
    sql->ShowIndexProperties(&grid, N("parent") + "." + N("ix"));
    EXPECT_EQ(Property(grid, "Key_name"), N("ix"));
    EXPECT_EQ(Property(grid, "Column_name"), "d,c DESC,b");
    EXPECT_EQ(Property(grid, "Index_comment"), "index note");
    EXPECT_TRUE(errors.empty());

    EXPECT_NE(DialectTest::FillFailure([&] { sql->ShowIndexProperties(&grid, N("parent")); }), "")
        << "no table name before a dot";
}

TEST_F(TMySQLTest, PropertiesAndRowCountMatchTheExactTable)
{
    CreateFixture();
    // "_" would match "X" and the other case as a pattern; each table has its own count.
    Exec("CREATE TABLE " + N("aXb") + " (i INT) ENGINE=MyISAM");
    Exec("CREATE TABLE " + N("A_B") + " (i INT) ENGINE=MyISAM");
    Exec("CREATE TABLE " + N("a_b") + " (i INT) ENGINE=MyISAM COMMENT 'the one'");
    Exec("INSERT INTO " + N("aXb") + " VALUES (1), (2), (3)");
    Exec("INSERT INTO " + N("A_B") + " VALUES (1), (2), (3), (4)");
    Exec("INSERT INTO " + N("a_b") + " VALUES (1)");

    TVirtualGridModel grid;
    grid.SetColCount(2);
    sql->ShowTableProperties(&grid, N("a_b"));
    EXPECT_EQ(Property(grid, "Name"), N("a_b"));
    EXPECT_EQ(Property(grid, "Comment"), "the one");
    EXPECT_EQ(sql->GetRowCount(N("a_b")), 1);
    EXPECT_EQ(sql->GetRowCount(N("aXb")), 3);
    EXPECT_EQ(sql->GetRowCount(N("A_B")), 4);
    // InnoDB gives only an estimate; a view and a missing table both give -1.
    EXPECT_GE(sql->GetRowCount(N("parent")), 0) << "an estimate for this engine";
    EXPECT_EQ(sql->GetRowCount(N("view")), -1) << "a view has no statistics";
    EXPECT_EQ(sql->GetRowCount(N("missing")), -1);

    sql->ShowTableProperties(&grid, N("b`q"));
    EXPECT_EQ(Property(grid, "Name"), N("b`q"));
    EXPECT_TRUE(errors.empty());
}

// The table's properties are its whole status row as the server's own client shows it, MariaDB's
// Max_index_length and Temporary among them.
TEST_F(TMySQLTest, TablePropertiesAreTheWholeStatusRow)
{
    CreateFixture();
    TVirtualGridModel grid;
    grid.SetColCount(2);
    sql->ShowTableProperties(&grid, N("parent"));
    // The same status row read directly. The grid has one row per field, in field order, with the
    // field name in column 0.
    std::shared_ptr<IBaseQuery> status = NewQuery(sql->Connection, false);
    status->Open("SHOW TABLE STATUS LIKE '" + N("parent") + "'");
    ASSERT_EQ(grid.GetRowCount(), status->GetFieldCount());
    EXPECT_EQ(grid.GetRowCount(), 20);
    for (int field = 0; field < status->GetFieldCount(); ++field)
        EXPECT_EQ(grid.GetCells(0, field), status->GetFields()->Fields(field).FieldName());
    EXPECT_EQ(Property(grid, "Max_index_length"),
              status->FieldByName("Max_index_length")->AsString());
    EXPECT_EQ(Property(grid, "Temporary"), "N");
    EXPECT_EQ(Property(grid, "Engine"), "InnoDB");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The users statement reads every column of mysql.user in the server's order; a password
// column says only whether a password is set.
TEST_F(TMySQLTest, UsersShowEveryColumnButNoPassword)
{
    std::shared_ptr<IBaseQuery> users = NewQuery(sql->Connection, false);
    sql->OpenUsers(users);
    std::shared_ptr<IBaseQuery> all = NewQuery(sql->Connection, false);
    all->Open("SELECT * FROM mysql.user ORDER BY User, Host");
    ASSERT_EQ(users->GetFieldCount(), all->GetFieldCount());
    // At least 47 columns, so a statement naming only a few columns could not pass.
    EXPECT_GE(users->GetFieldCount(), 47);
    for (int field = 0; field < all->GetFieldCount(); ++field)
        EXPECT_EQ(users->GetFields()->Fields(field).FieldName(),
                  all->GetFields()->Fields(field).FieldName());
    int rows = 0;
    bool passwordShown = false;
    // Both queries are walked in step, stopping at whichever ends first; after the loop both must
    // have ended.
    for (users->First(), all->First(); !users->Eof() && !all->Eof();
         users->Next(), all->Next(), ++rows) {
        EXPECT_EQ(users->FieldByName("User")->AsString(), all->FieldByName("User")->AsString());
        EXPECT_EQ(users->FieldByName("Select_priv")->AsString(),
                  all->FieldByName("Select_priv")->AsString());
        EXPECT_EQ(users->FieldByName("plugin")->AsString(), all->FieldByName("plugin")->AsString());
        for (const char* secret : {"Password", "authentication_string"}) {
            const AnsiString stored = all->FieldByName(secret)->AsString();
            // A stored secret shows as asterisks, and an empty one stays empty.
            EXPECT_EQ(users->FieldByName(secret)->AsString(), stored.empty() ? "" : "********")
                << secret;
            passwordShown |= !stored.empty();
        }
    }
    EXPECT_TRUE(users->Eof() && all->Eof());
    EXPECT_GT(rows, 0);
    EXPECT_TRUE(passwordShown) << "the test's user logs in with a password";
}

TEST_F(TMySQLTest, ProgramsListProceduresThenFunctionsThenTriggers)
{
    CreateFixture();
    TVirtualGridModel grid;
    grid.SetColCount(2);
    // The flags after the grid, as these cases use them: sort, functions, procedures, triggers.
    // Images are 1 for a procedure, 0 for a function and 4 for a trigger.
    sql->FillPrograms(&grid, true, false, true, true, false, false);
    EXPECT_EQ(OwnRows(grid, 1),
              (std::vector<AnsiString>{N("proc") + "|1", N("proc2") + "|1", N("trg") + "|4"}));
    sql->FillPrograms(&grid, true, true, false, true, false, false);
    EXPECT_EQ(OwnRows(grid, 1), (std::vector<AnsiString>{N("func") + "|0", N("trg") + "|4"}));
    // Unsorted too, procedures come before functions.
    sql->FillPrograms(&grid, false, true, true, false, false, false);
    EXPECT_EQ(OwnRows(grid, 1),
              (std::vector<AnsiString>{N("proc") + "|1", N("proc2") + "|1", N("func") + "|0"}));

    TStrings insert{"old"}, items{"old"};
    // The name lists are replaced; each item carries its image and name.
    sql->FillProgramNames(&insert, &items);
    EXPECT_FALSE(Contains(insert, "old"));
    EXPECT_TRUE(Contains(items, "\\image{1}\\column{}" + N("proc")));
    EXPECT_TRUE(Contains(items, "\\image{0}\\column{}" + N("func")));
    EXPECT_TRUE(Contains(insert, N("func")));
    EXPECT_TRUE(errors.empty());
}

TEST_F(TMySQLTest, LoadedSourcesCompileBackUnchanged)
{
    CreateFixture();
    struct Case {
        AnsiString name;
        ObjectKind kind;
        AnsiString lastLine;
    };
    // Each program's source is read, compiled back and read again, and the reload must equal the
    // first read.
    for (const Case& c :
         {Case{N("proc"), okProcedure, "END"}, Case{N("func"), okFunction, "RETURN n + 1"},
          Case{N("trg"), okTrigger, "END"}}) {
        SCOPED_TRACE(c.name);
        TStrings lines{"old"};
        sql->GetSource(&lines, c.name, c.kind);
        ASSERT_GT(lines.Count(), 1);
        // The loaded source begins with CREATE, which Compile takes as the full text of the
        // program.
        EXPECT_TRUE(lines[0].starts_with("CREATE ")) << lines[0];
        EXPECT_EQ(lines[lines.Count() - 1], c.lastLine);
        TStrings messages;
        sql->Compile(c.name, c.kind, lines.Text(), &messages, nullptr, nullptr);
        EXPECT_EQ(messages, (TStrings{"Compile ok"}));
        TStrings again;
        sql->GetSource(&again, c.name, c.kind);
        EXPECT_EQ(again, lines);
    }
    TStrings procedure;
    sql->GetSource(&procedure, N("proc"), okProcedure);
    // Comments inside the body survive the round trip.
    EXPECT_TRUE(Contains(procedure, "  -- doubles n"));

    // A source the server rejects reports its message and leaves the former object in place.
    TStrings messages;
    // The server rejects SELEKT. One message comes back, and the procedure read again is still the
    // former one.
    sql->Compile(N("proc"), okProcedure, "CREATE PROCEDURE " + N("proc") + "() BEGIN SELEKT 1; END",
                 &messages, nullptr, nullptr);
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_NE(messages[0].find("SQL syntax"), AnsiString::npos) << messages[0];
    TStrings kept;
    sql->GetSource(&kept, N("proc"), okProcedure);
    EXPECT_EQ(kept, procedure);

    // A new program compiles as it is.
    messages.Clear();
    // Dropped before and after, so the name is free and nothing is left behind.
    Exec("DROP PROCEDURE IF EXISTS " + N("new"));
    sql->Compile(N("new"), okProcedure, "CREATE PROCEDURE " + N("new") + "() SELECT 2", &messages,
                 nullptr, nullptr);
    EXPECT_EQ(messages, (TStrings{"Compile ok"}));
    Exec("DROP PROCEDURE IF EXISTS " + N("new"));
    EXPECT_TRUE(errors.empty());
}

// Compiling a routine replaces it in place: whoever may run it still may.
TEST_F(TMySQLTest, CompiledRoutinesKeepTheirGrants)
{
    CreateFixture();
    const AnsiString grantee = "'qdbt_grantee'@'localhost'";
    Exec("DROP USER IF EXISTS " + grantee);
    Exec("CREATE USER " + grantee);
    // Counts Execute grants for the grantee on routines in the test database.
    const auto grantCount = [&] {
        sql->Query->Open("SELECT COUNT(*) FROM mysql.procs_priv WHERE User = 'qdbt_grantee' AND "
                         "Db = '" +
                         database + "' AND Proc_priv LIKE '%Execute%'");
        return sql->Query->GetFields()->Fields(0).AsInteger();
    };
    for (const auto& [name, kind] : {std::pair{N("proc"), okProcedure}, {N("func"), okFunction}}) {
        SCOPED_TRACE(name);
        // ObjectKindName gives the routine keyword the GRANT statement needs before the name.
        Exec("GRANT EXECUTE ON " + ObjectKindName(kind) + " `" + database + "`." + name + " TO " +
             grantee);
        const int before = grantCount();
        TStrings lines;
        sql->GetSource(&lines, name, kind);
        TStrings messages;
        sql->Compile(name, kind, lines.Text(), &messages, nullptr, nullptr);
        EXPECT_EQ(messages, (TStrings{"Compile ok"}));
        EXPECT_EQ(grantCount(), before);
        TStrings again;
        sql->GetSource(&again, name, kind);
        EXPECT_EQ(again, lines);
    }
    // One grant per routine, both still in place after compiling.
    EXPECT_EQ(grantCount(), 2);
    Exec("DROP USER " + grantee);
}

// Foreign keys (composite, named, across databases) and checks (a column's check sharing its
// name with a unique key), on tables whose names need quoting and on two tables whose names
// differ only in case: each lists its own constraints with the kind letter, rules,
// referenced table and columns in key order.
TEST_F(TMySQLTest, ConstraintsListForeignKeysAndChecksOfTheExactTable)
{
    CreateFixture();
    const AnsiString other = database + "-other";
    Exec("DROP DATABASE IF EXISTS `" + other + "`");
    Exec("CREATE DATABASE `" + other + "`");
    Exec("CREATE TABLE `" + other + "`.far (z INT PRIMARY KEY)");
    // The table and its unique key are named with a quote, and the keys list k2 before k1.
    Exec("CREATE TABLE `" + N("it's p") +
         "` (k2 INT NOT NULL, k1 INT NOT NULL, "
         "PRIMARY KEY (k1, k2), UNIQUE KEY `u'q` (k2, k1))");
    Exec("CREATE TABLE `" + N("b``q c") +
         "` (id INT PRIMARY KEY, a1 INT, a2 INT, "
         "z INT, w INT CHECK (w <> 0), CONSTRAINT `f'k 1` FOREIGN KEY (a2, a1) REFERENCES `" +
         N("it's p") +
         "` (k2, k1) ON UPDATE SET NULL, CONSTRAINT far_fk FOREIGN KEY (z) "
         "REFERENCES `" +
         other +
         "`.far (z) ON DELETE CASCADE, CONSTRAINT `c k` CHECK "
         "(id < 1000), UNIQUE KEY w (a2, id))");
    Exec("CREATE TABLE " + N("Twin") + " (t INT, CONSTRAINT tc CHECK (t > 1))");
    Exec("CREATE TABLE " + N("twin") + " (t INT, CONSTRAINT tc CHECK (t > 2))");

    TVirtualGridModel grid;
    grid.SetColCount(10);
    // Row layout traced from these rows: column 2 is the delete rule and column 3 the update rule.
    // Column 5 is the referenced table, qualified only when it lies in another database. Column 6
    // holds the referenced columns, column 7 the referenced key, column 8 the own columns in key
    // order, and the last the kind letter. The column check on w is named w, like the unique key
    // w, and both are listed.
    const std::pair<AnsiString, std::vector<AnsiString>> cases[] = {
        {N("child"),
         {"PRIMARY||||||||id|P",
          N("fk") + "||CASCADE|RESTRICT||" + N("parent") + "|b,a|PRIMARY|pb,pa|R"}},
        {N("b`q c"),
         {"PRIMARY||||||||id|P", "c k||||`id` < 1000|||||C",
          "f'k 1||RESTRICT|SET NULL||" + N("it's p") + "|k2,k1|u'q|a2,a1|R",
          "far_fk||CASCADE|RESTRICT||" + other + ".far|z|PRIMARY|z|R", "w||||`w` <> 0|||||C",
          "w||||||||a2,id|U"}},
        {N("Twin"), {"tc||||`t` > 1|||||C"}},
        {N("twin"), {"tc||||`t` > 2|||||C"}},
        {N("hist"), {}},
    };
    for (const auto& [table, expected] : cases) {
        sql->FillConstraints(&grid, table);
        EXPECT_EQ(Rows(grid, 10), expected) << table;
    }
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    // The table referencing the other database is dropped before that database.
    Exec("DROP TABLE `" + N("b``q c") + "`");
    Exec("DROP DATABASE `" + other + "`");
}

// Every filler, list and builder once over the fixture: none of their statements fails.
TEST_F(TMySQLTest, NoStatementFailsOnTheServer)
{
    CreateFixture();
    TVirtualGridModel grid;
    grid.SetColCount(11);
    TStrings a, b;
    // Each table-level fill runs once for every fixture table, including the one named with a
    // backtick and the system-versioned one.
    for (const AnsiString& table : {N("parent"), N("child"), N("b`q"), N("hist")}) {
        sql->FillColumns(&grid, table);
        sql->FillIndexes(&grid, table);
        sql->FillConstraints(&grid, table);
        sql->ShowTableProperties(&grid, table);
        sql->FillColumnNames(&a, &b, table);
        EXPECT_GE(sql->GetRowCount(table), 0) << table;
    }
    sql->FillAllIndexes(&grid);
    // Each index name the list produced is fed back to ShowIndexProperties.
    for (int row = 0; row < grid.GetRowCount(); ++row) {
        TVirtualGridModel properties;
        properties.SetColCount(2);
        sql->ShowIndexProperties(&properties, grid.GetCells(0, row));
    }
    sql->FillPrograms(&grid, true, true, true, true, true, true);
    sql->FillProgramNames(&a, &b);
    sql->FillTables(&grid, true, database);
    sql->FillViews(&grid, true, "0");
    sql->FillTableNames(&a);
    sql->FillSchemas(&a);
    sql->FillCompletionObjects(&a, &b);
    sql->ReadCurrentUser();
    sql->ReadVersion();
    std::shared_ptr<IBaseQuery> users = NewQuery(sql->Connection, false);
    sql->OpenUsers(users);
    EXPECT_GT(users->GetFieldCount(), 0);
    // The type list ends with SET and a break.
    EXPECT_TRUE(sql->GetDataTypes().ends_with("\nSET\n"));
    EXPECT_TRUE(errors.empty()) << errors.front();

    // With ix dropped, the parent keeps its primary and unique keys: two rows.
    sql->DropIndex(N("ix"), N("parent"));
    sql->FillIndexes(&grid, N("parent"));
    EXPECT_EQ(grid.GetRowCount(), 2);
    sql->DropProgram(N("proc2"), okProcedure);
    sql->DropTableObject(N("b`q"), tkTable);
    sql->DropTableObject(N("view"), tkView);
    TStrings left;
    sql->FillTableNames(&left);
    EXPECT_FALSE(Contains(left, N("b`q")));
}

// A database whose name holds a backslash and a quote, browsed under either reading of the
// session: the catalog reads find its objects as the name is, with NO_BACKSLASH_ESCAPES too.
class TMySQLOddDatabaseTest : public TMySQLTest
{
  public:
    // The fixture is constructed before SetUp runs, so the database created there already has the
    // backslash and quote in its name.
    TMySQLOddDatabaseTest() { database += "\\b'q"; }
};

TEST_F(TMySQLOddDatabaseTest, ProgramsAndStatusAreFoundUnderEitherReading)
{
    CreateFixture();
    ASSERT_EQ(sql->CurrentUser, database);
    // Once with backslash escaping on and once with NO_BACKSLASH_ESCAPES, under which a backslash
    // in a literal is just a character.
    for (const char* mode : {"SET sql_mode = ''", "SET sql_mode = 'NO_BACKSLASH_ESCAPES'"}) {
        SCOPED_TRACE(mode);
        Exec(mode);
        TVirtualGridModel grid;
        grid.SetColCount(2);
        sql->FillPrograms(&grid, true, true, true, true, false, false);
        EXPECT_EQ(OwnRows(grid, 1), (std::vector<AnsiString>{N("proc") + "|1", N("proc2") + "|1",
                                                             N("func") + "|0", N("trg") + "|4"}));
        sql->ShowTableProperties(&grid, N("parent"));
        EXPECT_EQ(Property(grid, "Name"), N("parent"));
        EXPECT_EQ(Property(grid, "Comment"), "parent note");
        // The child table holds no rows.
        EXPECT_EQ(sql->GetRowCount(N("child")), 0);
        TStrings insert, items;
        sql->FillProgramNames(&insert, &items);
        EXPECT_TRUE(Contains(insert, N("func")));
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

// The same server presented as release 4.1: tables come from the plain listing, and views,
// procedures and functions are neither listed nor offered.
class TMySQLOldServerTest : public TMySQLTest
{
  protected:
    std::unique_ptr<TClientConnection> MakeDriver(const TConnectParams& params) override
    {
        // The connection owns the driver; the raw pointer only reads the statements it passed on.
        auto made = std::make_unique<MyOldServerDriver>(params);
        driver = made.get();
        return made;
    }

    MyOldServerDriver* driver = nullptr;
};

TEST_F(TMySQLOldServerTest, ListsOnlyTablesAndLeavesTheProgramsGridAlone)
{
    CreateFixture();
    EXPECT_EQ(sql->GetTablesSQL(false, "0"), "show tables ");
    // Cleared so the list checked at the end holds only what the fills below send.
    driver->statements.clear();

    TVirtualGridModel grid;
    grid.SetColCount(2);
    sql->FillTables(&grid, false, database);
    // The first table row holds the backtick table's name, unquoted.
    EXPECT_EQ(grid.GetCells(0, 0), N("b`q"));
    const int rows = grid.GetRowCount();
    sql->FillViews(&grid, false, "0");
    // The view fill adds no rows.
    EXPECT_EQ(grid.GetRowCount(), rows);

    grid.Clear();
    // The program fill sends nothing and leaves the cell as it was.
    grid.SetCells(0, 0, "kept");
    sql->FillPrograms(&grid, true, true, true, true, false, false);
    EXPECT_EQ(Rows(grid, 1), (std::vector<AnsiString>{"kept"}));

    TStrings insert{"old"}, items{"old"};
    sql->FillProgramNames(&insert, &items);
    // Both name lists are emptied of "old" and get no programs.
    EXPECT_TRUE(insert.IsEmpty());
    EXPECT_TRUE(items.IsEmpty());

    sql->FillCompletionObjects(&insert, &items);
    EXPECT_TRUE(Contains(items, "\\image{0}\\column{}" + N("parent")));
    for (const AnsiString& item : items)
        EXPECT_FALSE(item.starts_with("\\image{1}")) << item;
    // Two statements in all across these fills, both the plain table listing.
    EXPECT_EQ(driver->statements, (std::vector<AnsiString>{"show tables ", "show tables "}));
    EXPECT_TRUE(errors.empty());
}

// Without a constraint catalog the keys come from the index listing: the primary and unique
// keys with their columns in key order, no plain index.
TEST_F(TMySQLOldServerTest, ConstraintsAreTheUniqueKeysOfTheIndexListing)
{
    CreateFixture();
    driver->statements.clear();
    TVirtualGridModel grid;
    grid.SetColCount(10);
    // Only the primary and unique keys appear, with columns in key order, and the plain index ix
    // is absent.
    sql->FillConstraints(&grid, N("parent"));
    EXPECT_EQ(Rows(grid, 10),
              (std::vector<AnsiString>{"PRIMARY||||||||b,a|P", N("uq") + "||||||||c,a|U"}));
    sql->FillConstraints(&grid, N("b`q"));
    // A table with no keys gives no rows; its listing statement writes the name in backticks.
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(driver->statements, (std::vector<AnsiString>{"show index from " + N("parent"),
                                                           "show index from " + Tick()}));
    EXPECT_TRUE(errors.empty());
}

} // namespace
