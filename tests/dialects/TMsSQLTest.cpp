// The SQL Server dialect over the scripted driver: what it sends, what it binds, and what it
// makes of answers shaped like a real server's (column names, types, NULLs). Where the server
// would answer a statement differently from another (its ORDER BY, its match), the script
// answers each the way the server would, so a statement that asks the wrong question gets the
// wrong rows.
#include "dialects/TMsSQL.h"

#include <gtest/gtest.h>

#include "DialectTestSupport.h"
#include "MsScriptedServer.h"
#include "core/EDatabaseError.h"
#include "core/Exception.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TDatabaseManager.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStrings.h"
#include "dialects/TMsSourceText.h"
#include "support/TScriptedConnection.h"

using DialectTest::FillFailure;
using DialectTest::Rows;

namespace
{

// A text column for scripted answers, 128 wide unless a width is given. Some tests pass the width
// the catalog would report, such as 2 for a kind letter or 257 for a schema-qualified table name.
TColumnInfo Text(const char* name, int size = 128)
{
    return TScriptedConnection::Column(name, ftString, size);
}

// An integer column for scripted answers; its values are still written as text in the scripted
// rows.
TColumnInfo Int(const char* name)
{
    return TScriptedConnection::Column(name, ftInteger);
}

// Each test runs against a freshly made scripted SQL Server entry, so the scripts and recorded
// statements of one test never reach the next.
class TMsSQLTest : public ::testing::Test
{
  protected:
    // The manager is released before the entry is added, so no dialect or driver from a previous
    // test survives. AddEntry returns the dialect and, through the pointer, the driver whose
    // script each test fills. The grid gets ten columns, the most any fill here is read back with.
    void SetUp() override
    {
        TDatabaseManager::ReleaseInstance();
        sql = MsScriptedServer::AddEntry(&driver);
        driver->Strict = true;
        grid.SetColCount(10);
    }
    // The dialect factory is cleared before the manager is released, so a later test starts with
    // no factory installed.
    void TearDown() override
    {
        TDatabaseManager::SetDialectFactory(nullptr);
        TDatabaseManager::ReleaseInstance();
    }

    // The statement the driver received last. Call it only after a fill has sent something, since
    // back() on an empty list is undefined.
    const TScriptedStatement& Last() const { return driver->Statements.back(); }
    // A bound parameter of the last statement, by position. at() throws std::out_of_range when
    // fewer were bound, so a statement that binds nothing fails the test instead of reading past
    // the end.
    AnsiString LastParam(size_t index) const { return Last().Params.at(index).Text; }

    TScriptedConnection* driver = nullptr;
    TMsSQL* sql = nullptr;
    TVirtualGridModel grid;
};

// The two columns a table or view listing answers with: schema, then object name. The fill joins
// them as "schema.name" in grid column 0 and keeps the bare name in column 1.
std::vector<TColumnInfo> ListColumns()
{
    return {Text("sUser"), Text("sName")};
}

// True when part occurs anywhere in text; used to check a statement's wording without pinning the
// whole statement.
bool Has(const AnsiString& text, const AnsiString& part)
{
    return text.find(part) != AnsiString::npos;
}

} // namespace

// The connect answers give the default schema as CurrentUser and the server's version text, of
// which only the first line is kept.
TEST_F(TMsSQLTest, ReadsDefaultSchemaAndTheVersionsFirstLine)
{
    EXPECT_EQ(sql->CurrentUser, "dbo");
    EXPECT_EQ(sql->Version,
              "Microsoft SQL Server 2019 (RTM-CU22) (KB5027702) - 15.0.4322.2 (X64) ");

    // Each version text with what Version should show. A break cuts the text only when something
    // comes before it: "a\nb" gives "a", while a text that starts with a break stays whole.
    struct Case {
        const char* version;
        const char* shown;
    };
    const Case cases[] = {
        {"one line only", "one line only"},
        {"\nstarts with a break", "\nstarts with a break"},
        {"a\nb", "a"},
    };
    for (const Case& c : cases) {
        // Each case registers an entry of its own with its own version text, so the fixture's
        // manager and factory are released first.
        TScriptedConnection* other = nullptr;
        TDatabaseManager::ReleaseInstance();
        TDatabaseManager::SetDialectFactory(nullptr);
        TManagedConnection* entry =
            DialectTest::AddScriptedEntry(ctype::MSSQL, stype::MSSQL, &other, c.version);
        // The connect answers here name the schema "sales", which the dialect reads into
        // CurrentUser alongside the case's version.
        MsScriptedServer::AnswerConnect(*other, "sales", c.version);
        // The dialect is built directly over a new query on the case's entry and reads both values
        // as it is constructed.
        TMsSQL dialect(NewQuery(entry, false));
        EXPECT_EQ(dialect.Version, c.shown);
        EXPECT_EQ(dialect.CurrentUser, "sales");
    }
}

TEST_F(TMsSQLTest, ListsTablesFromRowZeroViewsAfterThemAndDatabases)
{
    // Tables and views are told apart only by the object type the statement filters on, so a view
    // listing that asked for 'U' would get the tables.
    driver->OnContaining("WHERE o.type = 'U'")
        .Returns(ListColumns(), {{"dbo", "orders"}, {"sales", "order details"}, {"dbo", "t3"}});
    driver->OnContaining("WHERE o.type = 'V'").Returns(ListColumns(), {{"dbo", "v1"}});
    driver->OnContaining("sys.databases")
        .Returns(
            {Text("name"), Text("status", 60), TScriptedConnection::Column("crdate", ftDateTime)},
            {{"master", "ONLINE", "2003-04-08 09:13:36"}, {"shop", "ONLINE", std::nullopt}});
    // Five rows beforehand. The table fill writes from row zero and the grid ends with the
    // answer's rows, so the stale rows do not survive.
    grid.SetRowCount(5);

    // Without system objects the statement filters out shipped objects; when asked for them, it
    // leaves the filter out entirely.
    sql->FillTables(&grid, false, "0");
    EXPECT_TRUE(Has(Last().Sql, "is_ms_shipped = 0"));
    sql->FillTables(&grid, true, "0");
    EXPECT_FALSE(Has(Last().Sql, "is_ms_shipped"));
    // Three rows, the tables just written. The view fill appends after the grid's current row
    // count, so the view lands at row 3 with the view image.
    grid.SetRowCount(3);
    sql->FillViews(&grid, false, "0");
    EXPECT_EQ(Rows(grid, 2),
              (std::vector<AnsiString>{"dbo.orders|orders", "sales.order details|order details",
                                       "dbo.t3|t3", "dbo.v1|v1"}));
    EXPECT_EQ(grid.GetImage(0), tkTable);
    EXPECT_EQ(grid.GetImage(3), tkView);

    // Table names are appended after what the list already held, while the database list below is
    // replaced. The NULL creation date of "shop" does not drop its row.
    TStrings names{"kept"};
    sql->FillTableNames(&names);
    EXPECT_EQ(names.Lines(),
              (std::vector<AnsiString>{"kept", "dbo.orders", "sales.order details", "dbo.t3"}));
    TStrings databases{"old"};
    sql->FillSchemas(&databases);
    EXPECT_EQ(databases.Lines(), (std::vector<AnsiString>{"master", "shop"}));

    // No sequences: completion offers tables and views only.
    EXPECT_EQ(sql->GetSequencesSQL(false, "0"), "");
    // insert gets the three tables and the view. Each item carries an image index and a column
    // mark before the name; image 1 marks the view.
    TStrings insert, items;
    sql->FillCompletionObjects(&insert, &items);
    EXPECT_EQ(items.Lines().back(), "\\image{1}\\column{}v1");
    EXPECT_EQ(insert.Count(), 4);
}

TEST_F(TMsSQLTest, ColumnsShowTypeSizesNullsAndDefaults)
{
    // prec is the declared size in characters, length the size in bytes, isnullable 1 or 0, and
    // def the default expression as the catalog stores it.
    const std::vector<TColumnInfo> columns = {Text("column_name"),
                                              Text("data_type"),
                                              Int("prec"),
                                              Int("isnullable"),
                                              Int("scale"),
                                              Int("length"),
                                              TScriptedConnection::Column("def", ftMemo)};
    // Traced rows: nvarchar shows prec 40, not 80 bytes. prec -1 shows as "max". decimal shows
    // prec and scale as "(10,2)". char with prec 0 falls back to length 10. int and sysname show
    // no size. The default " ((0)) " is trimmed.
    driver->OnContaining("FROM sys.columns c")
        .Returns(columns, {{"id", "int", "10", "0", std::nullopt, "4", std::nullopt},
                           {"name", "nvarchar", "40", "1", std::nullopt, "80", "(N'none')"},
                           {"notes", "nvarchar", "-1", "1", std::nullopt, "-1", std::nullopt},
                           {"price", "decimal", "10", "1", "2", "9", " ((0)) "},
                           {"code", "char", "0", "0", std::nullopt, "10", std::nullopt},
                           {"login", "sysname", "128", "0", std::nullopt, "256", std::nullopt}});

    // With check marks on, the fill ticks each row whose column takes no NULL (isnullable 0): rows
    // 0, 4 and 5.
    grid.SetCheckSupport(true);
    // Nine rows beforehand. The six rows read back show the fill sets the row count to the
    // answer's.
    grid.SetRowCount(9);
    EXPECT_EQ(FillFailure([&] { sql->FillColumns(&grid, "dbo.order details"); }), "");
    // The table is bound as a parameter, with the part holding a space bracketed: "dbo.order
    // details" goes in as "dbo.[order details]".
    EXPECT_EQ(LastParam(0), "dbo.[order details]");
    EXPECT_EQ(Rows(grid, 4),
              (std::vector<AnsiString>{"id|int|0|", "name|nvarchar (40)|1|(N'none')",
                                       "notes|nvarchar (max)|1|", "price|decimal (10,2)|1|((0))",
                                       "code|char (10)|0|", "login|sysname|0|"}));
    for (int row = 0; row < grid.GetRowCount(); ++row)
        EXPECT_EQ(grid.GetChecked(row), row == 0 || row == 4 || row == 5) << row;

    TStrings insert{"old"}, items{"old"};
    // The completion lists are replaced, not appended to. Unlike the grid, the items show a size
    // for int and sysname too, taken from prec.
    sql->FillColumnNames(&insert, &items, "orders");
    EXPECT_EQ(insert.Lines(),
              (std::vector<AnsiString>{"id", "name", "notes", "price", "code", "login"}));
    EXPECT_EQ(items[0], "id\\column{}\\color{clNavy}int (10)");
    EXPECT_EQ(items[1], "name\\column{}\\color{clGreen}nvarchar (40)");
    EXPECT_EQ(items[5], "login\\column{}\\color{clGreen}sysname (128)");

    // Handed out as text, the table goes in as a literal with its quote doubled.
    const AnsiString text = sql->GetColumnsSQL("it's");
    // The name is first bracketed as a name, and then its quote is doubled for the N'' literal. No
    // :table marker is left in the text.
    EXPECT_TRUE(Has(text, "OBJECT_ID(N'[it''s]')")) << text;
    EXPECT_FALSE(Has(text, ":table"));
}

// The key columns of one index are joined by commas in keyno order. The grid's headers for columns
// 2 and 3 are set by the fill itself.
TEST_F(TMsSQLTest, IndexesJoinTheirKeyColumnsInKeyOrder)
{
    driver->OnContaining("FROM sys.indexes i")
        .Returns(
            {Int("indid"), Text("name"), Int("keyno"), Text("column_name"), Text("typ", 11),
             Text("Statistics Updated", 60)},
            {{"1", "pk", "1", "a", "Primary Key", "05/04/2024"},
             {"1", "pk", "2", "b", "Primary Key", "05/04/2024"},
             {"2", "ix", "1", "c", "", "Statistics not updated because of no rows in table."}});
    // Only the table name is bound, plain and unquoted here.
    EXPECT_EQ(FillFailure([&] { sql->FillIndexes(&grid, "orders"); }), "");
    EXPECT_EQ(LastParam(0), "orders");
    EXPECT_EQ(Rows(grid, 4), (std::vector<AnsiString>{
                                 "pk|a,b|Primary Key|05/04/2024",
                                 "ix|c||Statistics not updated because of no rows in table."}));
    // The typ column's header is shown as "PK/UQ", while the statistics column keeps the answer's
    // own column name.
    EXPECT_EQ(grid.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "PK/UQ");
    EXPECT_EQ(grid.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Statistics Updated");
}

namespace
{

// One row per key column: keyno gives its position and xtype the kind letter. The cascade flags
// and check text repeat on each row.
std::vector<TColumnInfo> ConstraintColumns()
{
    return {Int("keyno"),           Text("xtype", 2),
            Text("sConstraint"),    Text("sTable"),
            Text("sColumn"),        Text("sRefTable", 257),
            Text("sRefColumn"),     Int("IsUpdateCascade"),
            Int("IsDeleteCascade"), TScriptedConnection::Column("search_condition", ftMemo)};
}

// One key column of a foreign key from orders to dbo.parent, with update cascade 1 and delete
// cascade 0.
TScriptedRow Fk(const char* name, const char* key, const char* column, const char* refColumn)
{
    return {key, "R", name, "orders", column, "dbo.parent", refColumn, "1", "0", std::nullopt};
}

} // namespace

// Two foreign keys over two columns each: a server ordering by letter and key position only
// interleaves their rows.
TEST_F(TMsSQLTest, ConstraintRowsOfOneConstraintStayTogether)
{
    // A check has no key position or referenced table; its expression comes in search_condition.
    const TScriptedRow check = {std::nullopt, "C",          "ck_qty",     "orders",
                                "qty",        std::nullopt, std::nullopt, std::nullopt,
                                std::nullopt, "([qty]>(0))"};
    // Primary key rows carry empty strings, not NULL, where a foreign key's reference would be.
    const TScriptedRow pk1 = {"1", "P", "pk",         "orders",     "id",
                              "",  "",  std::nullopt, std::nullopt, ""};
    const TScriptedRow pk2 = {"2", "P", "pk",         "orders",     "id2",
                              "",  "",  std::nullopt, std::nullopt, ""};
    // With no rows too the headers are set and column 3 shown.
    driver->OnContaining("ORDER BY xtype DESC").Returns(ConstraintColumns()).Times(1);
    // Column 3 starts hidden, so the fill is seen showing it even though no rows come back.
    grid.SetColumnHidden(3, true);
    EXPECT_EQ(FillFailure([&] { sql->FillConstraints(&grid, "nothing"); }), "");
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_FALSE(grid.ColumnHidden(3));

    // Only a statement ordered by kind, constraint name and key position gets the rows grouped per
    // constraint. The sys.foreign_keys script answers the same rows interleaved, as a server
    // ordering by kind and key position would.
    driver->OnContaining("ORDER BY xtype DESC, sConstraint, keyno")
        .Returns(ConstraintColumns(),
                 {Fk("fk_a", "1", "a1", "x1"), Fk("fk_a", "2", "a2", "x2"),
                  Fk("fk_b", "1", "b1", "y1"), Fk("fk_b", "2", "b2", "y2"), pk1, pk2, check});
    driver->OnContaining("sys.foreign_keys")
        .Returns(ConstraintColumns(),
                 {Fk("fk_a", "1", "a1", "x1"), Fk("fk_b", "1", "b1", "y1"),
                  Fk("fk_a", "2", "a2", "x2"), Fk("fk_b", "2", "b2", "y2"), pk1, pk2, check});
    // The rows of one constraint merge into one grid row. Key and referenced columns join in key
    // order. The cascade flags 1 and 0 appear for foreign keys only. The check's text lands in
    // column 4, and column 9 holds the kind letter.
    EXPECT_EQ(FillFailure([&] { sql->FillConstraints(&grid, "dbo.orders"); }), "");
    EXPECT_EQ(Rows(grid, 10),
              (std::vector<AnsiString>{"fk_a||1|0||dbo.parent|x1,x2||a1,a2|R",
                                       "fk_b||1|0||dbo.parent|y1,y2||b1,b2|R", "pk||||||||id,id2|P",
                                       "ck_qty||||([qty]>(0))||||qty|C"}));
    EXPECT_EQ(grid.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Update cascade");
    EXPECT_EQ(grid.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Delete cascade");
}

// A trigger is switched on its table, both named with their schemas as the server quotes them;
// whether it is in force is read from the catalog.
TEST_F(TMsSQLTest, TriggersAreSwitchedOnTheirTables)
{
    // The lookup is answered three times, enough for the calls below. Its "N" in enabled marks the
    // trigger as switched off.
    driver->OnContaining("FROM sys.triggers t")
        .Returns({Text("triggername", 258), Text("tablename", 258), Text("enabled", 1)},
                 {{"[sales].[Audit it]", "[sales].[Order Lines]", "N"}})
        .Times(3);
    // Matches both DISABLE TRIGGER and ENABLE TRIGGER.
    driver->OnContaining("ABLE TRIGGER ").Affects(0);
    EXPECT_TRUE(sql->CanSwitchTriggers());
    // Cleared so the count below covers only what DisableTrigger sends.
    driver->Statements.clear();
    sql->DisableTrigger("Audit it");
    // Two statements are sent. The first is the lookup, bound with the trigger name and the
    // current schema. The second is the switch, built from the quoted schema and names the lookup
    // returned.
    ASSERT_EQ(driver->Statements.size(), 2u);
    EXPECT_EQ(driver->Statements[0].Params.at(0).Text, "Audit it");
    EXPECT_EQ(driver->Statements[0].Params.at(1).Text, "dbo");
    EXPECT_EQ(Last().Sql, "DISABLE TRIGGER [sales].[Audit it] ON [sales].[Order Lines]");
    sql->EnableTrigger("Audit it");
    EXPECT_EQ(Last().Sql, "ENABLE TRIGGER [sales].[Audit it] ON [sales].[Order Lines]");
    // The trigger's "N" makes it invalid, while procedure p1, with nothing scripted for it, is
    // reported valid.
    EXPECT_FALSE(sql->IsObjectValid("Audit it", okTrigger));
    EXPECT_TRUE(sql->IsObjectValid("p1", okProcedure));

    driver->Statements.clear();
    // With no rows, the lookup finds nothing and DisableTrigger throws before any switch is sent.
    driver->OnContaining("FROM sys.triggers t").Returns({Text("triggername", 258)}, {});
    EXPECT_THROW(sql->DisableTrigger("gone"), Exception);
    EXPECT_EQ(driver->Statements.size(), 1u) << "nothing is switched";
}

TEST_F(TMsSQLTest, ProgramsListedByTheFlagsWithTheirKinds)
{
    // The answer holds one row of each kind the fill maps: two function kinds, a procedure, a
    // disabled trigger and a CLR procedure.
    driver->OnContaining("sys.sql_modules m ON")
        .Returns({Text("name"), Text("xtype", 2), Text("enabled", 1)}, {{"f1", "FN", "Y"},
                                                                        {"p1", "P", "Y"},
                                                                        {"t1", "TR", "N"},
                                                                        {"clr1", "PC", "Y"},
                                                                        {"tv", "IF", "Y"}});
    // With none of functions, procedures or triggers asked for, no statement is sent and the grid
    // keeps its cells.
    grid.SetRowCount(2);
    grid.SetCells(0, 0, "kept");
    driver->Statements.clear();
    sql->FillPrograms(&grid, false, false, false, false, true, true);
    EXPECT_TRUE(driver->Statements.empty());
    EXPECT_EQ(grid.GetCells(0, 0), "kept");

    // sort orders by kind instead of by name; each kind flag adds its type letters to the IN list.
    struct Case {
        bool sort, functions, procedures, triggers;
        const char* types;
        const char* order;
    };
    const Case cases[] = {
        {false, false, false, true, "IN ('TR')", "ORDER BY name"},
        {true, true, true, true, "IN ('FN','IF','TF','P','RF','X','TR')", "ORDER BY xtype"},
        {false, true, false, false, "IN ('FN','IF','TF')", "ORDER BY name"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FillFailure([&] {
                      sql->FillPrograms(&grid, c.sort, c.functions, c.procedures, c.triggers, false,
                                        false);
                  }),
                  "");
        EXPECT_TRUE(Has(Last().Sql, c.types)) << Last().Sql;
        EXPECT_TRUE(Has(Last().Sql, c.order)) << Last().Sql;
        // The programs are looked up in the current schema, bound as the first parameter.
        EXPECT_EQ(LastParam(0), "dbo");
    }
    // A disabled trigger is not in force.
    EXPECT_EQ(Rows(grid, 2), (std::vector<AnsiString>{"f1|Y", "p1|Y", "t1|N", "clr1|Y", "tv|Y"}));
    EXPECT_TRUE(Has(Last().Sql, "tr.is_disabled = 1")) << Last().Sql;
    // Images follow the kind letter: FN and IF get the function image, P the procedure image, TR
    // the trigger image, and PC gets okNone.
    const int images[] = {okFunction, okProcedure, okTrigger, okNone, okFunction};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(grid.GetImage(row), images[row]) << row;

    TStrings insert, items;
    // The names list gives a procedure the word PROCEDURE, whereas the CLR procedure gets image 10
    // and its raw letters.
    sql->FillProgramNames(&insert, &items);
    EXPECT_EQ(items[1], "\\image{1}\\column{}p1\\column{}PROCEDURE");
    EXPECT_EQ(items[3], "\\image{10}\\column{}clr1\\column{}PC");
    EXPECT_EQ(insert[2], "t1");
    // The schema goes into the text as a literal, with its quote doubled.
    sql->CurrentUser = "o'brien";
    EXPECT_TRUE(Has(sql->GetProgramsSQL(), "SCHEMA_ID(N'o''brien')"));

    // OpenUsers opens the given query on the principals catalog; the script answers with one user.
    auto users = NewQuery(sql->Connection, false);
    driver->OnContaining("sys.database_principals")
        .Returns(
            {Int("user_id"), Text("username"), TScriptedConnection::Column("created", ftDateTime)},
            {{"1", "dbo", "2003-04-08 09:10:42"}});
    sql->OpenUsers(users);
    EXPECT_EQ(users->FieldByName("username")->AsString(), "dbo");
}

TEST_F(TMsSQLTest, WholeDatabaseListsNameTheirTables)
{
    // The same index name in two schemas: each row is named schema.table.index, so the two stay
    // apart.
    driver->OnContaining("FROM sys.indexes i\nJOIN sys.objects o")
        .Returns({Int("indid"), Text("sName"), Text("sTable", 257)},
                 {{"1", "ix_a", "dbo.orders"}, {"2", "ix_a", "sales.orders"}});
    driver->OnContaining("o.type IN ('F', 'D', 'C', 'UQ', 'PK')")
        .Returns({Int("id"), Text("xtype", 2), Text("sConstraint"), Text("ctype", 2),
                  Text("sTable", 257)},
                 {{"5", "F", "fk", "R", "dbo.orders"},
                  {"6", "D", "df", "D", "dbo.orders"},
                  {"7", "PK", "pk", "P", "dbo.orders"}});
    EXPECT_EQ(FillFailure([&] { sql->FillAllIndexes(&grid); }), "");
    EXPECT_EQ(Rows(grid, 2), (std::vector<AnsiString>{"dbo.orders.ix_a|dbo.orders",
                                                      "sales.orders.ix_a|sales.orders"}));
    EXPECT_EQ(FillFailure([&] { sql->FillAllConstraints(&grid); }), "");
    // Each constraint row shows its name, its table and the ctype letter, so a default constraint
    // shows D.
    EXPECT_EQ(Rows(grid, 3),
              (std::vector<AnsiString>{"fk|dbo.orders|R", "df|dbo.orders|D", "pk|dbo.orders|P"}));
}

TEST_F(TMsSQLTest, RowCountDataTypesAndQuoting)
{
    // Times(1): the first count reads 42, and after that the script answering NULL takes over.
    driver->OnContaining("SUM(p.rows)")
        .Returns({TScriptedConnection::Column("rows", ftLargeint)}, {{"42"}})
        .Times(1);
    EXPECT_EQ(sql->GetRowCount("dbo.order details"), 42);
    EXPECT_EQ(LastParam(0), "dbo.[order details]");
    driver->OnContaining("SUM(p.rows)")
        .Returns({TScriptedConnection::Column("rows", ftLargeint)}, {{std::nullopt}});
    // A NULL sum, as for a table the catalog does not know, gives 0.
    EXPECT_EQ(sql->GetRowCount("gone"), 0);

    // Eighteen breaks and no trailing one make nineteen type names, with binary first and ntext
    // last.
    const AnsiString types = sql->GetDataTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), '\n'), 18);
    EXPECT_TRUE(types.starts_with("binary\nvarbinary\n"));
    EXPECT_TRUE(types.ends_with("\nnvarchar\nntext"));

    struct Case {
        const char* name;
        const char* quoted;
    };
    // Each dotted part is quoted on its own, and only when it needs it: a space, a bracket or a
    // reserved word. A closing bracket inside is doubled, an opening one left alone, and an empty
    // name still gets brackets.
    const Case cases[] = {{"dbo.orders", "dbo.orders"},
                          {"orders", "orders"},
                          {"order details", "[order details]"},
                          {"a]b", "[a]]b]"},
                          {"[a]", "[[a]]]"},
                          {"dbo.select", "dbo.[select]"},
                          {"", "[]"}};
    for (const Case& c : cases)
        EXPECT_EQ(sql->QuoteName(c.name), c.quoted) << c.name;
}

TEST_F(TMsSQLTest, TableAndViewPropertiesBindTheName)
{
    // The trailing blank in "U " is trimmed when shown. The grid gets one row per answer column,
    // with the name first and the value second.
    driver->OnContaining("AS TABLE_NAME")
        .Returns({Text("TABLE_NAME"), Text("USER_NAME"), Int("object_id"), Text("type", 2)},
                 {{"it's", "dbo", "245575913", "U "}});
    driver->OnContaining("AS VIEW_NAME")
        .Returns({Text("VIEW_NAME"), Text("USER_NAME")}, {{"v1", "sales"}});
    // The name is bound exactly as given, quote unchanged.
    sql->ShowTableProperties(&grid, "it's");
    EXPECT_EQ(LastParam(0), "it's");
    EXPECT_EQ(Rows(grid, 2), (std::vector<AnsiString>{"TABLE_NAME|it's", "USER_NAME|dbo",
                                                      "object_id|245575913", "type|U"}));
    sql->ShowViewProperties(&grid, "v1");
    EXPECT_EQ(Rows(grid, 2), (std::vector<AnsiString>{"VIEW_NAME|v1", "USER_NAME|sales"}));
}

namespace
{

std::vector<TColumnInfo> IndexPropertyColumns()
{
    // The shape of an index's property rows: one row per key column, with the table, schema, index
    // id and key type repeated.
    return {Text("column_name"), Text("table"), Text("schema"), Int("indid"), Text("type", 11)};
}

} // namespace

// Two tables hold an index ix_a: a lookup by the index name alone gets the rows of both.
TEST_F(TMsSQLTest, IndexPropertiesMatchTheTableToo)
{
    // A lookup on the full schema.table.index name gets only dbo.orders' ix_a. A lookup by index
    // name alone gets the sales table's row x as well.
    driver->OnContaining("+ N'.' + i.name = ?")
        .Returns(IndexPropertyColumns(),
                 {{"a", "orders", "dbo", "2", ""}, {"b", "orders", "dbo", "2", ""}});
    driver->OnContaining("FROM sys.indexes i")
        .Returns(IndexPropertyColumns(), {{"a", "orders", "dbo", "2", ""},
                                          {"b", "orders", "dbo", "2", ""},
                                          {"x", "orders", "sales", "3", ""}});
    EXPECT_EQ(FillFailure([&] { sql->ShowIndexProperties(&grid, "dbo.orders.ix_a"); }), "");
    EXPECT_EQ(LastParam(0), "dbo.orders.ix_a");
    // The rows of one index merge into one property grid: column names joined by commas, other
    // fields as the rows give them.
    EXPECT_EQ(Rows(grid, 2), (std::vector<AnsiString>{"column_name|a,b", "table|orders",
                                                      "schema|dbo", "indid|2", "type|"}));
}

TEST_F(TMsSQLTest, ConstraintPropertiesListKeyAndReferencedColumns)
{
    // Times(1), so the failing script below is the one met next.
    driver->OnContaining("x.name = ?")
        .Returns({Text("sColumn"), Text("Table_Name"), Text("xtype", 2), Text("Ref_Column"),
                  Int("IsUpdateCascade")},
                 {{"a1", "orders", "F", "x1", "1"}, {"a2", "orders", "F", "x2", "1"}})
        .Times(1);
    EXPECT_EQ(FillFailure([&] { sql->ShowConstraintProperties(&grid, "fk_a"); }), "");
    EXPECT_EQ(LastParam(0), "fk_a");
    // Key and referenced columns are each joined in row order; the other properties are shown
    // once.
    EXPECT_EQ(Rows(grid, 2),
              (std::vector<AnsiString>{"sColumn|a1,a2", "Table_Name|orders", "xtype|F",
                                       "Ref_Column|x1,x2", "IsUpdateCascade|1"}));

    // A failure keeps what was written and reaches the window as the fill's failure.
    driver->OnContaining("x.name").Fails("permission denied");
    // The failure's message comes back as the fill's failure text rather than escaping the call.
    EXPECT_TRUE(Has(FillFailure([&] { sql->ShowConstraintProperties(&grid, "fk_a"); }),
                    "permission denied"));
}

namespace
{

// A program text of more than 4,000 characters in Cyrillic and Chinese.
std::vector<AnsiString> LongProgramLines()
{
    // One header line, 200 numbered body lines, an empty line and a closing comment: well over
    // 4,000 characters of non-Latin text.
    std::vector<AnsiString> lines = {"CREATE PROCEDURE [отчёт] AS"};
    for (int i = 0; i < 200; ++i)
        lines.push_back("  SELECT N'строка " + std::to_string(i) + " 数据库' AS текст;");
    lines.push_back("");
    lines.push_back("-- конец");
    return lines;
}

} // namespace

TEST_F(TMsSQLTest, SourceComesBackWholeAndInOrder)
{
    const std::vector<AnsiString> lines = LongProgramLines();
    AnsiString text;
    // The lines are joined with CRLF breaks. The trailing break adds no extra line when read back,
    // and the empty line is kept.
    for (const AnsiString& line : lines)
        text += line + "\r\n";
    ASSERT_GT(text.size(), 4000u);
    // The whole text is one nvarchar(max) value; the old catalog gives it in pieces of 4,000,
    // in no promised order, and as varchar only what Latin-1 can hold.
    driver->OnContaining("sys.sql_modules")
        .Returns({TScriptedConnection::Column("text", ftMemo)}, {{text}})
        .Times(1);
    // The old catalog's answer: pieces out of order and with characters lost. Source read from it
    // would not match.
    driver->OnContaining("syscomments")
        .Returns({Text("text", 4000), Int("colid"), Int("number")},
                 {{"  SELECT N'?????? 199 ??\?' AS ?????;", "2", "0"},
                  {"CREATE PROCEDURE [?????] AS", "1", "0"}});

    TStrings source{"old"};
    sql->GetSource(&source, "отчёт", okProcedure);
    EXPECT_EQ(source.Lines(), lines);
    // The name, not plain, is bound in brackets.
    EXPECT_EQ(LastParam(0), "[отчёт]");

    // A module answer with no rows empties the list rather than leaving the earlier source.
    driver->OnContaining("sys.sql_modules").Returns({TScriptedConnection::Column("text", ftMemo)});
    sql->GetSource(&source, "gone", okProcedure);
    EXPECT_TRUE(source.IsEmpty());
}

TEST_F(TMsSQLTest, CreateBecomesAlterOnlyOutsideCommentsAndLiterals)
{
    struct Case {
        const char* source;
        const char* compiled;
    };
    // Only the first CREATE standing as a whole word outside comments, string literals, bracketed
    // names and double-quoted names becomes ALTER, whatever its case, and the whitespace after it
    // is kept. Block comments nest, CREATE OR ALTER stays as it is, and a doubled quote does not
    // end a literal.
    const Case cases[] = {
        {"create procedure p as select 1", "ALTER procedure p as select 1"},
        {"/* create a thing */\nCREATE PROCEDURE p AS SELECT 1",
         "/* create a thing */\nALTER PROCEDURE p AS SELECT 1"},
        {"-- create table\nCREATE\tPROC p AS SELECT 1",
         "-- create table\nALTER\tPROC p AS SELECT 1"},
        {"/* a /* create */ create */ create\nproc p as select 1",
         "/* a /* create */ create */ ALTER\nproc p as select 1"},
        {"SELECT 'create ', [create ], \"create\" FROM t; create view v as select 1",
         "SELECT 'create ', [create ], \"create\" FROM t; ALTER view v as select 1"},
        {"CREATE OR ALTER PROCEDURE p AS SELECT 1", "CREATE OR ALTER PROCEDURE p AS SELECT 1"},
        {"recreate_all", "recreate_all"},
        {"SELECT 'it''s create ' AS x", "SELECT 'it''s create ' AS x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMsSourceText::CreateAsAlter(c.source), c.compiled) << c.source;
}

TEST_F(TMsSQLTest, CompileAltersAnExistingProgramAndLetsErrorsThrough)
{
    // A commented "create" comes before the real one, so only the second may turn into ALTER.
    const AnsiString source = "/* create here */\ncreate procedure p as select 1";
    // The existence lookup finds an id once; Times(1) leaves the empty answer below for the second
    // compile.
    driver->OnContaining("SELECT m.object_id AS id")
        .Returns({Int("id")}, {{"1093578934"}})
        .Times(1);
    driver->OnContaining("procedure p").Affects(0);
    TStrings messages;
    // -7 marks the untouched values: a successful compile leaves column and line as they were.
    int column = -7, line = -7;
    sql->Compile("p", okProcedure, source, &messages, &column, &line);
    EXPECT_EQ(Last().Sql, "/* create here */\nALTER procedure p as select 1");
    EXPECT_EQ(messages.Lines(), (std::vector<AnsiString>{"Compile ok"}));
    EXPECT_EQ(std::pair(column, line), std::pair(-7, -7));

    // With no id the program is new, and its source is sent unchanged.
    driver->OnContaining("SELECT m.object_id AS id").Returns({Int("id")});
    messages.Clear();
    sql->Compile("p", okProcedure, source, &messages, &column, &line);
    EXPECT_EQ(Last().Sql, source);

    // A failing statement throws EDatabaseError out of Compile and adds no message.
    driver->OnContaining("procedure q").Fails("Incorrect syntax near 'as'.", "42000", 2);
    messages.Clear();
    EXPECT_THROW(sql->Compile("q", okProcedure, "create procedure q as", &messages, &column, &line),
                 EDatabaseError);
    EXPECT_TRUE(messages.IsEmpty());
}

TEST_F(TMsSQLTest, DropsAndRenamesQuoteNamesThatAreNotPlain)
{
    driver->OnContaining("DROP").Affects(0);
    sql->DropProgram("p", okProcedure);
    // The drop runs only when OBJECT_ID finds the program, and the kind is written in lowercase.
    EXPECT_EQ(Last().Sql, "IF OBJECT_ID(N'p') IS NOT NULL\nBEGIN\n\tDROP procedure p\nEND");
    // "it's]" is bracketed with its bracket doubled; inside the N'' literal its quote is doubled
    // too.
    sql->DropProgram("it's]", okFunction);
    EXPECT_EQ(Last().Sql,
              "IF OBJECT_ID(N'[it''s]]]') IS NOT NULL\nBEGIN\n\tDROP function [it's]]]\nEND");

    // The existence check binds the table and the index name; the DROP brackets the name holding a
    // space.
    sql->DropIndex("ix a", "dbo.orders");
    EXPECT_TRUE(Last().Sql.ends_with("DROP INDEX [ix a] ON dbo.orders")) << Last().Sql;
    EXPECT_TRUE(Has(Last().Sql, "OBJECT_ID(?) AND name = ?"));
    EXPECT_EQ(LastParam(0), "dbo.orders");
    EXPECT_EQ(LastParam(1), "ix a");

    // The old name is quoted as a name inside the literal. The new name is not bracketed, only its
    // quote doubled. Column and index renames add their kind word, a plain object rename none.
    EXPECT_EQ(sql->RenameTableSQL("dbo.old one", "new"), "sp_rename N'dbo.[old one]', N'new'");
    EXPECT_EQ(sql->RenameColumnSQL("t", "a", "b"), "sp_rename N't.a', N'b', 'COLUMN'");
    EXPECT_EQ(sql->RenameIndexSQL("dbo.t", "ix]1", "it's"),
              "sp_rename N'dbo.t.[ix]]1]', N'it''s', 'INDEX'");
    EXPECT_EQ(sql->RenameObjectSQL("t", "c", "d"), "sp_rename N't.c', N'd'");
}
