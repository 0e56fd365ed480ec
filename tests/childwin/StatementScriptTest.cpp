// A text the user runs is read once, into the statement object every step of a run asks: its
// kind, what it changes, whether its rows can be fetched again, its transaction command, its
// parameters, its final ";" and where a script splits, as each server reads them.
#include <gtest/gtest.h>

#include "childwin/TStatementScript.h"
#include "childwin/TStatementText.h"

namespace
{

using TKind = TStatement::TKind;
using TCommand = TStatement::TCommand;

TStatement Read(const AnsiString& text, ServerType server)
{
    return TStatementScript(text, SQLSyntaxOf(server), server).Whole();
}

std::vector<AnsiString> Texts(const std::vector<TStatement>& statements)
{
    std::vector<AnsiString> texts;
    for (const TStatement& statement : statements)
        texts.push_back(statement.Text());
    return texts;
}

} // namespace

// A query's first word opens a result set on the user's session, with a few more words per
// server; a word that only begins like one is none.
TEST(StatementScriptTest, ResultSetKeywordsPerServer)
{
    struct Case {
        const char* text;
        ServerType server;
        bool resultSet;
    };
    const Case cases[] = {
        {"select 1", stype::Oracle, true},
        {"with x as (select 1) select * from x", stype::MSSQL, true},
        {"selection", stype::Other, false},
        {"SELECT*from t", stype::Other, true},
        {"show tables", stype::MySQL, true},
        {"show tables", stype::PostgreSQL, false},
        {"mysqlshow", stype::MySQL, true},
        {"describe t", stype::MySQL, true},
        {"explain select 1", stype::MySQL, true},
        {"explain select 1", stype::PostgreSQL, true},
        {"explain plan for x", stype::Oracle, false},
        {"values 1", stype::DB2, true},
        {"values 1", stype::PostgreSQL, false},
        {"insert into t values (1)", stype::DB2, false},
        {"update t set a = 1", stype::Firebird, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.text, c.server).Kind() == TKind::Query, c.resultSet)
            << c.text << " on " << int(c.server);
}

TEST(StatementScriptTest, QuestionsAndCommitsByFirstWord)
{
    for (const char* text : {"create table", "drop table t", "alter table t"}) {
        const TStatement statement = Read(text, stype::Other);
        EXPECT_TRUE(statement.AsksBeforeRun()) << text;
        EXPECT_TRUE(statement.CommitsAtOnce()) << text;
        EXPECT_EQ(statement.Kind(), TKind::Definition) << text;
    }
    for (const char* text : {"backup database", "restore database", "call p()"}) {
        EXPECT_FALSE(Read(text, stype::Other).AsksBeforeRun()) << text;
        EXPECT_TRUE(Read(text, stype::Other).CommitsAtOnce()) << text;
    }
    for (const char* text : {"insert into t", "delete from t", "grant x", "/* drop */ grant y"}) {
        EXPECT_FALSE(Read(text, stype::Other).AsksBeforeRun()) << text;
        EXPECT_FALSE(Read(text, stype::Other).CommitsAtOnce()) << text;
    }
}

// The server takes parameters in a query, a change of data, a plan and a call; into any other
// statement the editor writes the values itself.
TEST(StatementScriptTest, ParametersTheServerTakes)
{
    struct Case {
        const char* text;
        ServerType server;
        bool takes;
    };
    const Case cases[] = {
        {"select :p", stype::PostgreSQL, true},
        {"with x as (select :p) select * from x", stype::PostgreSQL, true},
        {"/* x */ insert into t values (:p)", stype::PostgreSQL, true},
        {"execute q7(:p)", stype::PostgreSQL, false},
        {"set application_name = :t", stype::PostgreSQL, false},
        {"create table t as select :p", stype::PostgreSQL, false},
        {"copy (select :p) to stdout", stype::PostgreSQL, false},
        {"explain analyze select :p", stype::PostgreSQL, true},
        {"call p(:p)", stype::PostgreSQL, true},
        {"update t set v = :p", stype::MySQL, true},
        {"execute s using :p", stype::MySQL, false},
        {"set @w = :t", stype::MySQL, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.text, c.server).ServerTakesParameters(), c.takes) << c.text;
}

// The user's own transaction commands, as each server reads them; plain ones mean what the main
// window's Start transaction, Commit and Rollback do.
TEST(StatementScriptTest, TransactionCommandsAsEachServerReadsThem)
{
    struct Case {
        const char* text;
        ServerType server;
        TCommand::TKind kind;
        bool plain;
    };
    const Case cases[] = {
        {"begin", stype::PostgreSQL, TCommand::Start, true},
        {"BEGIN WORK;", stype::PostgreSQL, TCommand::Start, true},
        {"begin transaction isolation level serializable", stype::PostgreSQL, TCommand::Start,
         false},
        {"start transaction", stype::PostgreSQL, TCommand::Start, true},
        {"start transaction read only", stype::PostgreSQL, TCommand::Start, false},
        {"end", stype::PostgreSQL, TCommand::Commit, true},
        {"commit transaction", stype::PostgreSQL, TCommand::Commit, true},
        {"commit and chain", stype::PostgreSQL, TCommand::Commit, false},
        {"abort work", stype::PostgreSQL, TCommand::Rollback, true},
        {"rollback to savepoint a", stype::PostgreSQL, TCommand::Other, false},
        {"rollback transaction to a", stype::PostgreSQL, TCommand::Other, false},
        {"release a", stype::PostgreSQL, TCommand::Other, false},
        {"commit prepared 'x'", stype::PostgreSQL, TCommand::Other, false},
        {"prepare transaction 'x'", stype::PostgreSQL, TCommand::Other, false},
        {"beginning", stype::PostgreSQL, TCommand::None, false},
        {"/* x */ commit -- now", stype::PostgreSQL, TCommand::Commit, true},
        {"commit transaction ;", stype::PostgreSQL, TCommand::Commit, true},
        {"begin transaction isolation level serializable;", stype::PostgreSQL, TCommand::Start,
         false},
        {"begin; insert into t values (1);", stype::PostgreSQL, TCommand::Start, false},
        {"commit work work work work;", stype::PostgreSQL, TCommand::Commit, false},
        {"begin", stype::MySQL, TCommand::Start, true},
        {"begin not atomic select 1; end", stype::MySQL, TCommand::None, false},
        {"start transaction with consistent snapshot", stype::MySQL, TCommand::Start, false},
        {"commit work", stype::MySQL, TCommand::Commit, true},
        {"commit transaction", stype::MySQL, TCommand::Commit, false},
        {"rollback work to savepoint a", stype::MySQL, TCommand::Other, false},
        {"rollback work to savepoint a;", stype::MySQL, TCommand::Other, false},
        {"release savepoint a", stype::MySQL, TCommand::Other, false},
        {"end", stype::MySQL, TCommand::None, false},
        {"LOCK TABLES t7a READ, t7b WRITE", stype::MySQL, TCommand::LockTables, false},
        {"lock table t7a read;", stype::MySQL, TCommand::LockTables, false},
        {"unlock tables", stype::MySQL, TCommand::UnlockTables, false},
        {"/* x */ UNLOCK TABLE;", stype::MySQL, TCommand::UnlockTables, false},
        {"lock table t7a in share mode", stype::PostgreSQL, TCommand::None, false},
        {"locked_rows", stype::MySQL, TCommand::None, false},
        {"set transaction", stype::Firebird, TCommand::Start, false},
        {"commit retain", stype::Firebird, TCommand::Commit, false},
        {"rollback", stype::Firebird, TCommand::Rollback, true},
        {"savepoint a", stype::Firebird, TCommand::Other, false},
        {"begin", stype::Oracle, TCommand::None, false},
    };
    for (const Case& c : cases) {
        const TStatement statement = Read(c.text, c.server);
        EXPECT_EQ(statement.Command().Kind, c.kind) << c.text << " on " << int(c.server);
        EXPECT_EQ(statement.Command().Plain, c.plain) << c.text << " on " << int(c.server);
        EXPECT_EQ(statement.Kind() == TKind::Command, c.kind != TCommand::None) << c.text;
    }
}

// What the run plan asks of a statement: its kind, whether it changes data (also as a part of a
// query, a COPY or a plan that runs it), and whether its rows can be fetched again without
// changing anything.
TEST(StatementScriptTest, KindsWhatTheyChangeAndWhatCanBeFetchedAgain)
{
    struct Case {
        const char* text;
        ServerType server;
        TKind kind;
        bool changes;
        bool refetchable;
    };
    const Case cases[] = {
        {"select * from t", stype::PostgreSQL, TKind::Query, false, true},
        {"select clock_timestamp()::text", stype::PostgreSQL, TKind::Query, false, true},
        {"select nextval('s')", stype::PostgreSQL, TKind::Query, false, false},
        {"select * into t2 from t", stype::PostgreSQL, TKind::Query, false, false},
        {"show search_path", stype::PostgreSQL, TKind::Other, false, true},
        {"values (1), (2)", stype::PostgreSQL, TKind::Other, false, true},
        {"copy t to stdout", stype::PostgreSQL, TKind::Other, false, true},
        {"insert into t(v) values ('once') returning n, v", stype::PostgreSQL, TKind::Change, true,
         false},
        {"delete from t where id in (1, 2) returning id, v", stype::PostgreSQL, TKind::Change, true,
         false},
        {"with d as (delete from t returning id) select id from d", stype::PostgreSQL,
         TKind::Change, true, false},
        {"copy (delete from t where id = 3 returning id) to stdout", stype::PostgreSQL,
         TKind::Change, true, false},
        {"explain analyze delete from t", stype::PostgreSQL, TKind::Change, true, false},
        {"explain (analyze, buffers) update t set v = 1", stype::PostgreSQL, TKind::Change, true,
         false},
        {"explain delete from t", stype::PostgreSQL, TKind::Query, false, true},
        {"explain analyze select 1", stype::PostgreSQL, TKind::Query, false, false},
        {"insert into t values (1) returning id", stype::MySQL, TKind::Change, true, false},
        {"analyze delete from t", stype::MySQL, TKind::Change, true, false},
        {"analyze table t", stype::MySQL, TKind::Other, false, false},
        {"select 1 into @x", stype::MySQL, TKind::Query, false, false},
        {"call p()", stype::MySQL, TKind::Other, false, false},
        {"execute q(1)", stype::PostgreSQL, TKind::Other, false, false},
        {"fetch 2 from c", stype::PostgreSQL, TKind::Other, false, false},
        {"create function f() returns int language sql as 'select 1'", stype::PostgreSQL,
         TKind::ProgramUnit, false, false},
        {"execute block returns (n int) as begin n = 1; suspend; end", stype::Firebird,
         TKind::ProgramUnit, false, false},
        {"drop table t", stype::MySQL, TKind::Definition, false, false},
        {"set search_path to x", stype::PostgreSQL, TKind::Other, false, false},
    };
    for (const Case& c : cases) {
        const TStatement statement = Read(c.text, c.server);
        EXPECT_EQ(statement.Kind(), c.kind) << c.text;
        EXPECT_EQ(statement.ChangesData(), c.changes) << c.text;
        EXPECT_EQ(statement.Refetchable(), c.refetchable) << c.text;
    }
}

// Firebird's execute block answers with rows when it has output parameters; its colons and
// semicolons are its own either way.
TEST(StatementScriptTest, AnExecuteBlockWithOutputParametersAnswersWithRows)
{
    const struct {
        const char* text;
        bool selectable;
    } cases[] = {
        {"execute block returns (n int) as begin n = 1; suspend; n = 2; suspend; end", true},
        {"EXECUTE BLOCK (x INT = ?) RETURNS (y INT) AS BEGIN y = :x; SUSPEND; END", true},
        {"execute block as declare n int; begin n = 1; end", false},
        {"execute block as begin insert into t (v) values ('returns'); end", false},
    };
    for (const auto& c : cases) {
        const TStatementScript script(c.text, TSQLSyntax::Firebird, stype::Firebird);
        EXPECT_EQ(script.Whole().SelectableBlock(), c.selectable) << c.text;
        EXPECT_TRUE(script.Whole().Marks().empty()) << c.text;
        EXPECT_FALSE(script.IsScript()) << c.text;
    }
}

// The text as sent starts at its first code: the blanks and comments before it are left out,
// their line breaks counted as the editor shows them.
TEST(StatementScriptTest, TheTextSentLeavesOutTheBlanksAndCommentsBeforeItsCode)
{
    struct Case {
        const char* text;
        const char* sent;
        int lineBreaks;
    };
    const Case cases[] = {
        {"  /* note */ SELECT 1", "SELECT 1", 0},
        {"-- only a comment\n", "", 1},
        {"-- one\r\n--two\n\tselect -- kept\n", "select -- kept", 2},
        {"/* unclosed select 1", "", 0},
        {"/* a\n b */\nselect", "select", 2},
        {"-", "-", 0},
        {"/", "/", 0},
        {"select 1", "select 1", 0},
        {" \r\n ", "", 1},
    };
    for (const Case& c : cases) {
        const TStatementScript script(c.text, TSQLSyntax::Generic, stype::Other);
        EXPECT_EQ(script.StrippedLines(), c.lineBreaks) << c.text;
        EXPECT_EQ(script.Text(), c.sent) << c.text;
        EXPECT_EQ(script.Empty(), *c.sent == '\0') << c.text;
    }
}

// The editor shows a line end at a lone CR, and a line comment ends there for the user; MySQL
// ends it only at an LF, so the text sent gets one after that CR. Nothing else changes:
// a CR in a literal, or one after code, stays as it is.
TEST(StatementScriptTest, ALineCommentEndsWhereTheEditorShowsItsLineEnd)
{
    const struct {
        TSQLSyntax syntax;
        const char* text;
        const char* sent;
    } cases[] = {
        {TSQLSyntax::MySQL, "DELETE FROM t -- guard\rWHERE id = 1",
         "DELETE FROM t -- guard\r\nWHERE id = 1"},
        {TSQLSyntax::MySQL, "DELETE FROM t # guard\rWHERE id = 1\r",
         "DELETE FROM t # guard\r\nWHERE id = 1"},
        {TSQLSyntax::MySQL, "select 'a -- b\rc' -- d\r\nfrom t --\r",
         "select 'a -- b\rc' -- d\r\nfrom t --"},
        {TSQLSyntax::MySQL, "select 1--x\r, 2", "select 1--x\r, 2"},
        {TSQLSyntax::PostgreSQL, "select 1 -- a\r-- b\r\rfrom t",
         "select 1 -- a\r\n-- b\r\n\rfrom t"},
        {TSQLSyntax::Sybase, "select 1 // a\rfrom t", "select 1 // a\r\nfrom t"},
        {TSQLSyntax::Generic, "select 1 -- a\nfrom t", "select 1 -- a\nfrom t"},
    };
    for (const auto& c : cases) {
        const AnsiString sent = TStatementScript(c.text, c.syntax, stype::Other).Text();
        EXPECT_EQ(sent, c.sent) << c.text;
        EXPECT_EQ(TStatementText::ShownLineBreaks(sent),
                  TStatementText::ShownLineBreaks(TStatementText::Trim(c.text)))
            << c.text;
    }
}

// Each statement of a script is read on its own: its text, the line it begins on, its own
// parameter markers (where they stand in its text), its kind; a program unit's colons are its
// own; the script's parameters are its statements', each once.
TEST(StatementScriptTest, EachStatementOfAScriptIsItsOwn)
{
    const AnsiString text = "-- lead\ninsert into t values (:a);\n\n"
                            "/* next */ execute q(:b, :a);\r\n"
                            "create function f() returns int as begin return :x; end;\n"
                            "select :c";
    const TStatementScript script(text, TSQLSyntax::PostgreSQL, stype::PostgreSQL);
    EXPECT_TRUE(script.IsScript());
    EXPECT_EQ(script.StrippedLines(), 1);
    const std::vector<TStatement>& statements = script.Statements();
    ASSERT_EQ(Texts(statements),
              (std::vector<AnsiString>{
                  "insert into t values (:a);", "/* next */ execute q(:b, :a);",
                  "create function f() returns int as begin return :x; end;", "select :c"}));
    const std::vector<int> lines = {0, 2, 3, 4};
    const std::vector<TKind> kinds = {TKind::Change, TKind::Other, TKind::ProgramUnit,
                                      TKind::Query};
    for (std::size_t i = 0; i < statements.size(); ++i) {
        EXPECT_EQ(statements[i].FirstLine(), lines[i]) << i;
        EXPECT_EQ(statements[i].Kind(), kinds[i]) << i;
        for (const TParamMark& mark : statements[i].Marks())
            EXPECT_EQ(statements[i].Text().substr(mark.Start, mark.Length), ":" + mark.Name) << i;
    }
    EXPECT_EQ(statements[1].ParameterNames(), (std::vector<AnsiString>{"b", "a"}));
    EXPECT_TRUE(statements[2].Marks().empty());
    EXPECT_EQ(script.ParameterNames(true), (std::vector<AnsiString>{"a", "b", "c"}));
    EXPECT_EQ(script.ParameterNames(false), (std::vector<AnsiString>{"a", "b", "x", "c"}));
    EXPECT_EQ(script.Text().substr(0, statements[1].End()),
              "insert into t values (:a);\n\n/* next */ execute q(:b, :a);");
    // Where the server takes no parameters, the values are written in: no markers are left.
    const TStatement written = statements[1].WithValuesWritten("execute q('1', '2');");
    EXPECT_TRUE(written.Marks().empty());
    EXPECT_EQ(written.Kind(), TKind::Other);
}

// A final ";" is cut where a backend sends statements without one, unless it belongs to the
// statement: an anonymous block's always, a program unit's when executed; one that ends a
// comment or literal is none.
TEST(StatementScriptTest, TheFinalSemicolon)
{
    const struct {
        const char* text;
        bool ends;
        bool keptOpened;
        bool keptExecuted;
    } cases[] = {
        {"select 1;", true, false, false},
        {"select 1", false, false, false},
        {"select 1; -- done", false, false, false},
        {"select ';'", false, false, false},
        {"begin\n  null;\nend;", true, true, true},
        {"declare x number; begin null; end;", true, true, true},
        {"<<outer>> begin null; end;", true, true, true},
        {"create or replace trigger t before insert on x begin :new.a := 1; end;", true, false,
         true},
    };
    for (const auto& c : cases) {
        const TStatement statement = Read(c.text, stype::Oracle);
        EXPECT_EQ(statement.EndsWithSemicolon(), c.ends) << c.text;
        EXPECT_EQ(statement.KeepsFinalSemicolon(false), c.keptOpened) << c.text;
        EXPECT_EQ(statement.KeepsFinalSemicolon(true), c.keptExecuted) << c.text;
    }
}

// A plan of a statement keeps its markers where they now stand, and runs the statement only
// when it analyzes it.
TEST(StatementScriptTest, APlanOfAStatement)
{
    const TStatement statement = Read("delete from t where id = :id", stype::PostgreSQL);
    const TStatement plan = statement.Explained("explain ", false);
    EXPECT_EQ(plan.Text(), "explain delete from t where id = :id");
    ASSERT_EQ(plan.Marks().size(), 1u);
    EXPECT_EQ(plan.Text().substr(plan.Marks()[0].Start, plan.Marks()[0].Length), ":id");
    EXPECT_EQ(plan.Kind(), TKind::Query);
    EXPECT_TRUE(plan.Refetchable());
    const TStatement analyzed = statement.Explained("EXPLAIN ANALYZE ", true);
    EXPECT_EQ(analyzed.Kind(), TKind::Change);
    EXPECT_FALSE(analyzed.Refetchable());
}
