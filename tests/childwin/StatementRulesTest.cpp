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

TEST(StatementRulesTest, MessagesNameTheEditorsLine)
{
    // The statement began on editor line 3.
    const auto editorLine = [](int line) { return line + 2; };
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"... near 'x y' at line 3.", "... near 'x y' at line 5."},
        {"Dynamic SQL Error\nToken unknown - line 1, column 7\nx.",
         "Dynamic SQL Error\nToken unknown - line 3, column 7\nx."},
        {"LINE 12: frm t", "LINE 14: frm t"},
        {"at line 2 and line 4", "at line 4 and line 6"},
        {"syntax error at or near \"x\"", "syntax error at or near \"x\""},
        {"column baseline 3 is unknown", "column baseline 3 is unknown"},
        {"lines 3 to 4", "lines 3 to 4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TStatementRules::WithEditorLines(c.message, editorLine), c.shown) << c.message;
}
