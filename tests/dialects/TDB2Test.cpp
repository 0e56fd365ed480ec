// The DB2 dialect on the scripted driver: what it sends (statements and bound values) and
// what it builds from answers shaped like the SYSCAT views' rows.
#include "dialects/TDB2.h"

#include <gtest/gtest.h>

#include "DialectTestSupport.h"
#include "core/access/AccessFactories.h"
#include "core/access/TDatabaseManager.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStrings.h"
#include "dialects/DialectFactory.h"
#include "support/TScriptedConnection.h"

using DialectTest::Rows;

namespace
{

// Every answer column of this test is a 128-wide string, named in the given order.
std::vector<TColumnInfo> Texts(std::initializer_list<const char*> names)
{
    std::vector<TColumnInfo> columns;
    for (const char* name : names)
        columns.push_back(TScriptedConnection::Column(name, ftString, 128));
    return columns;
}

class TDB2Test : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        TDatabaseManager::ReleaseInstance();
        // With no factory installed, CreateDialect builds the dialect the entry's types call for.
        // The static_cast below relies on that being TDB2.
        TDatabaseManager::SetDialectFactory(nullptr);
        entry = DialectTest::AddScriptedEntry(ctype::DB2, stype::DB2, &driver);
        // Scripted before CreateDialect because the dialect reads the current user while it is
        // being created. The padded "APP     " reaches CurrentUser as "APP".
        driver->On("select current sqlid as name from sysibm.sysdummy1")
            .Returns(Texts({"name"}), {{"APP     "}});
        CreateDialect(entry);
        sql = static_cast<TDB2*>(entry->SQL.get());
        grid.SetColCount(10);
        // The column grid marks rows with check boxes, which the columns test reads with
        // GetChecked.
        grid.SetCheckSupport(true);
        // Statements sent while the dialect was created are dropped, so Last() and the statement
        // counts only see the test's own calls.
        driver->Statements.clear();
    }
    void TearDown() override { TDatabaseManager::ReleaseInstance(); }

    // Needs at least one statement sent since SetUp.
    const TScriptedStatement& Last() const { return driver->Statements.back(); }
    // The bound parameter texts of the last statement, in binding order.
    std::vector<AnsiString> LastValues() const
    {
        std::vector<AnsiString> values;
        for (const TValue& value : Last().Params)
            values.push_back(value.Text);
        return values;
    }
    bool LastHas(const AnsiString& part) const { return Last().Sql.find(part) != AnsiString::npos; }

    TScriptedConnection* driver = nullptr;
    TManagedConnection* entry = nullptr;
    TDB2* sql = nullptr;
    TVirtualGridModel grid;
};

} // namespace

TEST_F(TDB2Test, UserVersionAndSchemaQualifiedNames)
{
    EXPECT_EQ(sql->CurrentUser, "APP");
    EXPECT_EQ(sql->Version, "DB2 version 1.0");
    struct Case {
        const char* text;
        const char* schema;
        const char* name;
    };
    // Quotes are removed, and a doubled quote inside them becomes one ("a""b" gives a"b). A name
    // with no dot takes CurrentUser, and only the first dot splits.
    for (const Case& c : {Case{"APP.\"Orders\"", "APP", "Orders"}, Case{"T", "APP", "T"},
                          Case{"APP.T.X", "APP", "T.X"}, Case{"S.\"a\"\"b\"", "S", "a\"b"}}) {
        AnsiString name = c.text;
        EXPECT_EQ(sql->SplitSchemaName(name), c.schema) << c.text;
        EXPECT_EQ(name, c.name) << c.text;
    }
    EXPECT_EQ(sql->RenameTableSQL("APP.\"Orders\"", "ORDERS2"),
              "RENAME TABLE APP.\"Orders\" TO ORDERS2");
    // Only the part that needs quotes gets them. The schema with a blank is quoted, T is not.
    EXPECT_EQ(sql->SchemaObjectName("my schema.T"), "\"my schema\".T");
    EXPECT_EQ(sql->GetDataTypes().substr(0, 12), "BIGINT\nBLOB\n");
    EXPECT_TRUE(sql->GetDataTypes().ends_with("TIMESTAMP\nVARCHAR\n"));
}

TEST_F(TDB2Test, ListsQuoteNamesTheServerWouldFoldAndLeaveOutSystemSchemas)
{
    // Passing true as the first argument drops the system-schema filter from the statement.
    EXPECT_NE(sql->GetTablesSQL(false, "x").find("TABSCHEMA NOT IN ('SYSIBM'"), AnsiString::npos);
    EXPECT_EQ(sql->GetTablesSQL(true, "x").find("NOT IN"), AnsiString::npos);
    EXPECT_TRUE(sql->GetViewsSQL(false, "x").ends_with(" ORDER BY TABSCHEMA, TABNAME"));
    EXPECT_NE(sql->GetSequencesSQL(false, "x").find("(DEFINER NOT IN"), AnsiString::npos);
    EXPECT_EQ(sql->GetSequencesSQL(true, "x").find("NOT IN"), AnsiString::npos);

    const auto columns = Texts({"sSchema", "sName"});
    driver->OnContaining("FROM SYSCAT.TABLES\nWHERE TYPE IN")
        .Returns(columns, {{"APP", "Orders"}, {"APP", "ORDERS"}});
    driver->OnContaining("FROM SYSCAT.TABLES\nWHERE (TYPE='V'").Returns(columns, {{"APP", "V1"}});
    driver->OnContaining("FROM SYSCAT.SEQUENCES").Returns(columns, {{"APP", "seq1"}});
    sql->FillTables(&grid, false, "db");
    sql->FillViews(&grid, false, "0");
    sql->FillSequences(&grid, false, "0");
    // Cell 0 joins schema and name, and cell 1 holds the plain name. Here only the mixed-case
    // table "Orders" gets quotes. "ORDERS", "V1" and the lowercase sequence "seq1" stay bare.
    EXPECT_EQ(Rows(grid, 2), (std::vector<AnsiString>{"APP.\"Orders\"|Orders", "APP.ORDERS|ORDERS",
                                                      "APP.V1|V1", "APP.seq1|seq1"}));
    EXPECT_EQ(grid.GetImage(2), 1);
    EXPECT_EQ(grid.GetImage(3), 2);
}

TEST_F(TDB2Test, ColumnsFilterOnTheSchemaOnlyWhenNamedAndShowTheirSizes)
{
    driver->OnContaining("FROM SYSCAT.COLUMNS C")
        .Returns(Texts({"COLNAME", "TYPENAME", "LENGTH", "SCALE", "DEFAULT", "NULLS"}),
                 {{"ID", "INTEGER", "4", "0", std::nullopt, "N"},
                  {"PRICE", "DECIMAL", "10", "2", "0", "Y"},
                  {"NAME", "VARCHAR", "20", "0", "'x'", "Y"},
                  {"CODE", "CHARACTER", "3", "0", std::nullopt, "Y"},
                  {"DOC", "CLOB", "1048576", "0", std::nullopt, "Y"}});
    sql->FillColumns(&grid, "APP.\"Orders\"");
    // A qualified name is split and bound as table first, then schema, with the quotes already
    // removed.
    EXPECT_TRUE(LastHas("WHERE C.TABNAME=? AND RTRIM(C.TABSCHEMA)=? AND"));
    EXPECT_EQ(LastValues(), (std::vector<AnsiString>{"Orders", "APP"}));
    // Sizes are added only to the character and large-object types. A null default shows as an
    // empty cell.
    EXPECT_EQ(Rows(grid, 4), (std::vector<AnsiString>{
                                 "ID|INTEGER|N|", "PRICE|DECIMAL|Y|0", "NAME|VARCHAR (20)|Y|'x'",
                                 "CODE|CHARACTER (3)|Y|", "DOC|CLOB (1048576)|Y|"}));
    // ID, whose NULLS is "N", comes out checked, and PRICE, with "Y", does not.
    EXPECT_TRUE(grid.GetChecked(0));
    EXPECT_FALSE(grid.GetChecked(1));

    TStrings insert, items;
    sql->FillColumnNames(&insert, &items, "T");
    EXPECT_FALSE(LastHas("TABSCHEMA)=?")) << "a bare name matches every schema";
    EXPECT_EQ(LastValues(), (std::vector<AnsiString>{"T"}));
    // In the completion items DECIMAL shows as length.scale, so LENGTH 10 and SCALE 2 become
    // (10.2). The colour differs between CHARACTER and the other types.
    EXPECT_EQ(items[1], "PRICE\\column{}\\color{clNavy}DECIMAL (10.2)");
    EXPECT_EQ(items[3], "CODE\\column{}\\color{clGreen}CHARACTER (3)");
    EXPECT_EQ(items[4], "DOC\\column{}\\color{clNavy}CLOB (1048576)");
    EXPECT_EQ(insert[2], "NAME");
    // With no parameters, the name parts go into the text as literals with doubled apostrophes:
    // O'R becomes 'O''R'.
    EXPECT_NE(sql->GetColumnsSQL("APP.O'R").find("C.TABNAME='O''R' AND RTRIM(C.TABSCHEMA)='APP'"),
              AnsiString::npos);
}

TEST_F(TDB2Test, IndexesShowTheirKeyColumnsAsNames)
{
    // A key text is turned into a list only when each column starts with "+". Any "-" leaves the
    // text exactly as stored, as "+ID-NAME" and "-ID+NAME" show.
    EXPECT_EQ(TDB2::KeyColumnsText("+ID+NAME"), "ID, NAME");
    EXPECT_EQ(TDB2::KeyColumnsText("+ID-NAME"), "ID-NAME");
    EXPECT_EQ(TDB2::KeyColumnsText("-ID+NAME"), "-ID+NAME");
    driver->OnContaining("FROM SYSCAT.INDEXES I, SYSCAT.TABLES B")
        .Returns(Texts({"name", "COLNAMES"}), {{"IX1", "+ID+NAME"}, {"IX2", "-D"}});
    sql->FillIndexes(&grid, "APP.T");
    EXPECT_EQ(LastValues(), (std::vector<AnsiString>{"T", "APP"}));
    EXPECT_EQ(Rows(grid, 2), (std::vector<AnsiString>{"IX1|ID, NAME", "IX2|-D"}));

    // The statement itself joins schema, table and index name into one column, so the grid gets it
    // whole.
    driver->OnContaining("||INDNAME name").Returns(Texts({"name"}), {{"APP.T.IX1"}});
    sql->FillAllIndexes(&grid);
    EXPECT_EQ(Rows(grid, 2), (std::vector<AnsiString>{"APP.T.IX1|"}));

    driver->OnContaining("SELECT * FROM SYSCAT.INDEXES").Returns(Texts({"INDNAME"}), {{"IX1"}});
    sql->ShowIndexProperties(&grid, "APP.T.IX1");
    // The three-part name is split into schema, table and index and written into the text.
    EXPECT_TRUE(LastHas("RTRIM(TABSCHEMA)='APP' AND TABNAME='T' AND INDNAME='IX1'"));
    EXPECT_EQ(Rows(grid, 2), (std::vector<AnsiString>{"INDNAME|IX1"}));
}

// The constraints grid keeps the contract: the referenced key's columns in cell 6, the
// constraint's own columns in cell 8, whatever the catalog calls them.
TEST_F(TDB2Test, ConstraintRowsPutOwnColumnsInEightAndReferencedOnesInSix)
{
    driver->OnContaining("FROM SYSCAT.CHECKS C, SYSCAT.TABCONST T\nWHERE C.TABNAME")
        .Returns(Texts({"TYPE", "NAME", "TEXT", "DELETERULE", "UPDATERULE", "REFTABNAME",
                        "REFKEYNAME", "OWN_COLNAMES", "REF_COLNAMES"}),
                 {{"C", "CK1", "ID > 0", "", "", "", "", "", ""},
                  {"R", "FK1", "", "A", "R", "APP.CUSTOMERS", "PK_C", "CUST_ID", "ID"},
                  {"P", "SQL123", "", "", "", "", "", "+ID", ""},
                  {"U", "UQ1", "", "", "", "", "", "", ""}});
    // Eight values are bound, and the first two are the table and its schema.
    sql->FillConstraints(&grid, "APP.ORDERS");
    EXPECT_TRUE(LastHas("R.FK_COLNAMES OWN_COLNAMES, R.PK_COLNAMES REF_COLNAMES"));
    EXPECT_TRUE(LastHas("COLNAMES OWN_COLNAMES, '' REF_COLNAMES\nFROM SYSCAT.INDEXES"));
    EXPECT_EQ(Last().Params.size(), 8u);
    EXPECT_EQ(Last().Params[0].Text, "ORDERS");
    EXPECT_EQ(Last().Params[1].Text, "APP");
    // Per the expected rows, cell 2 holds the delete rule, 3 the update rule, 4 the check text, 5
    // the referenced table and 6 its columns. Cell 7 holds the referenced key, 8 the own columns
    // and 9 the type. The primary key's "+ID" comes out as "ID".
    EXPECT_EQ(Rows(grid, 10), (std::vector<AnsiString>{"CK1||||ID > 0|||||C",
                                                       "FK1||A|R||APP.CUSTOMERS|ID|PK_C|CUST_ID|R",
                                                       "SQL123||||||||ID|P", "UQ1|||||||||U"}));

    driver->OnContaining("WHERE (TYPE='P' OR TYPE='U')")
        .Returns(Texts({"TYPE", "NAME"}), {{"R", "APP.ORDERS.FK1"}});
    sql->FillAllConstraints(&grid);
    // In the all-constraints grid the type goes in cell 2.
    EXPECT_EQ(Rows(grid, 3), (std::vector<AnsiString>{"APP.ORDERS.FK1||R"}));
}

TEST_F(TDB2Test, ConstraintPropertiesTryChecksThenReferencesThenTheRest)
{
    driver->OnContaining("FROM SYSCAT.TABCONST WHERE CONSTNAME")
        .Returns(Texts({"CONSTNAME", "TABSCHEMA", "TABSCHEMA_1", "TYPE"}),
                 {{"UQ1", "APP", "APP", "U"}});
    sql->ShowConstraintProperties(&grid, "APP.T.UQ1");
    // Unscripted statements come back empty, so the checks lookup and the references lookup both
    // find nothing before the general constraint table answers.
    ASSERT_EQ(driver->Statements.size(), 3u);
    EXPECT_NE(driver->Statements[0].Sql.find("SYSCAT.CHECKS"), AnsiString::npos);
    EXPECT_NE(driver->Statements[1].Sql.find("SYSCAT.REFERENCES"), AnsiString::npos);
    EXPECT_EQ(LastValues(), (std::vector<AnsiString>{"UQ1", "APP"}));
    EXPECT_EQ(Rows(grid, 2),
              (std::vector<AnsiString>{"CONSTNAME|UQ1", "TABSCHEMA|APP", "|", "TYPE|U"}));

    driver->Statements.clear();
    driver->OnContaining("FROM SYSCAT.CHECKS C").Returns(Texts({"CONSTNAME"}), {{"CK1"}});
    sql->ShowConstraintProperties(&grid, "APP.T.CK1");
    // When the checks lookup finds the constraint, the references and general lookups are not
    // sent.
    EXPECT_EQ(driver->Statements.size(), 1u);
    EXPECT_EQ(Rows(grid, 2), (std::vector<AnsiString>{"CONSTNAME|CK1"}));
}

TEST_F(TDB2Test, ReferencesAndPropertyGrids)
{
    driver->OnContaining("WITH T (TABNAME, TABSCHEMA)")
        .Returns(Texts({"TYPE", "SCHEMA", "NAME"}),
                 {{"TABLE", "APP     ", "CUSTOMERS"}, {"VIEW", "APP", "V_ORDERS"}});
    sql->FillReferences(&grid, "APP.ORDERS");
    EXPECT_EQ(Last().Params.size(), 12u);
    EXPECT_EQ(Rows(grid, 2), (std::vector<AnsiString>{"TABLE|APP.CUSTOMERS", "VIEW|APP.V_ORDERS"}));

    struct Case {
        std::function<void()> show;
        const char* expected;
    };
    // Both spellings are scripted because some property statements begin with "SELECT" and others
    // with "select".
    for (const char* word : {"SELECT", "select"})
        driver->OnContaining(word).Returns(Texts({"X"}), {{"1"}});
    // Names go in as literals with doubled apostrophes. A bare synonym name is looked up in
    // CurrentUser's schema, APP.
    const Case cases[] = {
        {[&] { sql->ShowTableProperties(&grid, "O'T"); },
         "WHERE RTRIM(TABNAME) = 'O''T' AND TYPE IN"},
        {[&] { sql->ShowViewProperties(&grid, "V"); }, "WHERE RTRIM(TABNAME) = 'V' AND (TYPE='V'"},
        {[&] { sql->ShowSequenceProperties(&grid, "S1.SEQ"); },
         "RTRIM(SEQNAME) = 'SEQ' AND RTRIM(SEQSCHEMA) = 'S1'"},
        {[&] { sql->ShowTablespaceProperties(&grid, "USERSPACE1"); }, "TBSPACE='USERSPACE1'"},
        {[&] { sql->ShowSynonymProperties(&grid, "AL"); },
         "TYPE='A' AND TABNAME='AL' AND RTRIM(TABSCHEMA)='APP'"},
    };
    for (const Case& c : cases) {
        c.show();
        EXPECT_TRUE(LastHas(c.expected)) << Last().Sql;
        EXPECT_EQ(Rows(grid, 2), std::vector<AnsiString>{"X|1"});
    }
}

TEST_F(TDB2Test, RoutinesAreOneRowEachAndTriggersFollow)
{
    driver->OnContaining("from SYSCAT.ROUTINES A")
        .Returns(Texts({"ROUTINESCHEMA", "ROUTINENAME", "ROUTINETYPE"}),
                 {{"APP", "P3", "P"}, {"APP", "P3", "P"}, {"APP", "P3", "P"}, {"APP", "F0", "F"}});
    driver->OnContaining("from SYSCAT.TRIGDEP")
        .Returns(Texts({"TRIGNAME", "TRIGSCHEMA"}), {{"TR1", "APP"}});
    sql->FillPrograms(&grid, true, false, true, true, true, true);
    ASSERT_EQ(driver->Statements.size(), 2u);
    EXPECT_NE(driver->Statements[0].Sql.find("and A.ROUTINETYPE = 'P'\n"), AnsiString::npos);
    EXPECT_EQ(Rows(grid, 3),
              (std::vector<AnsiString>{"APP.P3||APP.P3", "APP.F0||APP.F0", "APP.TR1||APP.TR1"}));
    // Procedures get image 1, functions 0 and triggers 4.
    EXPECT_EQ(grid.GetImage(0), 1);
    EXPECT_EQ(grid.GetImage(1), 0);
    EXPECT_EQ(grid.GetImage(2), 4);
    EXPECT_NE(sql->GetRoutinesSQL(false, true).find("A.ROUTINETYPE = 'F'"), AnsiString::npos);
    EXPECT_NE(sql->GetProgramsSQL().find("A.ROUTINETYPE in ('P', 'F')"), AnsiString::npos);

    TStrings insert, items;
    sql->FillProgramNames(&insert, &items);
    // Four items, one per answer row, including the repeated P3. No trigger appears among them.
    ASSERT_EQ(items.Count(), 4);
    EXPECT_EQ(items[0], "\\image{1}\\column{}P3");
    EXPECT_EQ(items[3], "\\image{0}\\column{}F0");
}

TEST_F(TDB2Test, SourceUsersTablespacesAndAliases)
{
    driver->OnContaining("FROM SYSCAT.PROCEDURES P")
        .Returns(Texts({"TEXT"}), {{"CREATE PROCEDURE P3()\r\nBEGIN\nEND\r\n"}});
    TStrings lines{"old"};
    // The procedure's name is bound before its schema.
    sql->GetSource(&lines, "APP.P3", okFunction);
    EXPECT_EQ(LastValues(), (std::vector<AnsiString>{"P3", "APP"}));
    ASSERT_EQ(lines.Count(), 2);
    // With two lines expected, the source is split at "\r\n" only. The bare "\n" stays inside one
    // line, and the trailing "\r\n" adds no empty line.
    EXPECT_EQ(lines[1], "BEGIN\nEND");

    driver->OnContaining("TBSPACE from").Returns(Texts({"TBSPACE"}), {{"USERSPACE1"}});
    sql->FillTablespaces(&grid);
    EXPECT_EQ(Rows(grid, 1), std::vector<AnsiString>{"USERSPACE1"});
    driver->OnContaining("WHERE TYPE='A'").Returns(Texts({"NAME"}), {{"APP.AL"}});
    sql->FillSynonyms(&grid);
    EXPECT_EQ(Rows(grid, 1), std::vector<AnsiString>{"APP.AL"});

    // The users query is opened on a fresh query over the entry.
    auto users = NewQuery(entry, false);
    sql->OpenUsers(users);
    EXPECT_TRUE(LastHas("FROM SYSCAT.SCHEMATA"));
}
