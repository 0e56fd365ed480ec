/*
 * Checks that WithLineEnd turns every CR LF, lone LF and lone CR into the given end, so
 * "d\r\r\n\ne" holds three breaks.
 */
#include "core/text/TTextFile.h"

#include <gtest/gtest.h>

TEST(TTextFileTest, WithLineEndWritesEveryKindOfLineBreakAsTheOneGiven)
{
    const QString text = "a\r\nb\nc\rd\r\r\n\ne";
    EXPECT_EQ(TTextFile::WithLineEnd(text, "\n"), "a\nb\nc\nd\n\n\ne");
    EXPECT_EQ(TTextFile::WithLineEnd(text, "\r\n"), "a\r\nb\r\nc\r\nd\r\n\r\n\r\ne");
    EXPECT_EQ(TTextFile::WithLineEnd(text, "\r"), "a\rb\rc\rd\r\r\re");
    EXPECT_EQ(TTextFile::WithLineEnd("no break", "\r\n"), "no break");
}
