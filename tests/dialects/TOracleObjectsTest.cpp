// The Oracle dialect's object lists and property grids over the scripted driver: the
// statements sent with their bound values, and the rows built from Oracle-shaped answers.
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "OracleDialectFixture.h"
#include "core/EDatabaseError.h"
#include "core/grid/TVirtualGridModel.h"
#include "dialects/EFillError.h"
#include "dialects/OraCatalogSql.h"
#include "dialects/TOracle.h"

using Strings = std::vector<AnsiString>;

namespace
{

// Builds one string column of width 128 per given name, in the given order, for the lists whose
// scripted answers carry only a name and maybe a status.
std::vector<TColumnInfo> ObjectFieldsOf(std::initializer_list<const char*> names)
{
    std::vector<TColumnInfo> fields;
    for (const char* name : names)
        fields.push_back(TScriptedConnection::Column(name, ftString, 128));
    return fields;
}

// Shared helpers for the object-list and property-grid tests; each test scripts the driver's
// answers through the fixture, calls the dialect on a fresh grid, then compares the grid's rows
// and the statements returned by Sent().
class OracleObjectsTest : public OracleDialectFixture
{
  protected:
    // The three-column answer shape used by the Java object list below.
    static std::vector<TColumnInfo> ObjectFields()
    {
        return {Text("OBJECT_NAME"), Text("OBJECT_TYPE"), Text("STATUS")};
    }
    // Returns the first-column text of every row nested under the top-level row at `row`, in model
    // order; a row with no children gives an empty vector.
    static Strings Children(TVirtualGridModel& grid, int row)
    {
        const QModelIndex parent = grid.LocateRow(row);
        Strings names;
        for (int i = 0; i < grid.rowCount(parent); ++i)
            names.push_back(grid.Cell(grid.index(i, 0, parent), 0));
        return names;
    }
    // Both placeholders are exactly seven characters long, so each replace swaps the whole
    // placeholder for the text; the result is passed through Marked so it can be compared with
    // what the driver records.
    static AnsiString ProgramsSql(const char* kinds, const char* order)
    {
        AnsiString sql = OraCatalogSql::FillPrograms;
        sql.replace(sql.find("%KINDS%"), 7, kinds);
        sql.replace(sql.find("%ORDER%"), 7, order);
        return Marked(sql);
    }
};

} // namespace

// With only the first flag set, no statement is sent and the grid keeps its old cell; with only
// the last flag set, just 'PACKAGE BODY' is asked for, ordered by type and then name.
TEST_F(OracleObjectsTest, ProgramsAskOnlyForTheChosenKinds)
{
    auto grid = Grid(2);
    grid->SetCells(0, 0, "kept");
    Sql().FillPrograms(grid.get(), true, false, false, false, false, false);
    EXPECT_EQ(Rows(*grid, 1), Strings{"kept"});
    EXPECT_TRUE(Sent().empty());

    // The answer has the four list columns but no rows, so the grid must end up empty.
    driver->On(ProgramsSql("'PACKAGE BODY'", "O.OBJECT_TYPE, O.OBJECT_NAME"))
        .Returns(
            {Text("OBJECT_NAME"), Text("OBJECT_TYPE"), Text("STATUS"), Text("TRIGGER_STATUS")});
    // Scripted but never reached: with no package rows there is nothing to look up members for,
    // which is why Sent() at the end holds a single statement.
    driver->OnContaining("ALL_PROCEDURES").Returns({Text("PROCEDURE_NAME")});
    Sql().FillPrograms(grid.get(), false, false, false, false, false, true);
    // The empty answer clears the grid, including the "kept" row from the first call.
    EXPECT_EQ(grid->GetRowCount(), 0);
    // The text after " | " lists the bound values; the current schema SCOTT is the only one here.
    EXPECT_EQ(Sent(),
              Strings{ProgramsSql("'PACKAGE BODY'", "O.OBJECT_TYPE, O.OBJECT_NAME") + " | SCOTT"});
}

// A trigger that compiled but is switched off shows "N"; a package and its body list the
// package's procedures and functions beneath them.
TEST_F(OracleObjectsTest, ProgramsShowValidityTriggerStateAndPackageMembers)
{
    // With every kind chosen, all five are listed in this order and the list is ordered by name
    // alone.
    const AnsiString all = ProgramsSql(
        "'FUNCTION', 'PROCEDURE', 'PACKAGE', 'PACKAGE BODY', 'TRIGGER'", "O.OBJECT_NAME");
    // TRIGGER_STATUS is NULL for everything but triggers.
    driver->On(all).Returns(
        {Text("OBJECT_NAME"), Text("OBJECT_TYPE"), Text("STATUS"), Text("TRIGGER_STATUS")},
        {{"EMP_AI", "TRIGGER", "VALID", "DISABLED"},
         {"EMP_BI", "TRIGGER", "VALID", "ENABLED"},
         {"EMP_BU", "TRIGGER", "INVALID", "ENABLED"},
         {"GET_SAL", "FUNCTION", "VALID", std::nullopt},
         {"PAYROLL", "PACKAGE", "VALID", std::nullopt},
         {"PAYROLL", "PACKAGE BODY", "INVALID", std::nullopt},
         {"RAISE_SAL", "PROCEDURE", "INVALID", std::nullopt}});
    // One scripted member answer, reused for both the package row and the body row.
    On(OraCatalogSql::PackageMembers)
        .Returns({Text("PROCEDURE_NAME")}, {{"CALC"}, {"PAY"}, {"RUN"}});
    auto grid = Grid(2);
    Sql().FillPrograms(grid.get(), true, true, true, true, true, true);
    // The second column is Y only for a VALID object that, if it is a trigger, is not DISABLED:
    // EMP_AI is valid but disabled and shows N, while EMP_BU is enabled but invalid and also shows
    // N. Rows keep the answer's order.
    EXPECT_EQ(Rows(*grid, 2), (Strings{"EMP_AI|N", "EMP_BI|Y", "EMP_BU|N", "GET_SAL|Y", "PAYROLL|Y",
                                       "PAYROLL|N", "RAISE_SAL|N"}));
    // The image follows OBJECT_TYPE, so the two PAYROLL rows get different images.
    const int images[] = {okTrigger, okTrigger,     okTrigger,  okFunction,
                          okPackage, okPackageBody, okProcedure};
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(grid->GetImage(row), images[row]) << row;
    // Rows 4 and 5 are the PAYROLL package and body; both get the same three members, while the
    // function at row 3 gets none.
    EXPECT_EQ(Children(*grid, 4), (Strings{"CALC", "PAY", "RUN"}));
    EXPECT_EQ(Children(*grid, 5), (Strings{"CALC", "PAY", "RUN"}));
    EXPECT_TRUE(Children(*grid, 3).empty());
    // The member lookup is bound to the owner and the package name, and it is sent once per
    // package row, so twice here, after the list statement.
    const AnsiString members = Marked(OraCatalogSql::PackageMembers) + " | SCOTT, PAYROLL";
    EXPECT_EQ(Sent(), (Strings{all + " | SCOTT", members, members}));
}

TEST_F(OracleObjectsTest, JavaObjectsLeaveOutGeneratedShortNames)
{
    // Same placeholder substitution as ProgramsSql, with the three Java kinds that these flags
    // pick and the order by type and then name.
    AnsiString sql = OraCatalogSql::FillJavaObjects;
    sql.replace(sql.find("%KINDS%"), 7, "'JAVA CLASS', 'JAVA SOURCE', 'JAVA RESOURCE'");
    sql.replace(sql.find("%ORDER%"), 7, "OBJECT_TYPE, OBJECT_NAME");
    On(sql).Returns(ObjectFields(), {{"Hello", "JAVA CLASS", "VALID"},
                                     {"Hello", "JAVA SOURCE", "INVALID"},
                                     {"res/app.properties", "JAVA RESOURCE", "VALID"}});
    auto grid = Grid(2);
    // The flags passed here select the three kinds scripted above.
    Sql().FillJavaObjects(grid.get(), false, true, false, true, true);
    // Two rows can share a name: the Hello class and the Hello source differ only in type, and
    // their validity comes from STATUS.
    EXPECT_EQ(Rows(*grid, 2), (Strings{"Hello|Y", "Hello|N", "res/app.properties|Y"}));
    EXPECT_EQ(grid->GetImage(0), okJavaClass);
    EXPECT_EQ(grid->GetImage(1), okJavaSource);
    EXPECT_EQ(grid->GetImage(2), okJavaResource);
    // Names that start with '/' are filtered out in the statement itself, not after the rows come
    // back.
    EXPECT_NE(Sent().at(0).find("SUBSTR(OBJECT_NAME, 1, 1) <> '/'"), AnsiString::npos);
    // With only the first flag set, the grid keeps the three rows from the previous fill.
    Sql().FillJavaObjects(grid.get(), true, false, false, false, false);
    EXPECT_EQ(grid->GetRowCount(), 3);
}

// One table-driven check per schema list; each case pairs the scripted answer with the
// three-column rows it must produce and the values it must bind.
TEST_F(OracleObjectsTest, SchemaListsShowNamesWithTheirStates)
{
    // what labels the trace, sql is the catalog text, fields and rows are the scripted answer,
    // fill calls the dialect, shown is the expected rows over three columns, and bound is the
    // expected suffix of bound values.
    struct Case {
        const char* what;
        const char* sql;
        std::vector<TColumnInfo> fields;
        std::vector<TScriptedRow> rows;
        std::function<void(TOracle&, TVirtualGridModel*)> fill;
        Strings shown;
        const char* bound;
    };
    // The second column is derived from each list's own state column: VALID gives Y and UNUSABLE
    // gives N for indexes, DISABLED gives N for constraints, and BROKEN N gives Y for jobs. Links
    // have no state, so that cell is empty, and directories bind no owner at all.
    const Case cases[] = {
        {"indexes",
         OraCatalogSql::FillAllIndexes,
         {Text("SNAME"), Text("STATUS"), Text("OWNER"), Text("GENERATED"), Text("TABLE_NAME"),
          Text("TABLE_OWNER")},
         {{"EMP_IX", "VALID", "SCOTT", "N", "EMP", "SCOTT"},
          {"PK_EMP", "UNUSABLE", "SCOTT", "N", "EMP", "SCOTT"}},
         [](TOracle& s, TVirtualGridModel* g) { s.FillAllIndexes(g); },
         {"EMP_IX|Y|", "PK_EMP|N|"},
         " | SCOTT"},
        {"constraints",
         OraCatalogSql::FillAllConstraints,
         {Text("CONSTRAINT_TYPE"), Text("CONSTRAINT_NAME"), Text("STATUS"), Text("GENERATED"),
          Text("TABLE_NAME")},
         {{"R", "FK_DEPT", "DISABLED", "USER NAME", "EMP"},
          {"P", "PK_EMP", "ENABLED", "USER NAME", "EMP"}},
         [](TOracle& s, TVirtualGridModel* g) { s.FillAllConstraints(g); },
         {"FK_DEPT|N|R", "PK_EMP|Y|P"},
         " | SCOTT"},
        {"types",
         OraCatalogSql::FillTypes,
         ObjectFieldsOf({"OBJECT_NAME", "STATUS"}),
         {{"ADDRESS_T", "VALID"}, {"PHONE_T", "INVALID"}},
         [](TOracle& s, TVirtualGridModel* g) { s.FillTypes(g); },
         {"ADDRESS_T|Y|", "PHONE_T|N|"},
         " | SCOTT"},
        {"directories",
         OraCatalogSql::FillDirectories,
         ObjectFieldsOf({"OBJECT_NAME", "STATUS"}),
         {{"DATA_PUMP_DIR", "VALID"}},
         [](TOracle& s, TVirtualGridModel* g) { s.FillDirectories(g); },
         {"DATA_PUMP_DIR|Y|"},
         ""},
        {"synonyms",
         OraCatalogSql::FillSynonyms,
         ObjectFieldsOf({"OBJECT_NAME", "STATUS"}),
         {{"EMPLOYEES", "VALID"}},
         [](TOracle& s, TVirtualGridModel* g) { s.FillSynonyms(g); },
         {"EMPLOYEES|Y|"},
         " | SCOTT"},
        {"links",
         OraCatalogSql::FillDBLinks,
         ObjectFieldsOf({"DB_LINK"}),
         {{"REMOTE.EXAMPLE.COM"}},
         [](TOracle& s, TVirtualGridModel* g) { s.FillDBLinks(g); },
         {"REMOTE.EXAMPLE.COM||"},
         " | SCOTT"},
        {"jobs",
         OraCatalogSql::FillJobs,
         {Number("JOBINDEX"), Long("WHAT"), Text("BROKEN")},
         {{"21", "dbms_stats.gather_schema_stats('SCOTT');", "N"}, {"22", "cleanup;", "Y"}},
         [](TOracle& s, TVirtualGridModel* g) { s.FillJobs(g); },
         {"21|Y|dbms_stats.gather_schema_stats('SCOTT');", "22|N|cleanup;"},
         " | SCOTT"},
    };
    // Each pass scripts its own statement and checks only the statements sent since the previous
    // Sent() call, so the cases do not see each other's traffic.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        On(c.sql).Returns(c.fields, c.rows);
        // A fresh three-column grid each time, so no rows carry over between cases.
        auto grid = Grid(3);
        c.fill(Sql(), grid.get());
        EXPECT_EQ(Rows(*grid, 3), c.shown);
        EXPECT_EQ(Sent(), Strings{Marked(c.sql) + c.bound});
    }
}

// Without a grant on the DBA views the list fails to the caller as the server's error.
TEST_F(OracleObjectsTest, TablespacesTakeTheResultsColumnsOrRaise)
{
    // Times(1) limits this answer to the first call, so the second call falls through to the
    // failing script below.
    On(OraCatalogSql::FillTablespaces)
        .Returns({Text("Name"), Text("Size total"), Text("Size used"), Text("Percent used"),
                  Number("Blocks total"), Number("Blocks used")},
                 {{"SYSTEM", "   700 M", "   690 M", "          99 %", "89600", "88320"},
                  {"USERS", "     5 M", "     0 M", "           0 %", "640", "0"}})
        .Times(1);
    On(OraCatalogSql::FillTablespaces).Fails("ORA-00942: table or view does not exist");
    auto grid = Grid(1);
    Sql().FillTablespaces(grid.get());
    // The grid takes its column count and headers from the answer's fields, here six.
    EXPECT_EQ(grid->GetColCount(), 6);
    EXPECT_EQ(grid->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Percent used");
    EXPECT_EQ(Rows(*grid, 2), (Strings{"SYSTEM|   700 M", "USERS|     5 M"}));
    // The EFillError handler comes first, so a report wrapped as a fill error would land there
    // instead of in the EDatabaseError branch that checks the server's own message.
    try {
        Sql().FillTablespaces(grid.get());
        ADD_FAILURE() << "no error";
    } catch (const EFillError&) {
        ADD_FAILURE() << "reported as a fill of its own";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "ORA-00942: table or view does not exist");
    }
    // The failed second fill leaves the two rows from the first fill in place.
    EXPECT_EQ(grid->GetRowCount(), 2);
}

// A qualified name such as "HR.SEQ1" binds HR and SEQ1, while a bare name binds the current schema
// SCOTT. A quote inside the name is bound as it is. Directories and tablespaces bind only the
// name, and a job binds its number and then the schema.
TEST_F(OracleObjectsTest, PropertyGridsLookUpTheNamedOwnersObject)
{
    struct Case {
        const char* sql;
        std::function<void(TOracle&, TVirtualGridModel*)> show;
        const char* bound;
    };
    const Case cases[] = {
        {OraCatalogSql::ShowSequenceProperties,
         [](TOracle& s, TVirtualGridModel* g) { s.ShowSequenceProperties(g, "HR.SEQ1"); },
         "HR, SEQ1"},
        {OraCatalogSql::ShowSequenceProperties,
         [](TOracle& s, TVirtualGridModel* g) { s.ShowSequenceProperties(g, "SEQ1"); },
         "SCOTT, SEQ1"},
        {OraCatalogSql::ShowTableProperties,
         [](TOracle& s, TVirtualGridModel* g) { s.ShowTableProperties(g, "HR.O'BRIEN"); },
         "HR, O'BRIEN"},
        {OraCatalogSql::ShowViewProperties,
         [](TOracle& s, TVirtualGridModel* g) { s.ShowViewProperties(g, "EMP_V"); },
         "SCOTT, EMP_V"},
        {OraCatalogSql::ShowTypeProperties,
         [](TOracle& s, TVirtualGridModel* g) { s.ShowTypeProperties(g, "ADDRESS_T"); },
         "SCOTT, ADDRESS_T"},
        {OraCatalogSql::ShowSynonymProperties,
         [](TOracle& s, TVirtualGridModel* g) { s.ShowSynonymProperties(g, "EMPLOYEES"); },
         "SCOTT, EMPLOYEES"},
        {OraCatalogSql::ShowDirectoryProperties,
         [](TOracle& s, TVirtualGridModel* g) { s.ShowDirectoryProperties(g, "DATA_PUMP_DIR"); },
         "DATA_PUMP_DIR"},
        {OraCatalogSql::ShowTablespaceProperties,
         [](TOracle& s, TVirtualGridModel* g) { s.ShowTablespaceProperties(g, "USERS"); }, "USERS"},
        {OraCatalogSql::ShowJobProperties,
         [](TOracle& s, TVirtualGridModel* g) { s.ShowJobProperties(g, "21"); }, "21, SCOTT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bound);
        // A one-row answer: each of its columns becomes one name=value property row. Times(1)
        // keeps a repeated statement from reusing this answer.
        On(c.sql).Returns({Text("NAME"), Number("VALUE")}, {{" X ", "42"}}).Times(1);
        auto grid = Grid(2);
        // The stale cell must be replaced by the property rows.
        grid->SetCells(0, 0, "stale");
        c.show(Sql(), grid.get());
        // The value " X " is expected as " X": the trailing space is gone and the leading one
        // stays.
        EXPECT_EQ(Properties(*grid), (Strings{"NAME= X", "VALUE=42"}));
        EXPECT_EQ(Sent(), Strings{Marked(c.sql) + " | " + c.bound});
    }
}

// The link's password never leaves the server: the statement asks only whether one is stored,
// and the PASSWORD row shows eight asterisks for a stored one, nothing for none.
TEST_F(OracleObjectsTest, DatabaseLinkPropertiesShowOnlyWhetherAPasswordIsStored)
{
    // Builds the link's answer row in the column order scripted below: owner, link, user, host,
    // created, password.
    const auto link = [](const char* name, std::optional<AnsiString> password) {
        return TScriptedRow{"SCOTT", name, "APP", "remote:1521/orcl", "2024-01-02 03:04:05",
                            password};
    };
    struct Case {
        const char* name;
        std::optional<AnsiString> answered;
        const char* shown;
    } const cases[] = {{"STORED.WORLD", "********", "********"},
                       {"NONE.WORLD", std::nullopt, ""},
                       // Should a server ever give the text itself, only the mask shows.
                       {"PLAIN.WORLD", "tiger", "********"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        On(OraCatalogSql::ShowDBLinkProperties)
            .Returns({Text("OWNER"), Text("DB_LINK"), Text("USERNAME"), Text("HOST"),
                      TScriptedConnection::Column("CREATED", ftDateTime), Text("PASSWORD")},
                     {link(c.name, c.answered)})
            .Times(1);
        auto grid = Grid(2);
        Sql().ShowDBLinkProperties(grid.get(), c.name);
        const Strings sent = Sent();
        // Exactly one statement per link, bound to the schema and the link name.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], Marked(OraCatalogSql::ShowDBLinkProperties) + " | SCOTT, " + c.name);
        // Upper-casing the statement lets the count below find PASSWORD in any letter case.
        const AnsiString statement = Upper(sent[0]);
        // PASSWORD is named only to ask whether it is NULL, and as the row's name.
        size_t uses = 0;
        // Counts every occurrence, stepping one character past each match.
        for (size_t at = statement.find("PASSWORD"); at != AnsiString::npos;
             at = statement.find("PASSWORD", at + 1))
            ++uses;
        EXPECT_EQ(uses, 2u);
        EXPECT_NE(statement.find("UL.PASSWORD IS NULL"), AnsiString::npos);
        EXPECT_NE(statement.find("SELECT L.*"), AnsiString::npos);
        // One property row per answer column, so six, with HOST fourth and PASSWORD last.
        const Strings rows = Properties(*grid);
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(rows[3], "HOST=remote:1521/orcl");
        EXPECT_EQ(rows[5], AnsiString("PASSWORD=") + c.shown);
    }
}

// COLUMN_NAME values from all rows are joined with commas in row order. The repeated TABLE_NAME
// and UNIQUENESS fields show once, with the first occurrence's value (Normal, not NONUNIQUE), and
// a NULL CONSTRAINT_TYPE shows as empty.
TEST_F(OracleObjectsTest, IndexPropertiesJoinTheColumnsAndShowEachFieldOnce)
{
    On(OraCatalogSql::ShowIndexProperties)
        .Returns({Text("COLUMN_NAME"), Text("TABLE_NAME"), Text("STATUS"), Text("UNIQUENESS"),
                  Text("CONSTRAINT_TYPE"), Text("INDEX_NAME"), Text("TABLE_NAME"),
                  Text("UNIQUENESS")},
                 {{"DEPTNO", "EMP", "VALID", "Normal", std::nullopt, "EMP_IX", "EMP", "NONUNIQUE"},
                  {"JOB", "EMP", "VALID", "Normal", std::nullopt, "EMP_IX", "EMP", "NONUNIQUE"}});
    auto grid = Grid(2);
    Sql().ShowIndexProperties(grid.get(), "EMP_IX");
    EXPECT_EQ(Properties(*grid),
              (Strings{"COLUMN_NAME=DEPTNO,JOB", "TABLE_NAME=EMP", "STATUS=VALID",
                       "UNIQUENESS=Normal", "CONSTRAINT_TYPE=", "INDEX_NAME=EMP_IX"}));
    EXPECT_EQ(Sent(), Strings{Marked(OraCatalogSql::ShowIndexProperties) + " | SCOTT, EMP_IX"});
}

// A foreign key over two columns into another schema: its columns and the referenced ones,
// each in key order.
TEST_F(OracleObjectsTest, ConstraintPropertiesPairReferencedColumnsByPosition)
{
    // Times(1) gives this foreign-key answer to the first call only; the primary-key answer below
    // serves the second.
    On(OraCatalogSql::ShowConstraintProperties)
        .Returns({Text("COLUMN_NAME"), Text("TABLE_NAME"), Text("CONSTRAINT_TYPE"),
                  Text("REF_TABLE_NAME"), Text("REF_COLUMN_NAME"), Text("REF_OWNER")},
                 {{"LOC_ID", "EMP", "FOREIGN KEY", "LOCATIONS", "LOCATION_ID", "HR"},
                  {"LOC_SUB", "EMP", "FOREIGN KEY", "LOCATIONS", "SUB_ID", "HR"}})
        .Times(1);
    On(OraCatalogSql::ShowConstraintProperties)
        .Returns({Text("COLUMN_NAME"), Text("CONSTRAINT_TYPE"), Text("REF_COLUMN_NAME")},
                 {{"EMPNO", "PRIMARY KEY", std::nullopt}, {"ENAME", "PRIMARY KEY", std::nullopt}});
    auto grid = Grid(2);
    Sql().ShowConstraintProperties(grid.get(), "FK_LOC");
    // Both column lists are joined in row order, so LOC_ID pairs with LOCATION_ID and LOC_SUB with
    // SUB_ID; the single-valued fields come from the rows' shared values.
    EXPECT_EQ(Properties(*grid), (Strings{"COLUMN_NAME=LOC_ID,LOC_SUB", "TABLE_NAME=EMP",
                                          "CONSTRAINT_TYPE=FOREIGN KEY", "REF_TABLE_NAME=LOCATIONS",
                                          "REF_COLUMN_NAME=LOCATION_ID,SUB_ID", "REF_OWNER=HR"}));
    Sql().ShowConstraintProperties(grid.get(), "PK_EMP");
    // The second call rebuilds the grid with only its own three fields, and the all-NULL
    // REF_COLUMN_NAME shows empty.
    EXPECT_EQ(Properties(*grid), (Strings{"COLUMN_NAME=EMPNO,ENAME", "CONSTRAINT_TYPE=PRIMARY KEY",
                                          "REF_COLUMN_NAME="}));
    const AnsiString sql = Marked(OraCatalogSql::ShowConstraintProperties);
    EXPECT_EQ(Sent(), (Strings{sql + " | SCOTT, FK_LOC", sql + " | SCOTT, PK_EMP"}));
}
