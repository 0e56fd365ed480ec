/*
 * Checks that TStrings splits text at CR LF or LF, writes every line back followed by LF, the last
 * one too, and finds a line only by its exact text.
 */
#include "core/text/TStrings.h"

#include <gtest/gtest.h>

TEST(TStrings, TextRoundTripsAcceptingBothLineEnds)
{
    TStrings lines;
    lines.SetText("select 1\r\nfrom dual\n\nwhere x");
    EXPECT_EQ(lines, (TStrings{"select 1", "from dual", "", "where x"}));
    EXPECT_EQ(lines.Text(), "select 1\nfrom dual\n\nwhere x\n");
    lines.SetText(lines.Text());
    EXPECT_EQ(lines.Count(), 4);
    EXPECT_EQ(lines.IndexOf("from dual"), 1);
    EXPECT_EQ(lines.IndexOf("nothing"), -1);
    lines.SetText("");
    EXPECT_TRUE(lines.IsEmpty());
}
