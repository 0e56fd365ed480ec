// What running a statement may change, as the server's tokenizer reads its text: the data, and
// what the session keeps.
#include <gtest/gtest.h>

#include "core/client/TStatementEffects.h"

namespace
{

// Pg and My shorten the syntax column of the case table; the dialect each case runs with is
// derived from this same value in the loop below.
constexpr TSQLSyntax Pg = TSQLSyntax::PostgreSQL;
constexpr TSQLSyntax My = TSQLSyntax::MySQL;
using TKind = TStatementEffects::TKind;

} // namespace

// Each row fixes three answers for one statement, and they vary apart: "with x as (select 1)
// delete from t" is expected as a Query that still changes data, while "select nextval('s1')" is a
// Query that changes no data yet does not leave the session alone.
TEST(StatementEffectsTest, KindsAndWhatLeavesTheSessionAsItWas)
{
    // One row of the table; its text is printed with any failed expectation so the row can be
    // found.
    struct Case {
        const char* text;
        TSQLSyntax syntax;
        // Expected Kind(); EXPLAIN with ANALYZE is expected as Other, plain EXPLAIN and EXPLAIN
        // (costs off) as Show.
        TKind kind;
        // Expected LeavesSessionAlone(): "set local search_path to x" expects true and "set
        // search_path to doomed" false, so the scope of a SET decides it.
        bool alone;
        // Expected ChangesData(); true also where the change sits inside another statement, as in
        // EXPLAIN ANALYZE of a DELETE, a COPY ... FROM, or a WITH whose part inserts.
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
        // A plan that runs what it explains changes what that changes.
        {"explain analyze delete from t where id = 1", Pg, TKind::Other, false, true},
        {"explain (analyze, buffers) update t set v = 1", Pg, TKind::Other, false, true},
        {"explain (costs off) delete from t", Pg, TKind::Show, true, false},
        {"analyze format=json delete from t", My, TKind::Other, false, true},
        {"analyze select * from t", My, TKind::Other, false, false},
        {"analyze table t", My, TKind::Definition, true, false},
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
        // A COPY's direction is its first "to" or "from" outside its query's brackets.
        {"copy t from stdin", Pg, TKind::Change, false, true},
        {"copy t (a, b) from stdin where a is distinct from b", Pg, TKind::Change, false, true},
        {"copy t to stdout", Pg, TKind::Other, false, false},
        {"copy \"T o\" (a) to stdout with (format csv)", Pg, TKind::Other, false, false},
        {"copy (select * from t where a is distinct from b) to stdout", Pg, TKind::Other, false,
         false},
        {"copy (delete from t returning *) to stdout", Pg, TKind::Other, false, true},
        {"prepare p as select 1", Pg, TKind::Other, false, false},
        {"declare c cursor with hold for select 1", Pg, TKind::Other, false, false},
        {"call p()", Pg, TKind::Other, false, false},
        {"use db2", My, TKind::Use, true, false},
        {"set time_zone = '+05:00'", My, TKind::Set, false, false},
        {"replace into t values (1)", My, TKind::Change, false, true},
        {"select a from t where b > 1", My, TKind::Query, true, false},
        // MariaDB's routines are not known: taken to change the session
        {"select connection_id()", My, TKind::Query, false, false},
        {"describe t", My, TKind::Show, true, false},
        {"lock tables t write", My, TKind::Other, false, false},
    };
    for (const Case& c : cases) {
        // The constructor takes a syntax and a dialect; PostgreSQL syntax maps to the PostgreSQL
        // dialect and any other syntax to MySQL, so each My row runs with the MySQL dialect.
        const TStatementEffects effects(c.text, c.syntax,
                                        c.syntax == TSQLSyntax::PostgreSQL
                                            ? TStatementDialect::PostgreSQL
                                            : TStatementDialect::MySQL);
        // The streamed text names the failing row, since one test covers the whole table.
        EXPECT_EQ(effects.Kind(), c.kind) << c.text;
        EXPECT_EQ(effects.LeavesSessionAlone(), c.alone) << c.text;
        EXPECT_EQ(effects.ChangesData(), c.changesData) << c.text;
    }
}
