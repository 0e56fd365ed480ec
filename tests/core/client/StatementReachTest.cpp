// What a statement can reach of its session, as the server's tokenizer reads its text: which
// queries may be read on another session (their answer cannot differ), and which statements
// leave the session as it was.
#include <gtest/gtest.h>

#include "core/client/TStatementReach.h"

namespace
{

// The same shorthands the case tables use; TStatementReach is built from the text and syntax
// alone, with no dialect.
constexpr TSQLSyntax Pg = TSQLSyntax::PostgreSQL;
constexpr TSQLSyntax My = TSQLSyntax::MySQL;
using TKind = TStatementReach::TKind;

} // namespace

// AnswersAlike() is expected true only for a single plain query whose called routines are known
// built-ins. Names inside a string or after "--" do not count: "select 'nextval(x)' --
// currval(y)\n from t" is true. A quoted or schema-qualified built-in name, such as "\"lower\"(a)"
// or "public.lower(a)", counts as unknown and gives false.
TEST(StatementReachTest, OnlyQueriesOfBuiltInsKnownToAnswerAlikeMayBeReadElsewhere)
{
    struct Case {
        const char* text;
        TSQLSyntax syntax;
        // Expected AnswersAlike(): whether the query's answer may be read on another session.
        bool alike;
    };
    const Case cases[] = {
        {"select * from t", Pg, true},
        {"SELECT count(*), max(a), lower(b) FROM s.t WHERE a::numeric(10,2) > 1 GROUP BY 3", Pg,
         true},
        {"with x as (select id from t) select * from x where id in (1, 2)", Pg, true},
        {"select now(), to_char(d, 'YYYY'), pg_catalog.upper(n) from t", Pg, true},
        {"table t", Pg, true},
        {"select 10 / (g - 1500) from generate_series(1, 3000) as s(g)", Pg, true},
        {"select cast(a as numeric(10, 2)) from t", Pg, true},
        {"select 'nextval(x)' -- currval(y)\n from t", Pg, true},
        // the session's own answers
        {"select currval('s1')", Pg, false},
        {"select lastval()", Pg, false},
        {"select nextval('s1')", Pg, false},
        {"select set_config('search_path', 'other', false)", Pg, false},
        {"select pg_advisory_lock(42)", Pg, false},
        {"select pg_backend_pid()", Pg, false},
        {"select current_setting('my.var')", Pg, false},
        {"select random() from t", Pg, false},
        // a routine that is not known: the user's own, a quoted or qualified name
        {"select f_sets() from t", Pg, false},
        {"select \"lower\"(a) from t", Pg, false},
        {"select public.lower(a) from t", Pg, false},
        {"select pg_temp.f(1)", Pg, false},
        // not a plain query
        {"select * from t for update", Pg, false},
        {"with x as (insert into t values (1) returning id) select * from x", Pg, false},
        {"select * into t2 from t", Pg, false},
        {"select 1; select 2", Pg, false},
        // MariaDB
        {"select id, concat(a, b), date_format(d, '%Y') from t where x = 1", My, true},
        {"select `count`, if(a, 1, 2) from `db`.`t` limit 10", My, true},
        {"select last_insert_id()", My, false},
        {"select row_count()", My, false},
        {"select found_rows()", My, false},
        {"select sql_calc_found_rows * from t limit 1", My, false},
        {"select connection_id()", My, false},
        {"select get_lock('k', 0)", My, false},
        {"select @x, @@session.sql_mode", My, false},
        {"select next value for s1", My, false},
        {"select nextval(s1)", My, false},
        {"select db.f(1)", My, false},
        {"select * from t lock in share mode", My, false},
        {"select a into @v from t", My, false},
        {"select * from information_schema.PROCESSLIST", My, false},
        {"select * from performance_schema.threads", My, false},
    };
    // Each row builds its own reader from its text and syntax; the text is printed with a failure.
    for (const Case& c : cases)
        EXPECT_EQ(TStatementReach(c.text, c.syntax).AnswersAlike(), c.alike) << c.text;
}

// The same kind of table as for the effects, with two MariaDB rows of its own: "select
// last_insert_id(5)" sets the value it reads, so it is not expected to leave the session alone,
// while bare last_insert_id() and connection_id() only read. Reading session state is not changing
// it: "select currval('s1'), pg_backend_pid()" leaves the session alone though it cannot be
// answered alike elsewhere.
TEST(StatementReachTest, KindsAndWhatLeavesTheSessionAsItWas)
{
    struct Case {
        const char* text;
        TSQLSyntax syntax;
        // Expected Kind(); a WITH that ends in DELETE is still expected as Query.
        TKind kind;
        // Expected LeavesSessionAlone(); "create temp table" expects false, a plain "create table"
        // true.
        bool alone;
        bool changesData;
    };
    const Case cases[] = {
        {"select currval('s1'), pg_backend_pid()", Pg, TKind::Query, true, false},
        {"select nextval('s1')", Pg, TKind::Query, false, false},
        {"select set_config('a.b', 'c', false)", Pg, TKind::Query, false, false},
        {"select f_unknown()", Pg, TKind::Query, false, false},
        {"show search_path", Pg, TKind::Show, true, false},
        {"explain select 1", Pg, TKind::Show, true, false},
        {"explain analyze select nextval('s')", Pg, TKind::Other, false, false},
        {"begin", Pg, TKind::Transaction, true, false},
        {"set local search_path to x", Pg, TKind::Transaction, true, false},
        {"set search_path to doomed", Pg, TKind::Set, false, false},
        {"reset all", Pg, TKind::Set, false, false},
        {"create table t (id int primary key, v text default 'x')", Pg, TKind::Definition, true,
         false},
        {"create function f() returns int language sql as $$ select nextval('s') $$", Pg,
         TKind::Definition, true, false},
        {"create temp table tt (v int)", Pg, TKind::Definition, false, false},
        {"create table t2 as select nextval('s')", Pg, TKind::Definition, false, false},
        {"insert into t values (1)", Pg, TKind::Change, false, true},
        {"delete from t where id = 1 returning *", Pg, TKind::Change, false, true},
        {"with x as (insert into t values (500) returning id) select * from x", Pg, TKind::Query,
         false, true},
        {"with x as materialized (update t set v = 1 returning id) select * from x", Pg,
         TKind::Query, false, true},
        {"with x as (select 1) delete from t", Pg, TKind::Query, false, true},
        {"with x as (select id from t) select update from x", Pg, TKind::Query, true, false},
        {"prepare p as select 1", Pg, TKind::Other, false, false},
        {"declare c cursor with hold for select 1", Pg, TKind::Other, false, false},
        {"call p()", Pg, TKind::Other, false, false},
        {"use db2", My, TKind::Use, true, false},
        {"set time_zone = '+05:00'", My, TKind::Set, false, false},
        {"replace into t values (1)", My, TKind::Change, false, true},
        {"select last_insert_id(5)", My, TKind::Query, false, false},
        {"select last_insert_id(), connection_id()", My, TKind::Query, true, false},
        {"describe t", My, TKind::Show, true, false},
        {"lock tables t write", My, TKind::Other, false, false},
    };
    // A fresh reader per row, so no row's answers depend on another's.
    for (const Case& c : cases) {
        const TStatementReach reach(c.text, c.syntax);
        EXPECT_EQ(reach.Kind(), c.kind) << c.text;
        EXPECT_EQ(reach.LeavesSessionAlone(), c.alone) << c.text;
        EXPECT_EQ(reach.ChangesData(), c.changesData) << c.text;
    }
}

// Checks the names, routines and operators read from one statement as the server would: in
// PostgreSQL an unquoted name folds to lower case ("S.T" gives schema "s", name "t"), a quoted one
// keeps its case ("Mixed"), an unqualified one has an empty schema ("u"), and text after "--" is
// not read.
TEST(StatementReachTest, NamesRoutinesAndOperatorsAsTheServerReadsThem)
{
    const TStatementReach pg(
        "select \"Mixed\".\"Name\"->>'k', lower(b) from S.T join u on u.a >= t.a -- x.y\n", Pg);
    using TName = TStatementReach::TName;
    for (const TName& name : {TName{"Mixed", "Name"}, TName{"s", "t"}, TName{"", "u"},
                              TName{"u", "a"}, TName{"t", "a"}})
        EXPECT_NE(std::find(pg.Names().begin(), pg.Names().end(), name), pg.Names().end())
            << name.Schema << "." << name.Name;
    // A called routine is not a name: "lower" is expected only in Routines, and "x.y" lies in the
    // comment.
    for (const TName& name : {TName{"x", "y"}, TName{"", "lower"}})
        EXPECT_EQ(std::find(pg.Names().begin(), pg.Names().end(), name), pg.Names().end())
            << name.Schema << "." << name.Name;
    // Exactly one routine is expected: the quoted pair before "->>" is a column reference, not a
    // call.
    EXPECT_EQ(pg.Routines(), (std::vector<AnsiString>{"lower"}));
    // Both whole signs in the text are expected, along with "-" and ">"; only the presence of each
    // is checked, not the list's length.
    for (const char* sign : {"->>", "-", ">", ">="})
        EXPECT_NE(std::find(pg.Operators().begin(), pg.Operators().end(), sign),
                  pg.Operators().end())
            << sign;

    // In MariaDB backticks quote, a doubled backtick stands for one ("Back``Tick" gives
    // "Back`Tick"), and unquoted names keep their case ("Db" stays "Db", unlike PostgreSQL's "S").
    const TStatementReach my("select `Back``Tick`.Col from Db.`T` where f(1)", My);
    for (const TName& name : {TName{"Back`Tick", "Col"}, TName{"Db", "T"}})
        EXPECT_NE(std::find(my.Names().begin(), my.Names().end(), name), my.Names().end())
            << name.Schema << "." << name.Name;
}

// ReadsLastStatement() marks what depends on the statement run just before, such as its row count
// or warnings; routine names match in any case (ROW_COUNT).
TEST(StatementReachTest, MariaDbStatementsThatReadWhatTheStatementBeforeLeft)
{
    for (const char* text :
         {"select found_rows()", "SELECT ROW_COUNT()", "show warnings", "show count(*) errors",
          "select @@warning_count", "get diagnostics @n = number"})
        EXPECT_TRUE(TStatementReach(text, My).ReadsLastStatement()) << text;
    // A routine name inside a string literal does not count, and "show tables" reads nothing left
    // by the statement before.
    for (const char* text : {"select * from t", "select 'found_rows()'", "show tables"})
        EXPECT_FALSE(TStatementReach(text, My).ReadsLastStatement()) << text;
}
