#include <gtest/gtest.h>

#include "childwin/TStatementRules.h"

TEST(StatementRulesTest, ResultSetKeywordsPerServer)
{
    struct Case {
        const char* lower;
        ServerType server;
        bool resultSet;
    };
    const Case cases[] = {
        {"select 1", stype::Oracle, true},
        {"with x as (select 1) select * from x", stype::MSSQL, true},
        {"selection", stype::Other, true},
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
        EXPECT_EQ(TStatementRules::OpensResultSet(c.lower, c.server), c.resultSet)
            << c.lower << " on " << int(c.server);
}

TEST(StatementRulesTest, QuestionsAndCommitsByFirstWord)
{
    for (const char* word : {"create table", "drop table t", "alter table t"}) {
        EXPECT_TRUE(TStatementRules::AsksBeforeRun(word)) << word;
        EXPECT_TRUE(TStatementRules::CommitsAtOnce(word)) << word;
    }
    for (const char* word : {"backup database", "restore database", "call p()"}) {
        EXPECT_FALSE(TStatementRules::AsksBeforeRun(word)) << word;
        EXPECT_TRUE(TStatementRules::CommitsAtOnce(word)) << word;
    }
    for (const char* word : {"insert into t", "delete from t", "grant x"}) {
        EXPECT_FALSE(TStatementRules::AsksBeforeRun(word)) << word;
        EXPECT_FALSE(TStatementRules::CommitsAtOnce(word)) << word;
    }
}

TEST(StatementRulesTest, TextsShownToTheUser)
{
    EXPECT_EQ(TStatementRules::RowsQuestion(1), "1 row will be affected.\nDo you accept?");
    EXPECT_EQ(TStatementRules::RowsQuestion(3), "3 rows will be affected.\nDo you accept?");
    EXPECT_EQ(TStatementRules::RowsQuestion(0), "0 row will be affected.\nDo you accept?");
    EXPECT_EQ(TStatementRules::MultiQuestion(3), "3 queries will be proceeded.\nDo you accept?");
    EXPECT_EQ(TStatementRules::RowsAffectedStatus(2), "2 row(s) were affected.");
    EXPECT_EQ(TStatementRules::ElapsedText(3723004), "Time: 3723.004 sec");
    EXPECT_EQ(TStatementRules::ElapsedText(45), "Time: 0.045 sec");

    EXPECT_EQ(TStatementRules::AcceptQueryQuestion("\ndrop   table  t\n"),
              "Do you accept the given query\n\n\"drop table t\"?");
    const AnsiString exact(254, 'x');
    EXPECT_EQ(TStatementRules::AcceptQueryQuestion(exact),
              "Do you accept the given query\n\n\"" + exact + "\"?");
    const AnsiString longer(255, 'y');
    EXPECT_EQ(TStatementRules::AcceptQueryQuestion(longer),
              "Do you accept the given query\n\n\"" + AnsiString(251, 'y') + " ...\"?");
}

// The server takes parameters in a query, a change of data, a plan and a call; into any other
// statement the editor writes the values itself.
TEST(StatementRulesTest, ParametersTheServerTakes)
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
        EXPECT_EQ(TStatementRules::TakesParameters(c.text, c.server), c.takes) << c.text;
}

// The user's own transaction commands, as each server reads them; plain ones mean what the main
// window's Start transaction, Commit and Rollback do.
TEST(StatementRulesTest, TransactionCommandsAsEachServerReadsThem)
{
    using TCommand = TStatementRules::TTransactionCommand;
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
        const TCommand command = TStatementRules::TransactionCommand(c.text, c.server);
        EXPECT_EQ(command.Kind, c.kind) << c.text << " on " << int(c.server);
        EXPECT_EQ(command.Plain, c.plain) << c.text << " on " << int(c.server);
    }
}
