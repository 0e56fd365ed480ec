/*
 * Checks the kill and disconnect statements built from the session grid's cells, the session and
 * lock queries and the confirmation texts per server. A cell that is not a plain whole number in
 * the accepted range must raise Exception before any statement text exists.
 */
#include "browser/TSessionStatements.h"

#include <gtest/gtest.h>

#include "core/Exception.h"

namespace
{

// MySQL gives KILL with the id trimmed and ignores the serial; Oracle quotes "sid, serial" in one
// string.
TEST(TSessionStatementsTest, KillAndDisconnectCarryTheSessionNumbers)
{
    const struct {
        ServerType Server;
        const char* Id;
        const char* Serial;
        const char* Kill;
    } cases[] = {
        {stype::MySQL, "42", "", "KILL 42"},
        {stype::MySQL, " 7 ", "x", "KILL 7"},
        {stype::Oracle, "131", "2207", "alter system kill session '131, 2207'"},
        {stype::Oracle, "0", "1", "alter system kill session '0, 1'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSessionStatements::Kill(c.Server, c.Id, c.Serial), c.Kill) << c.Id;
    // Disconnect has the Oracle form, ending with post_transaction.
    EXPECT_EQ(TSessionStatements::Disconnect("131", "2207"),
              "alter system disconnect session '131, 2207' post_transaction");
}

TEST(TSessionStatementsTest, CellsThatAreNotWholeNumbersNeverReachAStatement)
{
    // Empty or blank cells, added text, a sign, a decimal point, hex, an inner blank, non-ASCII
    // bytes and a nineteen-digit number are all refused.
    const char* hostile[] = {
        "",    "   ",  "1; DROP TABLE t", "1 OR 1=1", "1', '2'; drop user x --", "-1", "+5",
        "1.5", "0x10", "12 34",           "\xd9\xa3", "1234567890123456789"};
    // Each cell is tried in every place a number goes: id and serial of both servers' kills and of
    // disconnect.
    for (const char* cell : hostile) {
        EXPECT_THROW(TSessionStatements::Kill(stype::MySQL, cell, "1"), Exception) << cell;
        EXPECT_THROW(TSessionStatements::Kill(stype::Oracle, cell, "1"), Exception) << cell;
        EXPECT_THROW(TSessionStatements::Kill(stype::Oracle, "1", cell), Exception) << cell;
        EXPECT_THROW(TSessionStatements::Disconnect(cell, "1"), Exception) << cell;
        EXPECT_THROW(TSessionStatements::Disconnect("1", cell), Exception) << cell;
    }
}

// Lock queries exist for Oracle; MySQL gets an empty string.
TEST(TSessionStatementsTest, QueriesAndQuestionsPerServer)
{
    EXPECT_EQ(TSessionStatements::SessionsSQL(stype::MySQL), "SHOW PROCESSLIST");
    EXPECT_NE(TSessionStatements::SessionsSQL(stype::Oracle).find("FROM V$SESSION"),
              AnsiString::npos);
    EXPECT_NE(TSessionStatements::LocksSQL(stype::Oracle).find("from v$lock l"), AnsiString::npos);
    EXPECT_EQ(TSessionStatements::LocksSQL(stype::MySQL), "");
    EXPECT_EQ(TSessionStatements::KillQuestion(stype::MySQL, "42", ""),
              "Are you sure you want to kill the process\nID: 42?");
    EXPECT_EQ(TSessionStatements::KillQuestion(stype::Oracle, "131", "2207"),
              "Are you sure you want to kill the session\nSID: 131, Serial: 2207?");
    EXPECT_EQ(TSessionStatements::DisconnectQuestion("131", "2207"),
              "Are you sure you want to disconnect the session\nSID: 131, Serial: 2207?");
}

} // namespace
