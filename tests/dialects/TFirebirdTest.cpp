/*
 * Runs the Firebird dialect against a live server. Each test gets its own database named after the
 * test, loads the Fixture statements into it, registers the connection with the database manager,
 * and reaches the dialect through the manager's ISQL object. Tests call the dialect's fill,
 * property, source, compile and DDL-building methods. They then compare the grid cells, images,
 * check marks and headers, or the TStrings lists those methods filled, with expected values. Error
 * boxes are redirected into the fixture's errors vector, so most tests end by asserting that no
 * message was shown. Some fills append to the shared grid while others replace its rows, so tests
 * clear it where they need a fresh list.
 */
#include "dialects/TFirebird.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "../support/TestServers.h"
#include "DialectTestSupport.h"
#include "core/access/AccessFactories.h"
#include "core/access/Attributes.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStrings.h"
#include "core/ui/ErrorBox.h"
#include "dialects/DialectFactory.h"
#include "dialects/ISQL.h"

namespace
{

// Composite keys in a non-alphabetic column order, a foreign key, checks, a view, a
// generator, procedures (one shadowed by a packaged namesake) and triggers, a domain,
// comments and a mixed-case quoted table name.
const char* const Fixture[] = {
    "CREATE DOMAIN D_PRICE AS NUMERIC(9,2) CHECK (VALUE >= 0)",
    R"sql(CREATE TABLE T_ORDER (B INTEGER NOT NULL, A VARCHAR(20) NOT NULL,
      NOTE VARCHAR(40) default 'x', PRICE D_PRICE, AMOUNT DECIMAL(15,3), QTY SMALLINT DEFAULT 0,
      RATE NUMERIC(4,1), BODY BLOB SUB_TYPE TEXT, RAW BLOB, CODE CHAR(3) CHARACTER SET WIN1252,
      ARR INTEGER[2:5, 3], FLAG BOOLEAN, TOTAL COMPUTED BY (PRICE * QTY),
      CONSTRAINT PK_T_ORDER PRIMARY KEY (B, A),
      CONSTRAINT CK_PRICE CHECK (PRICE >	0)))sql",
    R"sql(CREATE TABLE T_ITEM (LINE INTEGER NOT NULL, ORDER_A VARCHAR(20) NOT NULL,
      ORDER_B INTEGER NOT NULL, CONSTRAINT PK_T_ITEM PRIMARY KEY (ORDER_B, LINE),
      CONSTRAINT FK_ITEM_ORDER FOREIGN KEY (ORDER_B, ORDER_A) REFERENCES T_ORDER (B, A)
        ON DELETE CASCADE,
      CONSTRAINT UQ_ITEM UNIQUE (ORDER_A, LINE)))sql",
    R"sql(CREATE TABLE "Mixed Case" ("Key" INTEGER NOT NULL PRIMARY KEY, "Value" VARCHAR(10)))sql",
    "CREATE DESCENDING INDEX IX_ORDER_QA ON T_ORDER (QTY, AMOUNT)",
    "CREATE VIEW V_ORDER AS SELECT B, A FROM T_ORDER",
    "CREATE SEQUENCE G_ORDER",
    "COMMENT ON COLUMN T_ORDER.NOTE IS 'a note'",
    R"sql(CREATE PROCEDURE P_ADD (X INTEGER, Z D_PRICE NOT NULL, W TYPE OF COLUMN T_ORDER.AMOUNT,
      Y VARCHAR(10) CHARACTER SET WIN1252 = 'a')
    RETURNS (R NUMERIC(9,2), S VARCHAR(20))
    AS
    BEGIN
      R = X * 2;
      SUSPEND;
    END)sql",
    R"sql(CREATE PROCEDURE P_OUT RETURNS (N BIGINT, BB BLOB SUB_TYPE TEXT)
    AS
    BEGIN
      N = 1;
      SUSPEND;
    END)sql",
    "CREATE PROCEDURE P_NONE AS BEGIN END",
    R"sql(CREATE TRIGGER TR_ORDER FOR T_ORDER ACTIVE BEFORE INSERT OR UPDATE POSITION 5
    AS
    BEGIN
      NEW.QTY = COALESCE(NEW.QTY, 0);
    END)sql",
    "CREATE TRIGGER TR_ITEM_DEL FOR T_ITEM INACTIVE AFTER DELETE AS BEGIN END",
    "CREATE PACKAGE PK_A AS BEGIN PROCEDURE P_ADD (X INTEGER); END",
    "CREATE PACKAGE BODY PK_A AS BEGIN PROCEDURE P_ADD (X INTEGER) AS BEGIN END END",
};

// Collects cells 0 to columns-1 of one grid row in column order, so a whole row can be compared
// against one expected vector; a columns value of 0 gives an empty vector.
std::vector<AnsiString> Row(TVirtualGridModel& grid, int row, int columns)
{
    std::vector<AnsiString> cells;
    for (int column = 0; column < columns; ++column)
        cells.push_back(grid.GetCells(column, row));
    return cells;
}

// The value of the named property in a name/value grid.
AnsiString Property(TVirtualGridModel& grid, const AnsiString& name)
{
    for (int row = 0; row < grid.GetRowCount(); ++row)
        if (grid.GetCells(0, row) == name)
            return grid.GetCells(1, row);
    return "<none>";
}

AnsiString Caption(TVirtualGridModel& grid, int column)
{
    // Reads the horizontal header's display text through the Qt model interface and converts the
    // QString to a std::string, so it can be compared with AnsiString literals.
    return grid.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
}

// Fixture shared by every test here. SetUp opens a connection, creates the Fixture objects,
// registers the connection and installs an error handler; TearDown undoes the handler and manager
// steps.
class TFirebirdTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The database name is built from the running test's name, e.g. "dlg_fb_UserAndVersion",
        // so no two tests of this fixture use the same one.
        const AnsiString test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        QDB_NEED(params, TestServers::NewFirebirdDatabase("dlg_fb_" + test));
        InstallDialectFactory();
        component = std::make_unique<TCustomConnection>(TClientKind::Firebird, params);
        component->Open();
        // Creates the objects in array order, which matters because later statements name earlier
        // objects: D_PRICE is used by T_ORDER, and T_ORDER is referenced by T_ITEM's foreign key
        // and by the view.
        for (const char* statement : Fixture)
            try {
                component->Client().Execute(statement);
            } catch (const std::exception& e) {
                // FAIL() is fatal and returns from SetUp, so the test body is skipped and the
                // failing statement is reported together with the server's message.
                FAIL() << statement << "\n" << e.what();
            }
        // The manager is given component.get(), while the fixture keeps ownership of the
        // connection.
        TDatabaseManager::Instance()->AddConnection(
            component.get(),
            Attributes(ctype::Firebird, stype::Firebird, params.Server, params.User, ""));
        // The test takes the manager's current connection and its dialect object; the null check
        // stops the test before any use of sql.
        connection = TDatabaseManager::Instance()->GetCurrent();
        sql = connection->SQL.get();
        ASSERT_NE(sql, nullptr);
        // Every message that would open an error box is appended to errors instead; the previous
        // handler is kept so TearDown can put it back.
        previousHandler = ErrorBox::SetHandler(
            [this](const AnsiString& message, const AnsiString&) { errors.push_back(message); });
        // Ten columns cover the widest rows compared here, the ten-cell constraint rows. Check
        // support lets ColumnsShowTheirDeclaredTypes read the NOT NULL check marks.
        grid.SetColCount(10);
        grid.SetCheckSupport(true);
    }

    void TearDown() override
    {
        // The handler is restored and the manager released here, before the fixture's members are
        // destroyed, so the manager is gone before component destroys the connection it was given.
        ErrorBox::SetHandler(previousHandler);
        TDatabaseManager::ReleaseInstance();
    }

    // Runs raw SQL on the registered connection, for setup steps that the dialect under test does
    // not build itself.
    void Execute(const AnsiString& statement) { connection->GetConnection()->Execute(statement); }

    // Owns the connection for the whole test.
    std::unique_ptr<TCustomConnection> component;
    TManagedConnection* connection = nullptr;
    ISQL* sql = nullptr;
    // One grid reused by every call in a test; fills that append need grid.Clear() first.
    TVirtualGridModel grid;
    // Messages captured by the SetUp handler, in the order they were raised; tests assert that it
    // stays empty.
    std::vector<AnsiString> errors;
    ErrorBox::Handler previousHandler;
};

TEST_F(TFirebirdTest, UserAndVersion)
{
    EXPECT_EQ(sql->CurrentUser, "SYSDBA");
    // rfind with start position 0 can only match at the beginning, so this is a starts-with check
    // for a version 3 server; the full string is printed on failure.
    EXPECT_EQ(sql->Version.rfind("Firebird/Interbase version 3.", 0), 0u) << sql->Version;
    EXPECT_NE(dynamic_cast<TFirebird*>(sql), nullptr);
}

TEST_F(TFirebirdTest, TablesViewsAndGeneratorsOfTheUser)
{
    // The three fills append to one grid: three user tables, one view and one generator give the
    // five rows below. Passing false leaves out system objects.
    sql->FillTables(&grid, false, "0");
    sql->FillViews(&grid, false, "0");
    sql->FillSequences(&grid, false, "0");
    ASSERT_EQ(grid.GetRowCount(), 5);
    const std::vector<std::vector<AnsiString>> expected = {
        {"Mixed Case", "SYSDBA.Mixed Case"}, {"T_ITEM", "SYSDBA.T_ITEM"},
        {"T_ORDER", "SYSDBA.T_ORDER"},       {"V_ORDER", "SYSDBA.V_ORDER"},
        {"G_ORDER", "SYSDBA.G_ORDER"}, // generators have an owner from Firebird 3 on
    };
    const int images[] = {tkTable, tkTable, tkTable, tkView, tkSequence};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(Row(grid, row, 2), expected[row]) << row;
        EXPECT_EQ(grid.GetImage(row), images[row]) << row;
    }

    // The grid is cleared first because FillTables appends; passing true adds system tables such
    // as RDB$RELATIONS.
    grid.Clear();
    sql->FillTables(&grid, true, "0");
    bool systemTable = false;
    for (int row = 0; row < grid.GetRowCount(); ++row)
        systemTable = systemTable || grid.GetCells(0, row) == "RDB$RELATIONS";
    EXPECT_TRUE(systemTable);

    TStrings insert, items;
    // Completion names follow the grid's order, tables then view then generator. Each item text
    // carries an image tag and an empty column marker before the name.
    sql->FillCompletionObjects(&insert, &items);
    EXPECT_EQ(insert, (TStrings{"Mixed Case", "T_ITEM", "T_ORDER", "V_ORDER", "G_ORDER"}));
    EXPECT_EQ(items[3], "\\image{1}\\column{}V_ORDER");
    EXPECT_EQ(items[4], "\\image{2}\\column{}G_ORDER");
    EXPECT_TRUE(errors.empty());
}

TEST_F(TFirebirdTest, ColumnsShowTheirDeclaredTypes)
{
    // Column 4 is hidden before the fill, so the assertion below proves that FillColumns shows the
    // domain column again.
    grid.SetColumnHidden(4, true); // the other dialects show no domain column
    sql->FillColumns(&grid, "T_ORDER");
    // name, type, nullable flag, default or computed, domain, comment; checked when NOT NULL
    const std::vector<std::vector<AnsiString>> expected = {
        {"B", "INTEGER", "1", "", "", ""},
        {"A", "VARCHAR (20)", "1", "", "", ""},
        {"NOTE", "VARCHAR (40)", "", "'x'", "", "a note"},
        {"PRICE", "NUMERIC (9,2)", "", "", "D_PRICE", ""},
        {"AMOUNT", "DECIMAL (15,3)", "", "", "", ""},
        {"QTY", "SMALLINT", "", "0", "", ""},
        {"RATE", "NUMERIC (4,1)", "", "", "", ""},
        {"BODY", "BLOB SUB_TYPE TEXT", "", "", "", ""},
        {"RAW", "BLOB", "", "", "", ""},
        {"CODE", "CHAR (3) CHARACTER SET WIN1252", "", "", "", ""},
        {"ARR", "INTEGER[2:5,3]", "", "", "", ""},
        {"FLAG", "BOOLEAN", "", "", "", ""},
        {"TOTAL", "NUMERIC (18,2)", "", "(PRICE * QTY)", "", ""},
    };
    // The streamed errors.front() is evaluated only when the assertion fails, so it never reads an
    // empty vector.
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(grid.GetRowCount(), int(expected.size()));
    for (int row = 0; row < grid.GetRowCount(); ++row) {
        EXPECT_EQ(Row(grid, row, 6), expected[row]) << row;
        // Only B and A were declared NOT NULL, and they are rows 0 and 1, so the check mark
        // follows row < 2.
        EXPECT_EQ(grid.GetChecked(row), row < 2) << row;
    }
    EXPECT_EQ(Caption(grid, 3), "Default or Computed");
    EXPECT_EQ(Caption(grid, 4), "Domain");
    EXPECT_FALSE(grid.ColumnHidden(4));

    TStrings insert, items;
    // Column completions put the type text after a column marker and a colour tag; the tag differs
    // between the INTEGER and VARCHAR columns.
    sql->FillColumnNames(&insert, &items, "T_ORDER");
    EXPECT_EQ(insert[0], "B");
    EXPECT_EQ(items[0], "B\\column{}\\color{clNavy}INTEGER");
    EXPECT_EQ(items[1], "A\\column{}\\color{clGreen}VARCHAR (20)");

    // Every type text declares a column of the same type again.
    for (int row = 0; row < int(expected.size()) - 1; ++row)
        Execute("ALTER TABLE \"Mixed Case\" ADD C" + std::to_string(row) + " " + expected[row][1]);
    // The loop above re-declared each type text, except TOTAL's computed one, as C0 to C11 on
    // "Mixed Case". After Key and Value, column Cn sits at grid row n + 2: e.g. C10, declared
    // INTEGER[2:5,3], is read back at row 12.
    sql->FillColumns(&grid, "Mixed Case");
    for (int row = 0; row < int(expected.size()) - 1; ++row)
        if (expected[row][4].empty()) {
            EXPECT_EQ(grid.GetCells(1, row + 2), expected[row][1]) << row;
        }
}

TEST_F(TFirebirdTest, IndexesListTheirColumnsInKeyOrder)
{
    // The primary key index lists B,A in declared order rather than alphabetically, and the
    // descending index marks each of its columns DESC.
    sql->FillIndexes(&grid, "T_ORDER");
    ASSERT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(Row(grid, 0, 4), (std::vector<AnsiString>{"PK_T_ORDER", "B,A", "Y", "Y"}));
    EXPECT_EQ(Row(grid, 1, 4),
              (std::vector<AnsiString>{"IX_ORDER_QA", "QTY DESC,AMOUNT DESC", "", "Y"}));
    EXPECT_EQ(Caption(grid, 2), "Unique");
    EXPECT_EQ(Caption(grid, 3), "Active");

    // After IX_ORDER_QA is deactivated, the all-index list reports it as N, while PK_T_ITEM of the
    // other table stays Y.
    Execute("ALTER INDEX IX_ORDER_QA INACTIVE");
    sql->FillAllIndexes(&grid);
    std::vector<std::vector<AnsiString>> all;
    for (int row = 0; row < grid.GetRowCount(); ++row)
        all.push_back(Row(grid, row, 2));
    EXPECT_NE(std::find(all.begin(), all.end(), std::vector<AnsiString>{"IX_ORDER_QA", "N"}),
              all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), std::vector<AnsiString>{"PK_T_ITEM", "Y"}),
              all.end());

    // The property grid uses catalog column names as property names. For the two-column key the
    // values shown are those of A, which is key position 1 after B at 0.
    sql->ShowIndexProperties(&grid, "PK_T_ORDER");
    EXPECT_EQ(Property(grid, "RDB$RELATION_NAME"), "T_ORDER");
    EXPECT_EQ(Property(grid, "RDB$FIELD_NAME"), "A"); // the last segment
    EXPECT_EQ(Property(grid, "RDB$FIELD_POSITION"), "1");
    EXPECT_TRUE(errors.empty());
}

TEST_F(TFirebirdTest, ConstraintsOfATable)
{
    // T_ITEM has a foreign key, a primary key and a unique constraint; its NOT NULL columns add no
    // rows, so there are three rows.
    sql->FillConstraints(&grid, "T_ITEM");
    ASSERT_EQ(grid.GetRowCount(), 3);
    // Name at cell 0, update and delete rules at 2 and 3, check text at 4, referenced table and
    // columns at 5 and 6, own columns at 8 and the type letter at 9. The foreign key declared only
    // ON DELETE CASCADE, so its update rule reads RESTRICT.
    const std::vector<std::vector<AnsiString>> expected = {
        {"FK_ITEM_ORDER", "", "RESTRICT", "CASCADE", "", "T_ORDER", "B,A", "", "ORDER_B,ORDER_A",
         "R"},
        {"PK_T_ITEM", "", "", "", "", "", "", "", "ORDER_B,LINE", "P"},
        {"UQ_ITEM", "", "", "", "", "", "", "", "ORDER_A,LINE", "U"},
    };
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Row(grid, row, 10), expected[row]) << row;
    EXPECT_EQ(Caption(grid, 2), "Update cascade");
    EXPECT_EQ(Caption(grid, 3), "Delete cascade");

    sql->FillConstraints(&grid, "T_ORDER");
    ASSERT_EQ(grid.GetRowCount(), 2);
    // The fixture wrote this check with a tab between > and 0; the grid shows the condition
    // without CHECK and its parentheses, and with a single space.
    EXPECT_EQ(Row(grid, 0, 10), (std::vector<AnsiString>{"CK_PRICE", "", "", "", "PRICE > 0", "",
                                                         "", "", "PRICE > 0", "C"}));
    // Filling for T_ORDER replaced the three T_ITEM rows; row 1 is the primary key, with B,A as
    // its own columns.
    EXPECT_EQ(grid.GetCells(8, 1), "B,A");

    // Only the name, the blank second cell and the type letter are compared for the all-constraint
    // list.
    sql->FillAllConstraints(&grid);
    std::vector<std::vector<AnsiString>> all;
    for (int row = 0; row < grid.GetRowCount(); ++row)
        all.push_back(Row(grid, row, 3));
    EXPECT_EQ(all.front(), (std::vector<AnsiString>{"CK_PRICE", "", "C"}));
    EXPECT_NE(std::find(all.begin(), all.end(), std::vector<AnsiString>{"FK_ITEM_ORDER", "", "R"}),
              all.end());

    // For the two-column foreign key the property grid shows the second pair, ORDER_A referencing
    // A, as with the index segments above.
    sql->ShowConstraintProperties(&grid, "FK_ITEM_ORDER");
    EXPECT_EQ(Property(grid, "COLUMN_NAME"), "ORDER_A");
    EXPECT_EQ(Property(grid, "REFCOLUMN"), "A");
    EXPECT_EQ(Property(grid, "DELETE_RULE"), "CASCADE");
    // A quoted, mixed-case constraint name is passed exactly as stored, with its blank and
    // lower-case letters, and still finds its row.
    Execute(R"sql(ALTER TABLE "Mixed Case" ADD CONSTRAINT "Unique Value" UNIQUE ("Value"))sql");
    sql->ShowConstraintProperties(&grid, "Unique Value");
    EXPECT_EQ(Property(grid, "COLUMN_NAME"), "Value");
    // A NOT NULL constraint has no details: the grid stays empty, without an error.
    sql->ShowConstraintProperties(&grid, "INTEG_1");
    // The grid held the foreign key's properties before this call, so zero rows also shows that
    // the call clears it.
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TFirebirdTest, ProgramsOfTheUser)
{
    // Of the six flags, the calls below show that the third selects procedures and the fourth
    // selects triggers: the fourth alone gives the two triggers, and leaving both out gives no
    // rows.
    sql->FillPrograms(&grid, true, true, true, true, true, true);
    const std::vector<std::vector<AnsiString>> expected = {
        {"P_ADD", "Y"}, {"P_NONE", "Y"}, {"P_OUT", "Y"}, {"TR_ITEM_DEL", "N"}, {"TR_ORDER", "Y"}};
    ASSERT_EQ(grid.GetRowCount(), 5); // the packaged P_ADD is not listed
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(Row(grid, row, 2), expected[row]) << row;
        // Procedures come first, sorted by name, then the triggers; the inactive TR_ITEM_DEL reads
        // N.
        EXPECT_EQ(grid.GetImage(row), row < 3 ? okProcedure : okTrigger) << row;
    }

    sql->FillPrograms(&grid, false, false, false, true, false, false);
    EXPECT_EQ(grid.GetRowCount(), 2);
    sql->FillPrograms(&grid, true, true, false, false, true, true);
    EXPECT_EQ(grid.GetRowCount(), 0);

    TStrings insert, items;
    sql->FillProgramNames(&insert, &items);
    ASSERT_EQ(insert.Count(), 5);
    // Program completions carry the program's kind after a second column marker.
    EXPECT_NE(items.IndexOf("\\image{4}\\column{}TR_ORDER\\column{}TRIGGER"), -1);
    EXPECT_NE(items.IndexOf("\\image{1}\\column{}P_NONE\\column{}PROC"), -1);

    EXPECT_FALSE(sql->IsObjectValid("TR_ITEM_DEL", okTrigger));
    EXPECT_TRUE(sql->IsObjectValid("TR_ORDER", okTrigger));
    // An unknown name counts as valid, while the inactive trigger does not.
    EXPECT_TRUE(sql->IsObjectValid("NO_SUCH_TRIGGER", okTrigger));
    EXPECT_TRUE(sql->IsObjectValid("P_ADD", okProcedure));
    EXPECT_TRUE(errors.empty());
}

TEST_F(TFirebirdTest, SourcesLoadAndCompileBackUnchanged)
{
    struct Case {
        AnsiString name;
        ObjectKind kind;
        TStrings lines;
    };
    // Expected sources are the CREATE OR ALTER form built from the catalog. Parameters are one per
    // line, with type text as FillColumns writes it, and body lines keep the fixture's
    // indentation. POSITION 0 is added where a trigger gave none.
    const Case cases[] = {
        {"P_ADD",
         okProcedure,
         {"CREATE OR ALTER PROCEDURE P_ADD(", "  X INTEGER,", "  Z D_PRICE NOT NULL,",
          "  W TYPE OF COLUMN T_ORDER.AMOUNT,", "  Y VARCHAR (10) CHARACTER SET WIN1252 = 'a'",
          ") RETURNS (", "  R NUMERIC (9,2),", "  S VARCHAR (20)", ") AS", "BEGIN",
          "      R = X * 2;", "      SUSPEND;", "    END"}},
        {"P_OUT",
         okProcedure,
         {"CREATE OR ALTER PROCEDURE P_OUT", " RETURNS (", "  N BIGINT,", "  BB BLOB SUB_TYPE TEXT",
          ") AS", "BEGIN", "      N = 1;", "      SUSPEND;", "    END"}},
        {"P_NONE", okProcedure, {"CREATE OR ALTER PROCEDURE P_NONE", "AS", "BEGIN END"}},
        {"TR_ORDER",
         okTrigger,
         {"CREATE OR ALTER TRIGGER TR_ORDER", "FOR T_ORDER",
          "ACTIVE BEFORE INSERT OR UPDATE POSITION 5", "AS", "    BEGIN",
          "      NEW.QTY = COALESCE(NEW.QTY, 0);", "    END"}},
        {"TR_ITEM_DEL",
         okTrigger,
         {"CREATE OR ALTER TRIGGER TR_ITEM_DEL", "FOR T_ITEM", "INACTIVE AFTER DELETE POSITION 0",
          "AS BEGIN END"}},
    };
    for (const Case& c : cases) {
        TStrings lines;
        sql->GetSource(&lines, c.name, c.kind);
        EXPECT_EQ(lines, c.lines) << c.name << "\n" << lines.Text();

        TStrings messages;
        // Compiling the loaded text must succeed, and reloading must give the same lines, so
        // loading after a compile reproduces the source exactly.
        sql->Compile(c.name, c.kind, lines.Text(), &messages, nullptr, nullptr);
        EXPECT_EQ(messages, TStrings{"Compile ok"}) << c.name;
        TStrings again;
        sql->GetSource(&again, c.name, c.kind);
        EXPECT_EQ(again, lines) << c.name;
    }
}

// Triggers of the database itself, on DDL statements or on connects, belong to no table: they
// are listed with the user's triggers and their sources name their events, so that they
// compile back unchanged.
TEST_F(TFirebirdTest, DdlAndDatabaseTriggersAreListedAndCompileBack)
{
    struct Case {
        const char* create;
        TStrings lines;
    };
    const Case cases[] = {
        {"CREATE TRIGGER TR_DDL BEFORE CREATE TABLE AS BEGIN END",
         {"CREATE OR ALTER TRIGGER TR_DDL", "ACTIVE BEFORE CREATE TABLE POSITION 0",
          "AS BEGIN END"}},
        {"CREATE TRIGGER TR_DDL_MANY INACTIVE AFTER ALTER TABLE OR DROP VIEW OR CREATE SEQUENCE "
         "OR DROP MAPPING POSITION 3 AS BEGIN END",
         {"CREATE OR ALTER TRIGGER TR_DDL_MANY",
          "INACTIVE AFTER ALTER TABLE OR DROP VIEW OR CREATE SEQUENCE OR DROP MAPPING POSITION 3",
          "AS BEGIN END"}},
        {"CREATE TRIGGER TR_DDL_ANY AFTER ANY DDL STATEMENT AS BEGIN END",
         {"CREATE OR ALTER TRIGGER TR_DDL_ANY", "ACTIVE AFTER ANY DDL STATEMENT POSITION 0",
          "AS BEGIN END"}},
        {"CREATE TRIGGER TR_CONNECT INACTIVE ON CONNECT AS BEGIN END",
         {"CREATE OR ALTER TRIGGER TR_CONNECT", "INACTIVE ON CONNECT POSITION 0", "AS BEGIN END"}},
    };
    // All four triggers are created before listing, so the list below mixes them with the
    // fixture's two table triggers.
    for (const Case& c : cases)
        Execute(c.create);

    // With flags one and four, the list holds every trigger sorted by name and none of the
    // procedures.
    sql->FillPrograms(&grid, true, false, false, true, false, false);
    std::vector<AnsiString> names;
    for (int row = 0; row < grid.GetRowCount(); ++row)
        names.push_back(grid.GetCells(0, row));
    EXPECT_EQ(names, (std::vector<AnsiString>{"TR_CONNECT", "TR_DDL", "TR_DDL_ANY", "TR_DDL_MANY",
                                              "TR_ITEM_DEL", "TR_ORDER"}));
    // TR_CONNECT was created INACTIVE and reads as not valid; TR_DDL became ACTIVE by default.
    EXPECT_FALSE(sql->IsObjectValid("TR_CONNECT", okTrigger));
    EXPECT_TRUE(sql->IsObjectValid("TR_DDL", okTrigger));

    for (const Case& c : cases) {
        // The trigger name is the last word of the expected first line, e.g. "CREATE OR ALTER
        // TRIGGER TR_DDL" gives TR_DDL.
        const AnsiString name = c.lines[0].substr(c.lines[0].rfind(' ') + 1);
        TStrings lines;
        sql->GetSource(&lines, name, okTrigger);
        EXPECT_EQ(lines, c.lines) << name << "\n" << lines.Text();
        TStrings messages;
        sql->Compile(name, okTrigger, lines.Text(), &messages, nullptr, nullptr);
        EXPECT_EQ(messages, TStrings{"Compile ok"}) << name;
        TStrings again;
        sql->GetSource(&again, name, okTrigger);
        EXPECT_EQ(again, lines) << name;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(TFirebirdTest, DomainsAndPropertyGrids)
{
    // Only the user's domain is listed, not the domains the server creates for table columns, so
    // there is one row.
    sql->FillTypes(&grid);
    ASSERT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(Row(grid, 0, 2), (std::vector<AnsiString>{"D_PRICE", "Y"}));

    // Each Show call below replaces the previous grid contents; otherwise the RDB$RELATION_NAME
    // lookup for V_ORDER would find the table's row first.
    sql->ShowTypeProperties(&grid, "D_PRICE");
    EXPECT_EQ(Property(grid, "RDB$FIELD_NAME"), "D_PRICE");
    EXPECT_EQ(Property(grid, "RDB$FIELD_PRECISION"), "9");
    sql->ShowTableProperties(&grid, "Mixed Case");
    EXPECT_EQ(Property(grid, "RDB$RELATION_NAME"), "Mixed Case");
    sql->ShowViewProperties(&grid, "V_ORDER");
    EXPECT_EQ(Property(grid, "RDB$RELATION_NAME"), "V_ORDER");
    sql->ShowSequenceProperties(&grid, "G_ORDER");
    EXPECT_EQ(Property(grid, "RDB$GENERATOR_NAME"), "G_ORDER");
    EXPECT_TRUE(errors.empty());
}

// Binary values in a property grid read as hex digits: the table's run-time format (a
// binary BLOB) and an octets string; text keeps the blanks it begins with, not those after it.
TEST_F(TFirebirdTest, PropertyGridsShowBinaryValuesAsHex)
{
    // RDB$RUNTIME is a binary BLOB. The regex expects lower-case hex pairs separated by blanks,
    // optionally ending in " ...", so a long value may be shortened.
    sql->ShowTableProperties(&grid, "T_ORDER");
    EXPECT_THAT(Property(grid, "RDB$RUNTIME"),
                ::testing::MatchesRegex("[0-9a-f]{2}( [0-9a-f]{2})*( \\.\\.\\.)?"));

    sql->ShowQueryAsProperties(
        &grid, "select x'00FF41' as b, cast(' a ' as varchar(5)) as t from rdb$database", true);
    // x'00FF41' gives three bytes, shown as "00 ff 41"; the string ' a ' keeps its leading blank
    // and loses the trailing one.
    EXPECT_EQ(Property(grid, "B"), "00 ff 41");
    EXPECT_EQ(Property(grid, "T"), " a");
    EXPECT_TRUE(errors.empty());
}

TEST_F(TFirebirdTest, ColumnStatementsAndDropsRunOnQuotedNames)
{
    // An all-capital plain name stays bare, while a name with lower case and a blank gets double
    // quotes.
    EXPECT_EQ(sql->QuoteName("T_ORDER"), "T_ORDER");
    EXPECT_EQ(sql->QuoteName("Mixed Case"), "\"Mixed Case\"");

    Execute(sql->RenameColumnSQL("Mixed Case", "Value", "New Value"));
    Execute(sql->CommentColumnSQL("Mixed Case", "New Value", "it's new"));
    // A single quote in the comment text is doubled inside the literal, and plain names stay
    // unquoted.
    EXPECT_EQ(sql->CommentColumnSQL("T", "C", "it's"), "COMMENT ON COLUMN T.C IS 'it''s'");
    // Row 0 is Key, so the renamed column with its new comment is row 1.
    sql->FillColumns(&grid, "Mixed Case");
    EXPECT_EQ(Row(grid, 1, 6),
              (std::vector<AnsiString>{"New Value", "VARCHAR (10)", "", "", "", "it's new"}));

    TStrings types;
    // The type list arrives as text with one type per line. Each type is added to T_ITEM as C0, C1
    // and so on, and CHAR and VARCHAR are given a length of 10.
    types.SetText(sql->GetDataTypes());
    for (int i = 0; i < types.Count(); ++i) {
        const AnsiString sized = types[i] == "CHAR" || types[i] == "VARCHAR" ? "(10)" : "";
        Execute("ALTER TABLE T_ITEM ADD C" + std::to_string(i) + " " + types[i] + sized);
    }

    auto users = NewQuery(connection, false);
    sql->OpenUsers(users);
    bool sysdba = false;
    // Only the first six characters are compared, so any text after the user name in that field
    // does not matter.
    for (users->First(); !users->Eof(); users->Next())
        sysdba = sysdba || users->GetFields()->Fields(0).AsString().substr(0, 6) == "SYSDBA";
    EXPECT_TRUE(sysdba);

    // After the table, one procedure and one trigger are dropped, procedures plus triggers count 3
    // (P_ADD, P_OUT and TR_ORDER), and T_ITEM becomes the first user table.
    sql->DropTableObject("Mixed Case", tkTable);
    sql->DropProgram("P_NONE", okProcedure);
    sql->DropProgram("TR_ITEM_DEL", okTrigger);
    sql->FillPrograms(&grid, true, false, true, true, false, false);
    EXPECT_EQ(grid.GetRowCount(), 3);
    // Clear is needed because FillTables appends.
    grid.Clear();
    sql->FillTables(&grid, false, "0");
    EXPECT_EQ(grid.GetCells(0, 0), "T_ITEM");
    EXPECT_TRUE(errors.empty());
}

// Every statement of the dialect runs on the server without an error.
TEST_F(TFirebirdTest, NoStatementFails)
{
    // Any failing statement would land in errors; the results themselves go unchecked, apart from
    // the two values asserted at the end.
    TStrings a, b;
    sql->FillTableNames(&a);
    sql->FillTables(&grid, true, "0");
    sql->FillViews(&grid, true, "0");
    sql->FillSequences(&grid, true, "0");
    sql->FillCompletionObjects(&a, &b);
    sql->FillColumnNames(&a, &b, "T_ORDER");
    sql->FillColumns(&grid, "V_ORDER");
    sql->FillIndexes(&grid, "T_ORDER");
    sql->FillConstraints(&grid, "T_ORDER");
    sql->FillProgramNames(&a, &b);
    sql->FillPrograms(&grid, false, true, true, true, true, true);
    sql->FillAllIndexes(&grid);
    sql->FillAllConstraints(&grid);
    sql->FillTypes(&grid);
    sql->ShowTableProperties(&grid, "T_ORDER");
    sql->ShowViewProperties(&grid, "V_ORDER");
    sql->ShowSequenceProperties(&grid, "G_ORDER");
    sql->ShowIndexProperties(&grid, "IX_ORDER_QA");
    sql->ShowConstraintProperties(&grid, "CK_PRICE");
    sql->ShowConstraintProperties(&grid, "PK_T_ORDER");
    sql->ShowConstraintProperties(&grid, "UQ_ITEM");
    sql->ShowTypeProperties(&grid, "D_PRICE");
    sql->GetSource(&a, "P_ADD", okProcedure);
    sql->GetTriggerSource(&a, "TR_ORDER");
    sql->IsObjectValid("TR_ORDER", okTrigger);
    sql->OpenUsers(NewQuery(connection, false));
    EXPECT_EQ(sql->GetProgramsSQL().empty(), false);
    // The dialect reports -1 from GetRowCount for this table, and the test pins that value.
    EXPECT_EQ(sql->GetRowCount("T_ORDER"), -1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A failing catalog read reaches the window as one fill failure (shown in its one "Error" box)
// and leaves the grid cleared and usable.
TEST_F(TFirebirdTest, AFailingListShowsOneErrorBox)
{
    // Two stale rows let the test show that a failing fill still clears the grid.
    grid.SetRowCount(2);
    // The name is longer than any name the catalog holds.
    EXPECT_NE(DialectTest::FillFailure([&] { sql->FillIndexes(&grid, AnsiString(200, 'X')); }), "");
    // The failure does not pass through the handler installed in SetUp, so errors stays empty.
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(grid.GetRowCount(), 0);
    // A second fill on the same grid still works and finds T_ORDER's two indexes.
    sql->FillIndexes(&grid, "T_ORDER");
    EXPECT_EQ(grid.GetRowCount(), 2);
}

} // namespace

TEST_F(TFirebirdTest, DisabledTriggersDoNotFireUntilEnabledAgain)
{
    // The quoted table and trigger names contain blanks, so disabling and enabling must handle
    // quoted names.
    Execute("CREATE TABLE \"Log Table\" (N INTEGER)");
    Execute("CREATE TRIGGER \"Log It\" FOR T_ITEM ACTIVE AFTER INSERT AS BEGIN "
            "INSERT INTO \"Log Table\" VALUES (NEW.LINE); END");
    const auto logged = [&](int line) {
        const AnsiString n = std::to_string(line);
        Execute("INSERT INTO T_ORDER (B, A) VALUES (" + n + ", 'a')");
        Execute("INSERT INTO T_ITEM (LINE, ORDER_A, ORDER_B) VALUES (" + n + ", 'a', " + n + ")");
        auto query = NewQuery(connection, false);
        query->Open("SELECT COUNT(*) FROM \"Log Table\" WHERE N = " + n);
        return query->GetFields()->Fields(0).AsInteger();
    };
    EXPECT_TRUE(sql->CanSwitchTriggers());
    sql->DisableTrigger("Log It");
    EXPECT_EQ(logged(1), 0);
    sql->EnableTrigger("Log It");
    EXPECT_EQ(logged(2), 1);
}
