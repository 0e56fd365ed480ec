/*
 * Checks the scripts built for a table: select, insert, update, delete and create, on several
 * servers, through a dialect that quotes names as the base ISQL does. Names that need it are
 * double-quoted, bind names are made from column names, and update and delete find their row by
 * the primary key or, without one, by every column. The create script leaves out what the server
 * made on its own: a NOT NULL check already on the column, the key's own index and system-named
 * constraints and indexes. The last test checks which table actions are enabled for a selection
 * and a server.
 */
#include "browser/TTableScripts.h"

#include <gtest/gtest.h>

#include "browser/TTablesActionRules.h"
#include "dialects/ISQL.h"

namespace
{

// A dialect that quotes as the base one does and reaches no server.
class TPlainDialect : public ISQL
{
  public:
    TPlainDialect() : ISQL(nullptr) {}
};

// A table with a blank and a quote in its name and a two-column primary key.
TScriptTable OddTable()
{
    // Columns are name, type, default and not-null flag; constraints are name, kind letter,
    // columns, check text, referenced table, referenced columns and delete rule; indexes are name,
    // columns and a uniqueness text.
    TScriptTable table;
    table.Name = "o'dd t";
    table.Columns = {{"id", "INTEGER", "", true}, {"my col", "VARCHAR(20)", "'x'", false}};
    table.Constraints = {{"pk", "P", "id,my col", "", "", "", ""},
                         {"nn", "C", "", "\"id\" is not null", "", "", ""},
                         {"ck", "C", "", "id > 0", "", "", ""},
                         {"fk", "R", "id", "", "parent", "id", "CASCADE"}};
    table.Indexes = {{"pk", "id,my col", "Y"}, {"ix", "my col", "unique"}, {"ix2", "id", "N"}};
    return table;
}

} // namespace

TEST(TTableScripts, ScriptsQuoteNamesAndFindTheirRowByTheKey)
{
    TPlainDialect sql;
    const TScriptTable table = OddTable();
    // "id" stays bare; a blank or a quote in a name makes it double-quoted, with the single quote
    // left as it is.
    const TTableScripts scripts(sql, stype::PostgreSQL, table);
    EXPECT_EQ(scripts.Select(), "select id, \"my col\"\nfrom \"o'dd t\"");
    // A blank in a column name becomes an underscore in its bind name: "my col" gives :my_col.
    EXPECT_EQ(scripts.Insert(), "insert into \"o'dd t\" (id, \"my col\")\nvalues (:id, :my_col);");
    // Both key columns are set and both find the row.
    EXPECT_EQ(scripts.Update(), "update \"o'dd t\" set\n  id = :id,\n  \"my col\" = :my_col\n"
                                "where id = :id\n  and \"my col\" = :my_col;");
    EXPECT_EQ(scripts.Delete(),
              "delete from \"o'dd t\"\nwhere id = :id\n  and \"my col\" = :my_col;");
    // The NOT NULL check and the key's own index are left out; the unique index stays unique.
    EXPECT_EQ(scripts.Create(),
              "create table \"o'dd t\"\n(\n id INTEGER not null,\n \"my col\" VARCHAR(20) "
              "default 'x'\n);"
              "\nalter table \"o'dd t\"\n  add constraint pk primary key (id, \"my col\");"
              "\nalter table \"o'dd t\"\n  add constraint ck\n  check (id > 0);"
              "\nalter table \"o'dd t\"\n  add constraint fk foreign key (id)\n  references "
              "parent (id)\n  on delete cascade;"
              "\ncreate unique index ix on \"o'dd t\" (\"my col\");"
              "\ncreate index ix2 on \"o'dd t\" (id);");
}

// On MySQL a character default is put in quotes with its own quote doubled, "it's" giving 'it''s',
// while the int default stays bare.
TEST(TTableScripts, MySQLsCharacterDefaultsBecomeLiterals)
{
    TPlainDialect sql;
    TScriptTable table;
    table.Name = "t";
    table.Columns = {{"a", "varchar(5)", "it's", false}, {"b", "int(11)", "5", false}};
    EXPECT_EQ(TTableScripts(sql, stype::MySQL, table).Create(),
              "create table t\n(\n a varchar(5) default 'it''s',\n b int(11) default 5\n);");
    // A key named PRIMARY is written without a name.
    table.Constraints = {{"PRIMARY", "P", "b", "", "", "", ""}};
    const AnsiString create = TTableScripts(sql, stype::MySQL, table).Create();
    EXPECT_TRUE(create.ends_with(");\nalter table t\n  add primary key (b);")) << create;
}

// Constraints named INTEG_ and indexes named RDB$ are left out, so the unnamed primary key is
// added without a name; the user's unique key keeps its name and its columns are separated by ",
// ".
TEST(TTableScripts, FirebirdsOwnNamesOfUnnamedKeysAndTheirIndexesAreLeftOut)
{
    TPlainDialect sql;
    TScriptTable table;
    table.Name = "T";
    table.Columns = {{"ID", "INTEGER", "", true}, {"P", "INTEGER", "", false}};
    table.Constraints = {{"INTEG_2", "P", "ID", "", "", "", ""},
                         {"INTEG_7", "R", "P", "", "U", "ID", ""},
                         {"T_UQ", "U", "ID,P", "", "", "", ""}};
    table.Indexes = {
        {"RDB$PRIMARY1", "ID", "UNIQUE"}, {"RDB$FOREIGN3", "P", ""}, {"T_P_IX", "P", ""}};
    const AnsiString create = TTableScripts(sql, stype::Firebird, table).Create();
    EXPECT_EQ(create.find("RDB$"), AnsiString::npos) << create;
    EXPECT_EQ(create.find("INTEG_"), AnsiString::npos) << create;
    EXPECT_NE(create.find("\n  add primary key (ID);"), AnsiString::npos) << create;
    EXPECT_NE(create.find("\n  add constraint T_UQ unique (ID, P);"), AnsiString::npos) << create;
    EXPECT_TRUE(create.ends_with("\ncreate index T_P_IX on T (P);")) << create;
}

// A SYS_C name is dropped as well, and Oracle's key ends with "using index".
TEST(TTableScripts, OraclesOwnNamesOfUnnamedConstraintsAreLeftOut)
{
    TPlainDialect sql;
    TScriptTable table;
    table.Name = "T";
    table.Columns = {{"ID", "NUMBER", "", true}};
    table.Constraints = {{"SYS_C0012", "P", "ID", "", "", "", ""}};
    const AnsiString create = TTableScripts(sql, stype::Oracle, table).Create();
    EXPECT_TRUE(create.ends_with("\n  add primary key (ID)\n  using index;")) << create;
}

// A column name starting with a digit is quoted, and its bind name gets a "p" in front: "1b" gives
// :p1b.
TEST(TTableScripts, WithoutAKeyTheRowIsFoundByEveryColumn)
{
    TPlainDialect sql;
    TScriptTable table;
    table.Name = "t";
    table.Columns = {{"a", "INT", "", false}, {"1b", "INT", "", false}};
    EXPECT_EQ(TTableScripts(sql, stype::Oracle, table).Update(),
              "update t set\n  a = :a,\n  \"1b\" = :p1b\nwhere a = :a\n  and \"1b\" = :p1b;");
}

// Dropping a column needs the columns listed and renaming also needs CanRenameColumn; the
// selection named sequence disables both the select script and dropping a column.
TEST(TTablesActionRules, EnableByTheSelectionAndTheServer)
{
    TTablesSelection none;
    TTablesSelection table{stype::PostgreSQL, 0, false, true};
    TTablesSelection sequence{stype::PostgreSQL, 2, true, true};
    EXPECT_TRUE(TTablesActionRules::SelectScriptEnabled(none));
    EXPECT_FALSE(TTablesActionRules::SelectScriptEnabled(sequence));
    EXPECT_FALSE(TTablesActionRules::DropColumnEnabled(table));
    table.ColumnsListed = true;
    EXPECT_TRUE(TTablesActionRules::DropColumnEnabled(table));
    EXPECT_TRUE(TTablesActionRules::RenameColumnEnabled(table));
    table.CanRenameColumn = false;
    EXPECT_FALSE(TTablesActionRules::RenameColumnEnabled(table));
    EXPECT_FALSE(TTablesActionRules::DropColumnEnabled(sequence));
    EXPECT_TRUE(TTablesActionRules::ShowsVacuum(stype::PostgreSQL));
    EXPECT_FALSE(TTablesActionRules::ShowsVacuum(stype::MySQL));
    EXPECT_TRUE(TTablesActionRules::ShowsRecompile(stype::MSSQL));
    EXPECT_TRUE(TTablesActionRules::ShowsOracleActions(stype::Oracle));
}
