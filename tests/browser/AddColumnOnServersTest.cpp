// The column dialog's two statements on the real servers: the column is added under the name
// the server stores for what was typed, and the comment statement finds it by that name.
#include <gtest/gtest.h>

#include "TablesServerFixture.h"
#include "browser/TAddColumnStatement.h"
#include "childwin/TStatusBar.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "dialects/ISQL.h"

namespace
{

class AddColumnOnServersTest : public TablesServerFixture
{
  protected:
    // Makes an SQL string literal by doubling each single quote: it's becomes 'it''s'.
    static AnsiString Literal(const AnsiString& text)
    {
        AnsiString quoted = "'";
        for (char c : text)
            quoted += c == '\'' ? AnsiString("''") : AnsiString(1, c);
        return quoted + "'";
    }

    // The comment of the column of t_parent as the server's catalog holds it, read by hand;
    // "(no column)" when there is no column of that name.
    AnsiString ColumnComment(const AnsiString& column)
    {
        // The column name enters the catalog query as a string literal, not as an identifier, so
        // names holding quotes, blanks or semicolons are compared as plain text.
        const AnsiString c = Literal(column);
        // One catalog query per server: PostgreSQL joins pg_description to the column, MySQL uses
        // information_schema, and anything else reads Firebird's rdb$relation_fields, where the
        // table is matched as T_PARENT.
        const AnsiString select =
            Server() == stype::PostgreSQL
                ? "select d.description from pg_description d join pg_attribute a on "
                  "a.attrelid = d.objoid and a.attnum = d.objsubid where a.attrelid = "
                  "'t_parent'::regclass and a.attname = " +
                      c
            : Server() == stype::MySQL
                ? "select column_comment from information_schema.columns where table_schema = "
                  "database() and table_name = 't_parent' and column_name = " +
                      c
                : "select rdb$description from rdb$relation_fields where rdb$relation_name = "
                  "'T_PARENT' and rdb$field_name = " +
                      c;
        const std::vector<AnsiString> rows = Rows(select);
        // An empty result gives "(no column)", which never equals a comment the test sets, so the
        // check then fails.
        return rows.empty() ? "(no column)" : rows.front();
    }
};

} // namespace

TEST_P(AddColumnOnServersTest, AddedColumnKeepsItsComment)
{
    // Each case pairs what is typed with the name each server stores: unquoted names become lower
    // case on PostgreSQL and upper case on Firebird and keep their case on MariaDB, and quoted
    // names keep their text with doubled quotes undone.
    struct Case {
        const char* typed;
        const char* pg; // the name each server stores
        const char* my;
        const char* fb;
    } const cases[] = {
        {"plain", "plain", "plain", "PLAIN"},
        {"MixCase", "mixcase", "MixCase", "MIXCASE"},
        {"\"Mixed Col\"", "Mixed Col", "Mixed Col", "Mixed Col"},
        {"order", "order", "order", "ORDER"},
        {"\"a.b\"", "a.b", "a.b", "a.b"},
        {"\"it's \"\"q\"\"\"", "it's \"q\"", "it's \"q\"", "it's \"q\""},
        {"`back`", "back", "back", "back"},
        {"\" lead\"", " lead", " lead", " lead"},
        {"\"x; drop table t_child; --\"", "x; drop table t_child; --", "x; drop table t_child; --",
         "x; drop table t_child; --"},
    };
    for (const Case& c : cases) {
        TColumnEntries entries;
        entries.Table = N("t_parent");
        entries.Column = c.typed;
        entries.DataType = "int";
        entries.Comment = AnsiString("note of ") + c.typed;
        // Build adds the column and CommentStatement sets its comment; either may come back empty
        // and is then skipped.
        for (const AnsiString& statement :
             {TAddColumnStatement::Build(*connection->SQL, Server(), entries),
              TAddColumnStatement::CommentStatement(*connection->SQL, Server(), entries)})
            if (!statement.empty())
                NewQuery(connection, false)->ExecSQL(statement);
        // Any server other than PostgreSQL or MySQL takes the Firebird name.
        const AnsiString stored = Server() == stype::PostgreSQL ? c.pg
                                  : Server() == stype::MySQL    ? c.my
                                                                : c.fb;
        EXPECT_EQ(ColumnComment(stored), entries.Comment) << c.typed;
    }
    // t_child still holding its 3 rows shows that the name holding "drop table t_child" only named
    // a column.
    EXPECT_EQ(Rows("select count(*) from t_child"), (std::vector<AnsiString>{"3"}));
    // errors comes from the fixture and must stay empty through every case.
    EXPECT_TRUE(errors.empty());
}

// Runs each test once per server, with ServerName naming each run.
INSTANTIATE_TEST_SUITE_P(Servers, AddColumnOnServersTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
