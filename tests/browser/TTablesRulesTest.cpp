/*
 * Checks the tables window's rules: the select that fills the data grid per server and driver,
 * which detail tabs a row kind shows, which Info column holds the name, and how the constraints
 * grid is read into texts and into key pictures on the columns grid. SetKeyImages reads the
 * constraints grid's type and column cells and sets one image per column row, recomputed on each
 * call.
 */
#include "browser/TTablesRules.h"

#include <gtest/gtest.h>

#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"

namespace
{

class TPlainDialect : public ISQL
{
  public:
    TPlainDialect() : ISQL(nullptr) {}
};

} // namespace

// PostgreSQL with the flag set splits schema and table at the dot and quotes each part; MySQL
// quotes the whole name as one identifier, so its text stays a name.
TEST(TTablesRules, DataGridSelectQuotesTheTableForEveryServer)
{
    TPlainDialect sql;
    const std::vector<TGridColumn> columns = {
        {"id", "INTEGER"}, {"Mixed Col", "VARCHAR(10)"}, {"arr", "INTEGER[1:3]"}};
    EXPECT_EQ(TTablesRules::DataGridSelect(sql, stype::PostgreSQL, ctype::PostgreSQL,
                                           "my schema.odd table", true, columns, ""),
              "SELECT * from \"my schema\".\"odd table\"");
    EXPECT_EQ(TTablesRules::DataGridSelect(sql, stype::MySQL, ctype::MySQL, "t; drop table x",
                                           false, columns, ""),
              "SELECT * from \"t; drop table x\"");
    // Firebird lists the columns and leaves out the array column "arr".
    EXPECT_EQ(TTablesRules::DataGridSelect(sql, stype::Firebird, ctype::Firebird, "T", false,
                                           columns, ""),
              "select id, \"Mixed Col\" from T");
    EXPECT_EQ(
        TTablesRules::DataGridSelect(sql, stype::MSSQL, ctype::MSSQL, "dbo.T", true, columns, ""),
        "select * from dbo.T");
    // Over ODBC to SQL Server, sysname is cast to varchar(128), or to the length it gives, and
    // keeps its name as an alias.
    EXPECT_EQ(TTablesRules::DataGridSelect(sql, stype::MSSQL, ctype::ODBC, "T", false,
                                           {{"id", "int"}, {"n", "sysname"}, {"m", "sysname(30)"}},
                                           ""),
              "select  id, cast(n as varchar(128)) n, cast(m as varchar(30)) m from T");
}

TEST(TTablesRules, TabsByServerAndRowKind)
{
    // A MySQL table shows columns, indexes and info only.
    TDetailTabs mysql = TTablesRules::TabsFor(stype::MySQL, tkTable);
    EXPECT_TRUE(mysql.Columns && mysql.Indexes && mysql.Info);
    EXPECT_FALSE(mysql.Constraints || mysql.References || mysql.Others || mysql.Statistics);
    TDetailTabs pgSequence = TTablesRules::TabsFor(stype::PostgreSQL, tkSequence);
    EXPECT_EQ(pgSequence, (TDetailTabs{false, false, false, false, false, true, true}));
    EXPECT_TRUE(TTablesRules::TabsFor(stype::PostgreSQL, tkTable).Statistics);
    // A view has no statistics to show.
    EXPECT_EQ(TTablesRules::TabsFor(stype::PostgreSQL, tkView),
              (TDetailTabs{true, true, true, false, false, false, true}));
    TDetailTabs oracle = TTablesRules::TabsFor(stype::Oracle, tkTable);
    EXPECT_EQ(oracle, (TDetailTabs{true, true, true, true, true, false, true}));
    EXPECT_EQ(TTablesRules::TabsFor(stype::Oracle, tkSequence),
              (TDetailTabs{false, false, false, false, false, false, true}));
    EXPECT_TRUE(TTablesRules::TabsFor(stype::DB2, tkTable).References);
    // DB2's Info grid is filled for the name without its schema; SQL Server's for owner.name.
    EXPECT_EQ(TTablesRules::InfoNameColumn(stype::DB2), 1);
    EXPECT_EQ(TTablesRules::InfoNameColumn(stype::MSSQL), 1);
    // Oracle reads the name from column 1 as DB2 and SQL Server do; PostgreSQL reads it from
    // column 0.
    EXPECT_EQ(TTablesRules::InfoNameColumn(stype::Oracle), 1);
    EXPECT_EQ(TTablesRules::InfoNameColumn(stype::PostgreSQL), 0);
    // Row kind 2 is a sequence on Firebird but not on MySQL.
    EXPECT_FALSE(TTablesRules::IsSequenceRow(stype::MySQL, 2));
    EXPECT_TRUE(TTablesRules::IsSequenceRow(stype::Firebird, 2));
}

TEST(TTablesRules, ConstraintTextsImagesAndKeyImages)
{
    // The grid shows 3 columns but holds 11, and the rules read cells past the shown ones.
    TVirtualGrid constraints;
    constraints.SetColCount(3);
    constraints.SetTotalColCount(11);
    // Cells written: name 0, check 4, referenced table 5, referenced columns 6, own columns 8,
    // kind letter 9.
    const auto add = [&](int row, const char* name, const char* check, const char* refTable,
                         const char* refColumns, const char* columns, const char* type) {
        constraints.SetCells(0, row, name);
        constraints.SetCells(4, row, check);
        constraints.SetCells(5, row, refTable);
        constraints.SetCells(6, row, refColumns);
        constraints.SetCells(8, row, columns);
        constraints.SetCells(9, row, type);
    };
    add(0, "PK", "", "", "", "A,B", "P");
    add(1, "FK1", "", "P", "X", "B", "R");
    add(2, "FK2", "", "Q", "Y", "c", "R");
    add(3, "FK3", "", "R", "Z", "C", "R");
    add(4, "CK", "A > 0", "", "", "A", "C");
    add(5, "UQ", "", "", "", "D", "U");

    // A key gives its columns, a foreign key "(columns) -> table(referenced columns)" and a check
    // its condition.
    EXPECT_EQ(TTablesRules::ConstraintColumnText(constraints, 0), "A,B");
    EXPECT_EQ(TTablesRules::ConstraintColumnText(constraints, 1), "(B) -> P(X)");
    EXPECT_EQ(TTablesRules::ConstraintColumnText(constraints, 4), "A > 0");
    // P 1, R 2, C 4, U 5; a letter outside these gives -1.
    const int images[] = {1, 2, 2, 2, 4, 5};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(TTablesRules::ConstraintImage(constraints.GetCells(9, row)), images[row]);
    EXPECT_EQ(TTablesRules::ConstraintImage("X"), -1);

    TVirtualGrid columns;
    columns.SetColCount(1);
    // Each name is added at GetRowCount, one new row per name.
    for (const char* name : {"A", "B", "C", "D"})
        columns.SetCells(0, columns.GetRowCount(), name);
    TTablesRules::SetKeyImages(constraints, columns);
    // A: primary; B: primary and foreign; C: two foreign keys; D: unique only.
    EXPECT_EQ(columns.GetImage(0), 1);
    EXPECT_EQ(columns.GetImage(1), 3);
    EXPECT_EQ(columns.GetImage(2), 3);
    EXPECT_EQ(columns.GetImage(3), 0);

    // Keys read again after a change give each column its picture afresh: the same keys keep
    // the pictures, a key gone takes its share away.
    TTablesRules::SetKeyImages(constraints, columns);
    EXPECT_EQ(columns.GetImage(0), 1);
    EXPECT_EQ(columns.GetImage(1), 3);
    // FK1 turned into a unique key: B loses its foreign share and shows 1, C keeps its 3.
    constraints.SetCells(9, 1, "U");
    TTablesRules::SetKeyImages(constraints, columns);
    EXPECT_EQ(columns.GetImage(1), 1);
    EXPECT_EQ(columns.GetImage(2), 3);
}
