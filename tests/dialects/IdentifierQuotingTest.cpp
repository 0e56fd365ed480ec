/*
 * Table tests for QuoteIdentifier, QuoteOwnerName and DoubleQuotes: each case gives a name and how
 * the server folds unquoted names, and expects the exact text. Per the cases, a name stays bare
 * only when it is a plain identifier that the folding leaves unchanged and not a reserved word, so
 * "Orders" is bare when AsTyped but quoted under either folding. Any other name is wrapped in the
 * given open and close characters, with the close character doubled inside; the empty name still
 * gets its quotes.
 */
#include "dialects/IdentifierQuoting.h"

#include <gtest/gtest.h>

namespace
{

// One expectation: the name, the server's folding and the quoted text expected.
struct QuotingCase {
    const char* name;
    IdentifierCase folding;
    const char* expected;
};

} // namespace

TEST(IdentifierQuoting, QuotesWhatIsNotAPlainNameForTheServer)
{
    const QuotingCase cases[] = {
        {"orders", IdentifierCase::FoldsLower, "orders"},
        {"Orders", IdentifierCase::FoldsLower, "\"Orders\""},
        {"ORDERS", IdentifierCase::FoldsUpper, "ORDERS"},
        {"Orders", IdentifierCase::FoldsUpper, "\"Orders\""},
        {"Orders", IdentifierCase::AsTyped, "Orders"},
        {"my table", IdentifierCase::AsTyped, "\"my table\""},
        {"x; drop table y", IdentifierCase::AsTyped, "\"x; drop table y\""},
        {"a\"b", IdentifierCase::AsTyped, "\"a\"\"b\""},
        {"order", IdentifierCase::FoldsLower, "\"order\""},
        {"USER", IdentifierCase::FoldsUpper, "\"USER\""},
        {"1st", IdentifierCase::AsTyped, "\"1st\""},
        {"t_1$", IdentifierCase::AsTyped, "t_1$"},
        {"", IdentifierCase::AsTyped, "\"\""},
        {"caf\xC3\xA9", IdentifierCase::FoldsLower, "\"caf\xC3\xA9\""},
    };
    // The name is streamed with each failure so the failing case can be told apart.
    for (const QuotingCase& c : cases)
        EXPECT_EQ(QuoteIdentifier(c.name, c.folding, '"', '"'), c.expected) << c.name;

    EXPECT_EQ(QuoteIdentifier("a`b", IdentifierCase::AsTyped, '`', '`'), "`a``b`");
    // With brackets only the closing character is doubled: "a]b" gives "[a]]b]".
    EXPECT_EQ(QuoteIdentifier("a]b", IdentifierCase::AsTyped, '[', ']'), "[a]]b]");
    EXPECT_EQ(DoubleQuotes("it's", '\''), "it''s");
}

// Owner and name are judged separately, so "sales.Orders" under lower folding leaves the owner
// bare and quotes only the name; a name with no dot is quoted as QuoteIdentifier would.
TEST(IdentifierQuoting, QuotesEachPartOfAnOwnerQualifiedName)
{
    const QuotingCase cases[] = {
        {"sales.orders", IdentifierCase::FoldsLower, "sales.orders"},
        {"Sales.My Orders", IdentifierCase::FoldsLower, "\"Sales\".\"My Orders\""},
        {"sales.Orders", IdentifierCase::FoldsLower, "sales.\"Orders\""},
        {"SCOTT.EMP", IdentifierCase::FoldsUpper, "SCOTT.EMP"},
        {"scott.EMP", IdentifierCase::FoldsUpper, "\"scott\".EMP"},
        // Split at the first ".": the rest is one name, dots and all.
        {"s.a.b", IdentifierCase::FoldsLower, "s.\"a.b\""},
        {"x\".y; drop table z", IdentifierCase::FoldsLower, "\"x\"\"\".\"y; drop table z\""},
        {".t", IdentifierCase::FoldsLower, "\"\".t"},
        {"orders", IdentifierCase::FoldsLower, "orders"},
        {"My Orders", IdentifierCase::FoldsLower, "\"My Orders\""},
    };
    for (const QuotingCase& c : cases)
        EXPECT_EQ(QuoteOwnerName(c.name, c.folding, '"', '"'), c.expected) << c.name;

    EXPECT_EQ(QuoteOwnerName("dbo.my]t", IdentifierCase::AsTyped, '[', ']'), "dbo.[my]]t]");
}
