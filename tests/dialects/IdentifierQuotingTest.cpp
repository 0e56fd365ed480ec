#include <gtest/gtest.h>

#include "dialects/IdentifierQuoting.h"

TEST(IdentifierQuoting, QuotesWhatIsNotAPlainNameForTheServer)
{
    struct Case {
        const char* name;
        IdentifierCase folding;
        const char* expected;
    } cases[] = {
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
    for (const Case& c : cases)
        EXPECT_EQ(QuoteIdentifier(c.name, c.folding, '"', '"'), c.expected) << c.name;

    EXPECT_EQ(QuoteIdentifier("a`b", IdentifierCase::AsTyped, '`', '`'), "`a``b`");
    EXPECT_EQ(QuoteIdentifier("a]b", IdentifierCase::AsTyped, '[', ']'), "[a]]b]");
    EXPECT_EQ(DoubleQuotes("it's", '\''), "it''s");
}
