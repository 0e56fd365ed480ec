// The Oracle dialect's identity, listing statements and table catalog, over the scripted
// driver: what is sent (with its bound values) and what the grids and lists show from
// answers shaped as Oracle gives them.
#include <gtest/gtest.h>

#include "OracleDialectFixture.h"
#include "core/EDatabaseError.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/TVirtualGridModel.h"
#include "dialects/OraCatalogSql.h"
#include "dialects/TOracle.h"

using DialectTest::FillFailure;
using Strings = std::vector<AnsiString>;

namespace
{

// Fixture for the catalog tests, adding the field layout and the exact expected text of the
// columns statement on top of the Oracle dialect fixture's scripted connection.
class OracleCatalogTest : public OracleDialectFixture
{
  protected:
    // Field layout of the columns answer, in the order the rows below give their values: name,
    // type, length, scale, precision, nullable flag, comment and default, with the default as a
    // Long field.
    std::vector<TColumnInfo> ColumnFields()
    {
        return {Text("COLUMN_NAME"),  Text("DATA_TYPE"),        Number("DATA_LENGTH"),
                Number("DATA_SCALE"), Number("DATA_PRECISION"), Text("NULLABLE"),
                Text("COMMENTS"),     Long("DATA_DEFAULT")};
    }
    // Builds the exact text FillColumns should send. The owner and name go into the statement as
    // text, not as bound values, so callers pass them already quoted as literals, e.g. "'HR'" and
    // "'O''BRIEN'". The 7 and 6 are the lengths of "%OWNER%" and "%NAME%", and only the first
    // occurrence of each is replaced.
    AnsiString ColumnsSql(const char* owner, const char* name)
    {
        AnsiString sql = OraCatalogSql::GetColumns;
        sql.replace(sql.find("%OWNER%"), 7, owner);
        sql.replace(sql.find("%NAME%"), 6, name);
        return sql;
    }
};

} // namespace

// Both values are read while the fixture's dialect is built, from its scripted answers; only the
// first banner line is expected in Version.
TEST_F(OracleCatalogTest, ConstructionReadsTheLoginUserAndTheFirstBannerLine)
{
    EXPECT_EQ(Sql().CurrentUser, "SCOTT");
    EXPECT_EQ(Sql().Version,
              "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production");
}

// Reading V$VERSION needs a grant many users lack: the connection goes on without a version.
// A session lost on the way still ends the connect.
TEST_F(OracleCatalogTest, VersionViewWithoutGrantLeavesTheVersionEmpty)
{
    // A separate scripted entry, so this test's answers do not disturb the fixture's own
    // connection; AddScriptedEntry fills other.
    TScriptedConnection* other = nullptr;
    TManagedConnection* second =
        DialectTest::AddScriptedEntry(ctype::Oracle, stype::Oracle, &other, "nogrant");
    other->On(OraCatalogSql::ReadCurrentUser)
        .Returns({Text("USER"), Number("UID")}, {{"APP", "7"}});
    // Times(1): only the first version read fails with the missing-view error. After it is used
    // up, the rule at the next line applies, so a second construction meets a lost session
    // instead.
    other->On(OraCatalogSql::ReadVersion)
        .Fails("ORA-00942: table or view does not exist", "42S02")
        .Times(1);
    other->On(OraCatalogSql::ReadVersion).LosesConnection();
    // The first construction swallows the missing-view error, keeping the user read earlier and
    // leaving Version empty.
    TOracle dialect(NewQuery(second, false));
    EXPECT_EQ(dialect.CurrentUser, "APP");
    EXPECT_EQ(dialect.Version, "");
    // The user read still succeeds because it has no Times limit, but the lost session during the
    // version read is not swallowed and surfaces as EDatabaseError.
    EXPECT_THROW(TOracle(NewQuery(second, false)), EDatabaseError);
}

TEST_F(OracleCatalogTest, ListingStatementsCarryTheSchemaAsALiteral)
{
    // The schema is written into the statement as a quoted literal in an IN list. With the first
    // argument true, the list also holds SYS and SYSTEM, as the views check shows.
    EXPECT_NE(Sql().GetTablesSQL(false, "0").find("T.OWNER IN ('SCOTT')"), AnsiString::npos);
    EXPECT_NE(Sql().GetViewsSQL(true, "x").find("V.OWNER IN ('SCOTT', 'SYS', 'SYSTEM')"),
              AnsiString::npos);
    EXPECT_NE(Sql().GetProgramsSQL().find("OWNER = 'SCOTT'"), AnsiString::npos);
    // A quote in the schema name is doubled, so O'NEIL becomes 'O''NEIL' and the literal stays
    // closed.
    Sql().SetCurrentSchema("O'NEIL");
    EXPECT_NE(Sql().GetSequencesSQL(false, "0").find("SEQUENCE_OWNER IN ('O''NEIL')"),
              AnsiString::npos);
    // Only building the statement text is checked here: nothing reaches the driver.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(OracleCatalogTest, TablesViewsAndSequencesListUnderTheirOwners)
{
    // The second grid column joins SOWNER and SNAME as OWNER.NAME. TEMPORARY, TABLE_TYPE and
    // COMMENTS do not appear in the two columns read back, and null values there do no harm.
    const std::vector<TColumnInfo> fields = {Text("SNAME"), Text("TEMPORARY"), Text("SOWNER"),
                                             Text("TABLE_TYPE"), Text("COMMENTS")};
    driver->On(Sql().GetTablesSQL(true, "0"))
        .Returns(fields, {{"DEPT", "N", "SCOTT", std::nullopt, "Departments"},
                          {"AUD$", "N", "SYS", std::nullopt, std::nullopt}});
    driver->On(Sql().GetViewsSQL(true, "0"))
        .Returns({Text("SNAME"), Text("SOWNER"), Text("COMMENTS")},
                 {{"EMP_V", "SCOTT", std::nullopt}});
    driver->On(Sql().GetSequencesSQL(true, "0"))
        .Returns({Text("SNAME"), Text("SOWNER")}, {{"EMP_SEQ", "SCOTT"}});
    // All three fills write into one two-column grid, and the four expected rows show that the
    // views and sequences fills append after the tables.
    auto grid = Grid(2);
    Sql().FillTables(grid.get(), true, "0");
    Sql().FillViews(grid.get(), true, "0");
    Sql().FillSequences(grid.get(), true, "0");
    EXPECT_EQ(Rows(*grid, 2), (Strings{"DEPT|SCOTT.DEPT", "AUD$|SYS.AUD$", "EMP_V|SCOTT.EMP_V",
                                       "EMP_SEQ|SCOTT.EMP_SEQ"}));
    // Each row's image follows the fill that added it: row 1 (AUD$) is a table, row 2 a view and
    // row 3 a sequence.
    EXPECT_EQ(grid->GetImage(1), tkTable);
    EXPECT_EQ(grid->GetImage(2), tkView);
    EXPECT_EQ(grid->GetImage(3), tkSequence);
}

TEST_F(OracleCatalogTest, SchemasAndUsersComeFromAllUsers)
{
    // FillSchemas replaces the list's contents, so the "stale" entry is gone. It keeps USERNAME in
    // answer order and drops USER_ID.
    On(OraCatalogSql::GetSchemas)
        .Returns({Number("USER_ID"), Text("USERNAME")}, {{"0", "SYS"}, {"105", "SCOTT"}});
    TStrings schemas{"stale"};
    Sql().FillSchemas(&schemas);
    EXPECT_EQ(Lines(schemas), (Strings{"SYS", "SCOTT"}));

    // OpenUsers opens the query it is given on the users statement, so its fields, including the
    // datetime CREATED, are read from that query afterwards.
    On(OraCatalogSql::OpenUsers)
        .Returns({Number("USER_ID"), Text("USERNAME"),
                  TScriptedConnection::Column("CREATED", ftDateTime)},
                 {{"105", "SCOTT", "2024-01-02 03:04:05"}});
    auto users = NewQuery(entry, false);
    Sql().OpenUsers(users);
    EXPECT_EQ(users->FieldByName("USERNAME")->AsString(), "SCOTT");
    // Both statements are sent as plain text with no bound values appended, unlike the " | ..."
    // entries checked in later tests.
    EXPECT_EQ(Sent(), (Strings{OraCatalogSql::GetSchemas, OraCatalogSql::OpenUsers}));
}

// Sizes: precision and scale for numbers, the length otherwise, none where the type has
// none; the completion list always shows one.
TEST_F(OracleCatalogTest, ColumnsShowTypeSizesNullabilityDefaultsAndComments)
{
    // "HR.O'BRIEN" splits at the dot into owner HR and name O'BRIEN, and each becomes a literal
    // with its quote doubled. A name without an owner uses the current schema, as the next test's
    // "EMP" shows.
    driver->On(ColumnsSql("'HR'", "'O''BRIEN'"))
        .Returns(
            ColumnFields(),
            {{"ID", "NUMBER", "22", std::nullopt, std::nullopt, "N", "Key", std::nullopt},
             {"PRICE", "NUMBER", "22", "2", "10", "Y", std::nullopt, "0 "},
             {"QTY", "NUMBER", "22", "0", "10", "Y", std::nullopt, std::nullopt},
             {"NAME", "VARCHAR2", "30", std::nullopt, std::nullopt, "N", std::nullopt, "'x'\n"},
             {"BORN", "DATE", "7", std::nullopt, std::nullopt, "Y", std::nullopt, "SYSDATE"},
             {"NOTES", "LONG", "0", std::nullopt, std::nullopt, "Y", std::nullopt, std::nullopt},
             {"BODY", "CLOB", "4000", std::nullopt, std::nullopt, "Y", std::nullopt, std::nullopt},
             {"PIC", "BLOB", "4000", std::nullopt, std::nullopt, "Y", std::nullopt, std::nullopt},
             {"AT", "TIMESTAMP(6)", "11", "6", std::nullopt, "Y", std::nullopt, std::nullopt}});
    // The second argument gives the grid check marks, read back with GetChecked below.
    auto grid = Grid(6, true);
    Sql().FillColumns(grid.get(), "HR.O'BRIEN");
    // Worked sizes: PRICE has precision 10 and scale 2, giving NUMBER (10,2). QTY has scale 0,
    // giving NUMBER (10). ID has no precision, so the grid shows plain NUMBER. VARCHAR2 shows its
    // length (30), while DATE, LONG, CLOB and BLOB show none. Defaults lose trailing blanks and
    // line breaks, so "0 " becomes 0 and "'x'\n" becomes 'x'.
    EXPECT_EQ(Rows(*grid, 6),
              (Strings{"ID|NUMBER|N|||Key", "PRICE|NUMBER (10,2)|Y|0||", "QTY|NUMBER (10)|Y|||",
                       "NAME|VARCHAR2 (30)|N|'x'||", "BORN|DATE|Y|SYSDATE||", "NOTES|LONG|Y|||",
                       "BODY|CLOB|Y|||", "PIC|BLOB|Y|||", "AT|TIMESTAMP(6)|Y|||"}));
    // Checked rows are the columns with NULLABLE N: row 0 (ID) and row 3 (NAME). Row 1 (PRICE),
    // which allows nulls, is unchecked.
    EXPECT_TRUE(grid->GetChecked(0));
    EXPECT_FALSE(grid->GetChecked(1));
    EXPECT_TRUE(grid->GetChecked(3));

    // Both lists start with "stale", and that entry must not survive the fill.
    TStrings insert{"stale"}, items{"stale"};
    Sql().FillColumnNames(&insert, &items, "HR.O'BRIEN");
    EXPECT_EQ(Lines(insert).front(), "ID");
    // The completion items always carry a size. Where the grid showed none they fall back to the
    // length, e.g. NUMBER (22) and DATE (7), while TIMESTAMP(6) is left as its type name. VARCHAR2
    // is coloured clGreen and every other type here clNavy.
    EXPECT_EQ(
        Lines(items),
        (Strings{
            "ID\\column{}\\color{clNavy}NUMBER (22)", "PRICE\\column{}\\color{clNavy}NUMBER (10,2)",
            "QTY\\column{}\\color{clNavy}NUMBER (10)",
            "NAME\\column{}\\color{clGreen}VARCHAR2 (30)", "BORN\\column{}\\color{clNavy}DATE (7)",
            "NOTES\\column{}\\color{clNavy}LONG (0)", "BODY\\column{}\\color{clNavy}CLOB (4000)",
            "PIC\\column{}\\color{clNavy}BLOB (4000)", "AT\\column{}\\color{clNavy}TIMESTAMP(6)"}));
}

TEST_F(OracleCatalogTest, FailingColumnsQueryEndsTheFillWithTheServersMessage)
{
    // The first fill gets this two-row answer once, and after that the rule on the next line makes
    // every read fail.
    driver->On(ColumnsSql("'SCOTT'", "'EMP'"))
        .Returns(ColumnFields(),
                 {{"ID", "NUMBER", "22", std::nullopt, "10", "N", std::nullopt, std::nullopt},
                  {"NAME", "VARCHAR2", "30", std::nullopt, std::nullopt, "Y", std::nullopt,
                   std::nullopt}})
        .Times(1);
    driver->On(ColumnsSql("'SCOTT'", "'EMP'")).Fails("ORA-01031: insufficient privileges");
    auto grid = Grid(6);
    Sql().FillColumns(grid.get(), "EMP");
    // Two rows from the successful fill, so the later empty grid shows that a failed refill clears
    // them.
    EXPECT_EQ(grid->GetRowCount(), 2);
    // FillFailure returns the message of the error the fill ends with, which is the server's text
    // unchanged.
    EXPECT_EQ(FillFailure([&] { Sql().FillColumns(grid.get(), "EMP"); }),
              "ORA-01031: insufficient privileges");
    EXPECT_EQ(grid->GetRowCount(), 0);
}

TEST_F(OracleCatalogTest, IndexesMergeTheirColumnsInKeyOrder)
{
    // The answer has one row per index column. Rows of the same index merge into one grid row,
    // with their columns comma-joined in answer order.
    On(OraCatalogSql::FillIndexes)
        .Returns({Text("INDEX_NAME"), Text("TYPE"), Text("COLUMN_NAME"), Text("STATUS"),
                  Text("GENERATED")},
                 {{"EMP_IX", "Normal", "DEPTNO", "VALID", "N"},
                  {"EMP_IX", "Normal", "JOB", "VALID", "N"},
                  {"EMP_IX", "Normal", "HIREDATE", "VALID", "N"},
                  {"PK_EMP", "Unique", "EMPNO", "UNUSABLE", "N"}});
    auto grid = Grid(4);
    Sql().FillIndexes(grid.get(), "EMP");
    EXPECT_EQ(Rows(*grid, 4),
              (Strings{"EMP_IX|DEPTNO,JOB,HIREDATE|Normal|VALID", "PK_EMP|EMPNO|Unique|UNUSABLE"}));
    // The bound values are SCOTT twice and then EMP, because the statement takes the owner in two
    // places.
    EXPECT_EQ(Sent(), (Strings{Marked(OraCatalogSql::FillIndexes) + " | SCOTT, SCOTT, EMP"}));
}

// A foreign key to another schema's table is listed, its referenced columns in key order.
TEST_F(OracleCatalogTest, ConstraintsListForeignKeysIntoOtherSchemas)
{
    // One row per constraint column, with its POSITION. FK_LOC merges both its own columns and the
    // referenced ones. Its referenced table shows as HR.LOCATIONS because HR is not the current
    // schema, while FK_DEPT's table in SCOTT shows as plain DEPT.
    On(OraCatalogSql::FillConstraints)
        .Returns({Text("CONSTRAINT_NAME"), Text("COLUMN_NAME"), Text("CONSTRAINT_TYPE"),
                  Text("R_OWNER"), Text("TABLE_NAME"), Text("REFCOLUMN"), Text("R_CONSTRAINT_NAME"),
                  Text("DELETE_RULE"), Text("STATUS"), Long("SEARCH_CONDITION"), Text("GENERATED"),
                  Number("POSITION")},
                 {{"PK_EMP", "EMPNO", "P", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                   std::nullopt, "ENABLED", std::nullopt, "USER NAME", "1"},
                  {"PK_EMP", "ENAME", "P", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                   std::nullopt, "ENABLED", std::nullopt, "USER NAME", "2"},
                  {"FK_LOC", "LOC_ID", "R", "HR", "LOCATIONS", "LOCATION_ID", "LOC_PK", "CASCADE",
                   "ENABLED", std::nullopt, "USER NAME", "1"},
                  {"FK_LOC", "LOC_SUB", "R", "HR", "LOCATIONS", "SUB_ID", "LOC_PK", "CASCADE",
                   "ENABLED", std::nullopt, "USER NAME", "2"},
                  {"FK_DEPT", "DEPTNO", "R", "SCOTT", "DEPT", "DEPTNO", "PK_DEPT", "NO ACTION",
                   "DISABLED", std::nullopt, "USER NAME", "1"},
                  {"SYS_C0011", "SAL", "C", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                   std::nullopt, "ENABLED", "SAL > 0", "GENERATED NAME", std::nullopt}});
    // Eleven columns per constraint. ENABLED becomes Y and DISABLED becomes N in the last column,
    // and a check constraint's SEARCH_CONDITION fills the fifth.
    auto grid = Grid(11);
    Sql().FillConstraints(grid.get(), "EMP");
    EXPECT_EQ(
        Rows(*grid, 11),
        (Strings{"PK_EMP||||||||EMPNO,ENAME|P|Y",
                 "FK_LOC||CASCADE|||HR.LOCATIONS|LOCATION_ID,SUB_ID|LOC_PK|LOC_ID,LOC_SUB|R|Y",
                 "FK_DEPT||NO ACTION|||DEPT|DEPTNO|PK_DEPT|DEPTNO|R|N",
                 "SYS_C0011||||SAL > 0||||SAL|C|Y"}));
    // The referenced key is paired on its own owner, not on the table's.
    const AnsiString sent = Sent().at(0);
    EXPECT_NE(sent.find("D.OWNER = A.R_OWNER"), AnsiString::npos);
    EXPECT_NE(sent.find("LEFT JOIN SYS.ALL_CONS_COLUMNS D"), AnsiString::npos);
    // The bound values are the owner and then the table, with SCOTT coming from the current
    // schema.
    EXPECT_TRUE(sent.ends_with(" | SCOTT, EMP"));
}

TEST_F(OracleCatalogTest, ReferencesAndDependenciesNameOtherSchemasObjects)
{
    // Objects in the current schema show by name alone, and those in any other schema get an
    // OWNER. prefix: BONUS versus HR.JOBS.
    On(OraCatalogSql::FillReferences)
        .Returns({Text("OWNER"), Text("TABLE_NAME"), Text("CONSTRAINT_NAME")},
                 {{"SCOTT", "BONUS", "FK_BONUS_EMP"}, {"HR", "JOBS", "FK_JOBS_EMP"}});
    On(OraCatalogSql::FillDependencies)
        .Returns({Text("OWNER"), Text("NAME"), Text("TYPE")},
                 {{"SCOTT", "EMP_V", "VIEW"}, {"HR", "PAYROLL", "PACKAGE BODY"}});
    auto grid = Grid(2);
    Sql().FillReferences(grid.get(), "EMP");
    EXPECT_EQ(Rows(*grid, 2), (Strings{"BONUS|FK_BONUS_EMP", "HR.JOBS|FK_JOBS_EMP"}));
    // Writing SCOTT.EMP binds the same SCOTT, EMP as the bare EMP used for references.
    Sql().FillDependencies(grid.get(), "SCOTT.EMP");
    EXPECT_EQ(Rows(*grid, 2), (Strings{"EMP_V|VIEW", "HR.PAYROLL|PACKAGE BODY"}));
    EXPECT_EQ(Sent(), (Strings{Marked(OraCatalogSql::FillReferences) + " | SCOTT, EMP",
                               Marked(OraCatalogSql::FillDependencies) + " | SCOTT, EMP"}));
}

// An estimate the statistics do not give is unknown (-1), not an empty table.
TEST_F(OracleCatalogTest, RowCountIsTheEstimateOrUnknown)
{
    // One case per call: the table argument, the scripted NUM_ROWS rows, the expected count and
    // the expected bound values.
    struct Case {
        const char* table;
        std::vector<TScriptedRow> rows;
        int count;
        const char* bound;
    };
    // HR.JOBS binds its own owner. A zero estimate stays 0, while a NULL estimate and an empty
    // answer both give -1.
    const Case cases[] = {{"EMP", {{"1500"}}, 1500, "SCOTT, EMP"},
                          {"HR.JOBS", {{"0"}}, 0, "HR, JOBS"},
                          {"NEVER_ANALYSED", {{std::nullopt}}, -1, "SCOTT, NEVER_ANALYSED"},
                          {"missing", {}, -1, "SCOTT, missing"}};
    for (const Case& c : cases) {
        // Times(1) gives each case its own answer, used by that case's single call.
        On(OraCatalogSql::GetRowCount).Returns({Number("NUM_ROWS")}, c.rows).Times(1);
        EXPECT_EQ(Sql().GetRowCount(c.table), c.count) << c.table;
        EXPECT_EQ(Sent(), Strings{Marked(OraCatalogSql::GetRowCount) + " | " + c.bound});
    }
}

TEST_F(OracleCatalogTest, ProgramNamesAndCompletionObjectsForTheEditor)
{
    // The image index follows the object type: FUNCTION 0, PROCEDURE 1, PACKAGE 2, TRIGGER 4 and
    // JAVA SOURCE 5. An INVALID status does not change the image, and the insert list keeps names
    // in answer order.
    driver->On(Sql().GetProgramsSQL())
        .Returns({Text("OBJECT_NAME"), Text("OBJECT_TYPE"), Text("STATUS")},
                 {{"GET_SAL", "FUNCTION", "VALID"},
                  {"RAISE_SAL", "PROCEDURE", "INVALID"},
                  {"PAYROLL", "PACKAGE", "VALID"},
                  {"EMP_BI", "TRIGGER", "VALID"},
                  {"Hello", "JAVA SOURCE", "VALID"}});
    TStrings insert, items;
    Sql().FillProgramNames(&insert, &items);
    EXPECT_EQ(Lines(insert), (Strings{"GET_SAL", "RAISE_SAL", "PAYROLL", "EMP_BI", "Hello"}));
    EXPECT_EQ(Lines(items), (Strings{"\\image{0}\\column{}GET_SAL\\column{}FUNCTION",
                                     "\\image{1}\\column{}RAISE_SAL\\column{}PROCEDURE",
                                     "\\image{2}\\column{}PAYROLL\\column{}PACKAGE",
                                     "\\image{4}\\column{}EMP_BI\\column{}TRIGGER",
                                     "\\image{5}\\column{}Hello\\column{}JAVA SOURCE"}));

    // Completion objects come from the three listing statements without system objects. The items
    // give tables image 0, views 1 and sequences 2, and show names without their owner.
    driver->On(Sql().GetTablesSQL(false, "0"))
        .Returns({Text("SNAME"), Text("SOWNER")}, {{"EMP", "SCOTT"}});
    driver->On(Sql().GetViewsSQL(false, "0"))
        .Returns({Text("SNAME"), Text("SOWNER")}, {{"EMP_V", "SCOTT"}});
    driver->On(Sql().GetSequencesSQL(false, "0"))
        .Returns({Text("SNAME"), Text("SOWNER")}, {{"EMP_SEQ", "SCOTT"}});
    TStrings objectInsert, objectItems;
    Sql().FillCompletionObjects(&objectInsert, &objectItems);
    EXPECT_EQ(Lines(objectItems), (Strings{"\\image{0}\\column{}EMP", "\\image{1}\\column{}EMP_V",
                                           "\\image{2}\\column{}EMP_SEQ"}));
}

// GetDataTypes gives a text with one type name per line, 18 lines in all, starting with BFILE and
// ending with VARCHAR2.
TEST_F(OracleCatalogTest, DataTypesAreEighteenNames)
{
    TStrings types;
    types.SetText(Sql().GetDataTypes());
    EXPECT_EQ(types.Count(), 18);
    EXPECT_EQ(Lines(types).front(), "BFILE");
    EXPECT_EQ(Lines(types).back(), "VARCHAR2");
}

TEST_F(OracleCatalogTest, QuoteNameQuotesEveryPartThatIsNotPlain)
{
    // Each dot-separated part is judged on its own. A part stays bare when it is uppercase
    // letters, digits, $, # and _, starting with a letter, and is not a reserved word such as
    // SELECT, LEVEL or NUMBER. Otherwise it is wrapped in double quotes, with inner double quotes
    // doubled: A"B becomes "A""B". An empty name stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"EMP", "EMP"},
        {"SCOTT.EMP", "SCOTT.EMP"},
        {"EMP$1#X_2", "EMP$1#X_2"},
        {"Emp", "\"Emp\""},
        {"MY TABLE", "\"MY TABLE\""},
        {"Scott.EMP", "\"Scott\".EMP"},
        {"SCOTT.my table", "SCOTT.\"my table\""},
        {"SELECT", "\"SELECT\""},
        {"LEVEL", "\"LEVEL\""},
        {"SCOTT.NUMBER", "SCOTT.\"NUMBER\""},
        {"A\"B", "\"A\"\"B\""},
        {"O'BRIEN", "\"O'BRIEN\""},
        {"_X", "\"_X\""},
        {"$X", "\"$X\""},
        {"1A", "\"1A\""},
        {"ÄMTER", "\"ÄMTER\""},
    };
    for (const auto& [name, quoted] : cases)
        EXPECT_EQ(Sql().QuoteName(name), quoted) << name;
}
