/*
 * Checks the texts TStatementRules builds for the user: run confirmations, the affected-rows
 * status, the elapsed time and a query quoted for acceptance.
 */
#include <gtest/gtest.h>

#include "childwin/TStatementRules.h"

TEST(StatementRulesTest, TextsShownToTheUser)
{
    EXPECT_EQ(TStatementRules::RowsQuestion(1), "1 row will be affected.\nDo you accept?");
    EXPECT_EQ(TStatementRules::RowsQuestion(3), "3 rows will be affected.\nDo you accept?");
    // Zero rows take the singular, as one does; only three gets "rows".
    EXPECT_EQ(TStatementRules::RowsQuestion(0), "0 row will be affected.\nDo you accept?");
    EXPECT_EQ(TStatementRules::MultiQuestion(3), "3 queries will be proceeded.\nDo you accept?");
    EXPECT_EQ(TStatementRules::RowsAffectedStatus(2), "2 row(s) were affected.");
    // The argument is in milliseconds: 3723004 gives 3723.004, and 45 is padded to 0.045.
    EXPECT_EQ(TStatementRules::ElapsedText(3723004), "Time: 3723.004 sec");
    EXPECT_EQ(TStatementRules::ElapsedText(45), "Time: 0.045 sec");

    // Line ends around the query are trimmed, and runs of blanks inside it become one space.
    EXPECT_EQ(TStatementRules::AcceptQueryQuestion("\ndrop   table  t\n"),
              "Do you accept the given query\n\n\"drop table t\"?");
    const AnsiString exact(254, 'x');
    EXPECT_EQ(TStatementRules::AcceptQueryQuestion(exact),
              "Do you accept the given query\n\n\"" + exact + "\"?");
    // 254 characters show whole; 255 become 251 kept plus " ...".
    const AnsiString longer(255, 'y');
    EXPECT_EQ(TStatementRules::AcceptQueryQuestion(longer),
              "Do you accept the given query\n\n\"" + AnsiString(251, 'y') + " ...\"?");
}
