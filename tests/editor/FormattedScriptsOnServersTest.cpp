// The formatter's output runs as its input ran: each script is run statement by statement as
// the SQL editor's multi-statement run sends it, once as written and once formatted, each in a
// schema (a database on MariaDB, its name with a blank and a back quote) of its own, and the
// servers answer both alike, statement for statement.
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "childwin/TStatementText.h"
#include "core/EDatabaseError.h"
#include "core/access/TCustomConnection.h"
#include "core/client/TClientConnection.h"
#include "core/client/TClientCursor.h"
#include "core/text/TSQLSyntax.h"
#include "editor/TSQLFormater.h"
#include "support/ClientRows.h"
#include "support/TestServers.h"

namespace
{

enum class TServer { PostgreSQL, MariaDB };

struct TScriptCase {
    TServer Server;
    const char* Script;
};

class FormattedScriptsOnServersTest : public ::testing::TestWithParam<TScriptCase>
{
  protected:
    void SetUp() override
    {
        if (GetParam().Server == TServer::PostgreSQL) {
            QDB_NEED(params, TestServers::PostgreSQL());
            connection_ = std::make_unique<TCustomConnection>(TClientKind::PostgreSQL, params);
        } else {
            QDB_NEED(params, TestServers::MariaDB());
            connection_ = std::make_unique<TCustomConnection>(TClientKind::MySQL, params);
        }
        connection_->Open();
        if (GetParam().Server == TServer::PostgreSQL)
            Run("SET client_min_messages = warning");
    }
    void TearDown() override
    {
        if (connection_)
            DropSchemas();
    }
    void DropSchemas()
    {
        for (const char* name : {"fmt o`1", "fmt f`1"})
            Run(GetParam().Server == TServer::PostgreSQL
                    ? "DROP SCHEMA IF EXISTS " + Name(Own(name)) + " CASCADE"
                    : "DROP DATABASE IF EXISTS " + Name(Own(name)));
    }
    // The cases run at once on one server: each has schemas of its own ("fmt o`1 MariaDB0").
    static AnsiString Own(const AnsiString& name)
    {
        const AnsiString test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        return name + " " + test.substr(test.rfind('/') + 1);
    }

    TSQLSyntax Syntax() const
    {
        return GetParam().Server == TServer::PostgreSQL ? TSQLSyntax::PostgreSQL
                                                        : TSQLSyntax::MySQL;
    }
    AnsiString Name(const AnsiString& name) const
    {
        const char quote = GetParam().Server == TServer::PostgreSQL ? '"' : '`';
        AnsiString quoted(1, quote);
        for (const char c : name)
            quoted += c == quote ? AnsiString(2, c) : AnsiString(1, c);
        return quoted + quote;
    }

    // What the server answers: the rows, "|" between cells, or the error's codes.
    AnsiString Run(const AnsiString& statement)
    {
        try {
            const std::unique_ptr<TClientCursor> cursor = connection_->Client().Open(statement);
            AnsiString rows = "ok";
            for (const AnsiString& row : RowsAsText(*cursor))
                rows += "\n" + row;
            return rows;
        } catch (const EDatabaseError& e) {
            return "error " + e.SqlState + " " + std::to_string(e.NativeCode);
        }
    }

    // The answers to each statement of the script, run in a schema of its own.
    std::vector<AnsiString> Answers(const AnsiString& script, const AnsiString& schema)
    {
        const AnsiString own = Name(Own(schema));
        if (GetParam().Server == TServer::PostgreSQL) {
            Run("CREATE SCHEMA " + own);
            Run("SET search_path TO " + own);
        } else {
            Run("CREATE DATABASE " + own);
            Run("USE " + own);
        }
        std::vector<AnsiString> answers;
        for (const AnsiString& statement : TStatementText::SplitStatements(script, Syntax()))
            answers.push_back(Run(statement));
        return answers;
    }

    std::unique_ptr<TCustomConnection> connection_;
};

} // namespace

TEST_P(FormattedScriptsOnServersTest, TheFormattedScriptRunsAsTheScript)
{
    const AnsiString script = GetParam().Script;
    const std::vector<AnsiString> original = Answers(script, "fmt o`1");
    ASSERT_FALSE(original.empty());
    for (const bool afterComma : {false, true}) {
        TSQLFormater formater;
        formater.SetLayoutOptions(afterComma, false, true, true);
        formater.SetSyntax(Syntax());
        const AnsiString formatted = formater.Format(script);
        DropSchemas();
        EXPECT_EQ(Answers(formatted, "fmt f`1"), original) << formatted;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, FormattedScriptsOnServersTest,
    ::testing::Values(
        TScriptCase{
            TServer::MariaDB,
            "create table t (a int, b varchar(20));\n"
            "insert into t values (1, 'abc'), (2, substring('xyz', 2));\n"
            "update t set b = insert(b, 1, 1, 'x'), a = a + substring('12', 2) where a = 1;\n"
            "select a, b, insert(b, 2, 0, 'y') from t order by a;"},
        TScriptCase{TServer::MariaDB,
                    "create function f_sub(v varchar(20)) returns varchar(20) deterministic "
                    "return substring(v, 2, 1);\n"
                    "create procedure p_dec() begin declare x varchar(5) default "
                    "substring('abc', 1, 2); select x, f_sub('abc'); end;\n"
                    "call p_dec();"},
        TScriptCase{TServer::MariaDB, "select 1;\nselect (2;"},
        TScriptCase{TServer::PostgreSQL,
                    "create table t (a int, b text default substring('xyz', 2));\n"
                    "insert into t (a) values (1);\n"
                    "select a, b, substring(b from 2 for 1), left(b, 1) from t;"},
        TScriptCase{TServer::PostgreSQL, "create function f_sub(v text) returns text language sql "
                                         "return substring(v, 2, 1);\n"
                                         "select f_sub('abc');"},
        TScriptCase{TServer::PostgreSQL, "select 1;\nselect (2;"},
        // String literals joined across a line break, whatever their prefixes; a run of ")"
        // that pair with nothing gets one note, and the statements after it run as they ran.
        TScriptCase{TServer::PostgreSQL, "SELECT 'a'\n'b' AS x;\n"
                                         "select E'a\\tb'\n'c' as e, U&'d\\0061'\n  'f' as u, "
                                         "B'01'\n'10' as b, X'1F'\r\n'A' as x, N'g'\n'h' as n;\n"
                                         "select 1 as v where 'x'\n-- why\n'y' = 'xy';\n"
                                         "select 2 as w)));\nselect 3 as z;"},
        // "--" glued to what follows is two minus signs to MariaDB: the DELETE and UPDATE are
        // refused and change nothing, the SELECT gives 4; a line break after the signs would
        // make the rest a comment. A comment's line break stays before the word after it.
        TScriptCase{TServer::MariaDB, "create table t (id int, v int);\n"
                                      "insert into t values (1, 1), (2, 2);\n"
                                      "DELETE FROM t --WHERE id = 1;\n"
                                      "UPDATE t SET v = 0 --WHERE id = 2;\n"
                                      "SELECT 3--(SELECT 1) AS x;\n"
                                      "select id, v from t union -- every row\n"
                                      "all select id, v from t order by id;"}),
    [](const ::testing::TestParamInfo<TScriptCase>& info) {
        return (info.param.Server == TServer::PostgreSQL ? "PostgreSQL" : "MariaDB") +
               std::to_string(info.index);
    });
