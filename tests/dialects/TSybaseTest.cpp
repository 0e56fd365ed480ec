// The SQL Anywhere dialect on the scripted driver: what it sends (statements and bound values)
// and what it builds from answers shaped like the SYS tables' rows.
#include "dialects/TSybase.h"

#include <gtest/gtest.h>

#include "DialectTestSupport.h"
#include "core/access/AccessFactories.h"
#include "core/access/TDatabaseManager.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStrings.h"
#include "dialects/DialectFactory.h"
#include "support/TScriptedConnection.h"

using DialectTest::FillFailure;
using DialectTest::Rows;

namespace
{

// Every scripted answer column is a string of size 128, and the values are given as texts.
TColumnInfo Text(const char* name)
{
    return TScriptedConnection::Column(name, ftString, 128);
}

std::vector<TColumnInfo> Texts(std::initializer_list<const char*> names)
{
    std::vector<TColumnInfo> columns;
    for (const char* name : names)
        columns.push_back(Text(name));
    return columns;
}

class TSybaseTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        TDatabaseManager::ReleaseInstance();
        // The factory is cleared so that adding the entry builds no dialect. CreateDialect then
        // runs only after the user and version answers below are scripted, because construction
        // sends those two queries.
        TDatabaseManager::SetDialectFactory(nullptr);
        entry = DialectTest::AddScriptedEntry(ctype::Sybase, stype::Sybase, &driver);
        // The apostrophe in the user name tests how each statement carries the user: doubled in a
        // literal, or bound as a value.
        driver->On("select user as usr").Returns({Text("usr")}, {{"O'Neil"}});
        driver->On("SELECT property('ProductName') || @@version as ver")
            .Returns({Text("ver")}, {{"SQL Anywhere17.0.10.5963"}});
        CreateDialect(entry);
        sql = entry->SQL.get();
        grid.SetColCount(10);
        grid.SetCheckSupport(true);
        // The construction queries are cleared so that Last() and LastValues() see only the
        // statements the test sends.
        driver->Statements.clear();
    }
    void TearDown() override { TDatabaseManager::ReleaseInstance(); }

    const TScriptedStatement& Last() const { return driver->Statements.back(); }
    // Returns the text of each bound parameter of the latest statement, in binding order.
    std::vector<AnsiString> LastValues() const
    {
        std::vector<AnsiString> values;
        for (const TValue& value : Last().Params)
            values.push_back(value.Text);
        return values;
    }

    TScriptedConnection* driver = nullptr;
    TManagedConnection* entry = nullptr;
    ISQL* sql = nullptr;
    TVirtualGridModel grid;
};

} // namespace

TEST_F(TSybaseTest, ConstructionReadsUserAndVersionAsTheServerWritesThem)
{
    EXPECT_EQ(sql->CurrentUser, "O'Neil");
    EXPECT_EQ(sql->Version, "SQL Anywhere17.0.10.5963");
    EXPECT_EQ(sql->GetSequencesSQL(false, "0"), "");
    // The first 19 characters are "char\n" (5), "nchar\n" (6) and "varchar\n" (8).
    EXPECT_EQ(sql->GetDataTypes().substr(0, 19), "char\nnchar\nvarchar\n");
    EXPECT_TRUE(sql->GetDataTypes().ends_with("\nbit\ntimestamp\n"));
}

TEST_F(TSybaseTest, ListingsFilterOnTheCurrentUserUnlessSystemObjectsAreAsked)
{
    for (bool views : {false, true}) {
        // Tables and views are checked alike. The own-objects listing embeds the user as the
        // literal 'O''Neil', while the system listing has no creator filter.
        const AnsiString own = views ? sql->GetViewsSQL(false, "x") : sql->GetTablesSQL(false, "x");
        const AnsiString all = views ? sql->GetViewsSQL(true, "x") : sql->GetTablesSQL(true, "x");
        EXPECT_NE(own.find(views ? "TABLE_TYPE = 'VIEW'" : "TABLE_TYPE IN ('BASE','GBL TEMP')"),
                  AnsiString::npos);
        EXPECT_NE(own.find("AND user_name(CREATOR) = 'O''Neil' ORDER BY TABLE_NAME"),
                  AnsiString::npos)
            << own;
        EXPECT_EQ(all.find("user_name(CREATOR) ="), AnsiString::npos) << all;
        EXPECT_TRUE(all.ends_with(" ORDER BY TABLE_NAME"));
    }
    driver->OnContaining("FROM SYS.SYSTABLE")
        .Returns(Texts({"sName", "sOwner"}), {{"Orders", "O'Neil"}, {"Items", "O'Neil"}});
    // Each row shows the table name and then owner.name built from the two answer columns.
    sql->FillTables(&grid, false, "db");
    EXPECT_EQ(Rows(grid, 2),
              (std::vector<AnsiString>{"Orders|O'Neil.Orders", "Items|O'Neil.Items"}));
}

TEST_F(TSybaseTest, ColumnsJoinTheUserTypesOuterlyAndShowWidthScaleAndNullability)
{
    driver->OnContaining("FROM SYS.SYSCOLUMN C")
        .Returns(Texts({"COLUMN_NAME", "DEFAULT", "NULLS", "DOMAIN_NAME", "WIDTH", "SCALE"}),
                 {{"id", "autoincrement", "N", "integer", "4", "0"},
                  {"name", std::nullopt, "Y", "varchar", "40", std::nullopt},
                  {"price", " 0 ", "Y", "numeric", "10", "2"},
                  {"notes", std::nullopt, "Y", "long varchar", "32767", ""}});
    sql->FillColumns(&grid, "it's");
    // The user types are joined with LEFT OUTER JOIN syntax, and the =* form never appears.
    EXPECT_NE(Last().Sql.find("LEFT OUTER JOIN SYS.SYSUSERTYPE U ON U.TYPE_ID = C.USER_TYPE"),
              AnsiString::npos);
    EXPECT_EQ(Last().Sql.find("=*"), AnsiString::npos);
    EXPECT_NE(Last().Sql.find("WHERE T.TABLE_NAME = ?"), AnsiString::npos);
    EXPECT_EQ(LastValues(), std::vector<AnsiString>{"it's"});
    // The scale is shown whenever it is present and non-empty, even when it is "0": id gives (4,0)
    // and price gives (10,2). A null or empty scale gives width only, as name (40) and notes
    // (32767) show. The default " 0 " is trimmed to "0", and a null default stays empty.
    EXPECT_EQ(Rows(grid, 4), (std::vector<AnsiString>{
                                 "id|integer (4,0)|N|autoincrement", "name|varchar (40)|Y|",
                                 "price|numeric (10,2)|Y|0", "notes|long varchar (32767)|Y|"}));
    // Row 0 is checked because its NULLS value is N; row 1 has Y and is not checked.
    EXPECT_TRUE(grid.GetChecked(0));
    EXPECT_FALSE(grid.GetChecked(1));

    TStrings insert, items{"old"};
    sql->FillColumnNames(&insert, &items, "it's");
    EXPECT_EQ(insert.Count(), 4);
    // Colours follow the type name: integer shows in navy, while varchar and long varchar show in
    // green.
    EXPECT_EQ(items[0], "id\\column{}\\color{clNavy}integer (4,0)");
    EXPECT_EQ(items[1], "name\\column{}\\color{clGreen}varchar (40)");
    EXPECT_EQ(items[3], "notes\\column{}\\color{clGreen}long varchar (32767)");
    // The statement handed out as text carries the name as a literal.
    EXPECT_NE(sql->GetColumnsSQL("it's").find("WHERE T.TABLE_NAME = 'it''s'"), AnsiString::npos);
}

TEST_F(TSybaseTest, IndexRowsOfOneIndexMergeIntoOneGridRow)
{
    // Rows come sorted by index name and column sequence, so the rows of one index arrive next to
    // each other.
    driver->OnContaining("FROM SYS.SYSINDEX I, SYS.SYSIXCOL IC")
        .Returns(Texts({"INDEX_NAME", "COLUMN_NAME", "UNIQUE", "INDEX_TYPE"}),
                 {{"ix", "a", "U", "SA"}, {"ix", "b", "N", "SA"}, {"pk", "id", "Y", "PK"}});
    sql->FillIndexes(&grid, "T");
    EXPECT_NE(Last().Sql.find("ORDER BY I.INDEX_NAME, IC.SEQUENCE"), AnsiString::npos);
    EXPECT_EQ(LastValues(), std::vector<AnsiString>{"T"});
    EXPECT_EQ(grid.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Unique");
    // The two ix rows merge into one grid row: the columns are joined as "a,b", and type and
    // uniqueness come from the first row, so U is kept and N is dropped.
    EXPECT_EQ(Rows(grid, 4), (std::vector<AnsiString>{"ix|a,b|SA|U", "pk|id|PK|Y"}));

    driver->On("SELECT INDEX_NAME, INDEX_ID, REMARKS FROM SYS.SYSINDEX ORDER BY INDEX_NAME")
        .Returns(Texts({"INDEX_NAME"}), {{"ix "}, {"pk"}});
    sql->FillAllIndexes(&grid);
    // The trailing space in "ix " is trimmed, and each row shows Y in the second column.
    EXPECT_EQ(Rows(grid, 2), (std::vector<AnsiString>{"ix|Y", "pk|Y"}));
}

TEST_F(TSybaseTest, IndexPropertiesSkipRepeatedColumnsAndListTheKeyColumns)
{
    driver->OnContaining("WHERE I.INDEX_NAME = ?")
        .Returns(Texts({"TABLE_ID", "X1", "Q", "TABLE_ID_1", "COLUMN_NAME", "TABLE_NAME"}),
                 {{"7", "x", "q", "7", "a", "T"}, {"7", "x", "q", "7", "b", "T"}});
    sql->ShowIndexProperties(&grid, "ix");
    EXPECT_EQ(LastValues(), std::vector<AnsiString>{"ix"});
    // Values come from the first row, except COLUMN_NAME, which collects "a,b" across the rows.
    // TABLE_ID_1 gets no row of its own.
    EXPECT_EQ(Rows(grid, 2), (std::vector<AnsiString>{"TABLE_ID|7", "X1|x", "Q|q",
                                                      "COLUMN_NAME|a,b", "TABLE_NAME|T"}));
}

TEST_F(TSybaseTest, ProgramsOfTheCurrentUserWithTheirKinds)
{
    const std::vector<TColumnInfo> columns = Texts({"name", "TYPE"});
    driver->OnContaining("SYS.SYSPROCEDURE")
        .Returns(columns, {{"p1 ", "PROC"}, {"t1", "TRIGGER"}, {"x", "OTHER"}});
    driver->OnContaining("SYS.SYSTRIGGER").Returns(columns, {{"t1", "TRIGGER"}});

    TStrings insert, items;
    sql->FillProgramNames(&insert, &items);
    EXPECT_EQ(Last().Sql.find("O'Neil"), AnsiString::npos) << "the user goes as a value";
    // The user is bound once for each side of the union, which is why two identical values appear.
    EXPECT_EQ(LastValues(), (std::vector<AnsiString>{"O'Neil", "O'Neil"}));
    EXPECT_EQ(insert[0], "p1");
    // The image index depends on the kind: PROC gives 1, TRIGGER gives 4, and any other kind gives
    // 10. The name "p1 " is trimmed.
    EXPECT_EQ(items[0], "\\image{1}\\column{}p1\\column{}PROC");
    EXPECT_EQ(items[1], "\\image{4}\\column{}t1\\column{}TRIGGER");
    EXPECT_EQ(items[2], "\\image{10}\\column{}x\\column{}OTHER");
    EXPECT_TRUE(sql->GetProgramsSQL().ends_with(" ORDER BY 1"));
    EXPECT_NE(sql->GetProgramsSQL().find(" union "), AnsiString::npos);

    // Sorting ends the statement with order by 2 and otherwise with order by 1. Asking for both
    // kinds joins them with union, and SYS.SYSTRIGGER appears only when triggers are asked for.
    struct Case {
        bool sort, procedures, triggers;
        const char* ending;
        bool unionPart;
    };
    for (const Case& c : {Case{true, true, true, " order by 2", true},
                          Case{false, true, false, " order by 1", false},
                          Case{false, false, true, " order by 1", false}}) {
        sql->FillPrograms(&grid, c.sort, true, c.procedures, c.triggers, true, true);
        EXPECT_TRUE(Last().Sql.ends_with(c.ending)) << Last().Sql;
        EXPECT_EQ(Last().Sql.find(" union ") != AnsiString::npos, c.unionPart);
        EXPECT_EQ(Last().Sql.find("SYS.SYSTRIGGER") != AnsiString::npos, c.triggers);
    }
    // The grid holds the one row of the last fill, which asked for triggers only, and that row
    // carries the trigger image 4.
    EXPECT_EQ(Rows(grid, 2), (std::vector<AnsiString>{"t1|Y"}));
    EXPECT_EQ(grid.GetImage(0), 4);

    const size_t sent = driver->Statements.size();
    // With neither procedures nor triggers asked for, no statement is sent and the grid is emptied
    // to zero rows.
    sql->FillPrograms(&grid, false, true, false, false, true, true);
    EXPECT_EQ(driver->Statements.size(), sent);
    EXPECT_EQ(grid.GetRowCount(), 0);
}

TEST_F(TSybaseTest, SourceSplitsAtLineFeedsAndPropertiesComeFromTheTableRow)
{
    driver->OnContaining("SELECT PROC_DEFN")
        .Returns(Texts({"PROC_DEFN"}), {{"create procedure p()\r\nbegin\nend\n"}});
    TStrings lines{"old"};
    sql->GetSource(&lines, "p", okTrigger);
    EXPECT_EQ(LastValues(), std::vector<AnsiString>{"p"});
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines[0], "create procedure p()\r");
    EXPECT_EQ(lines[2], "end");

    driver->OnContaining("SELECT * FROM SYS.SYSTABLE")
        .Returns(Texts({"TABLE_ID", "TABLE_NAME"}), {{"5", " v "}});
    // Here the name goes into the statement as a literal with its quote doubled, not as a bound
    // value. Its value " v " is shown as " v": the trailing space is dropped and the leading one
    // is kept.
    sql->ShowViewProperties(&grid, "v'1");
    EXPECT_EQ(Last().Sql, "SELECT * FROM SYS.SYSTABLE WHERE TABLE_NAME = 'v''1'");
    EXPECT_EQ(Rows(grid, 2), (std::vector<AnsiString>{"TABLE_ID|5", "TABLE_NAME| v"}));

    driver->On("SELECT USER_ID,USER_NAME FROM SYS.SYSUSERPERMS").Returns(Texts({"USER_NAME"}));
    auto users = NewQuery(entry, false);
    // OpenUsers sends its fixed statement through the query it is given.
    sql->OpenUsers(users);
    EXPECT_EQ(Last().Sql, "SELECT USER_ID,USER_NAME FROM SYS.SYSUSERPERMS");
}

TEST_F(TSybaseTest, AFailingFillReachesTheWindowWithTheServersMessage)
{
    driver->OnContaining("SYS.SYSINDEX").Fails("Table 'SYSINDEX' not found");
    // FillFailure returns the message the window would show, and that message contains the
    // server's own text.
    EXPECT_NE(FillFailure([&] { sql->FillAllIndexes(&grid); }).find("SYSINDEX' not found"),
              AnsiString::npos);
    EXPECT_EQ(grid.GetRowCount(), 0);
}

TEST_F(TSybaseTest, NamesItComposesAreQuotedWhereNotPlain)
{
    // Only the part that is not plain is quoted: "dba" stays bare and "Order Lines" is wrapped in
    // double quotes.
    EXPECT_EQ(sql->QuoteName("dba.Order Lines"), "dba.\"Order Lines\"");
    sql->DropTableObject("my \"t\"", tkTable);
    EXPECT_EQ(Last().Sql, "drop table \"my \"\"t\"\"\"");
}
