/*
 * Checks TCompletionFormat::Parse on completion-list markup. \image{n} sets Image, which is -1
 * when the tag is absent or not a number. \column{} starts a new column, and \color{...} begins a
 * run in that colour, given by name, $hex or decimal; a \style tag adds no text and keeps the
 * current colour.
 */
#include <gtest/gtest.h>

#include "childwin/TCompletionFormat.h"

TEST(CompletionFormatTest, ImageColumnsAndColours)
{
    const TCompletionFormat table = TCompletionFormat::Parse("\\image{2}\\column{}ORDERS");
    EXPECT_EQ(table.Image, 2);
    ASSERT_EQ(table.Columns.size(), 2u);
    EXPECT_TRUE(table.Columns[0].empty());
    EXPECT_EQ(table.ColumnText(1), "ORDERS");

    const TCompletionFormat column =
        TCompletionFormat::Parse("NAME\\column{}\\color{clGreen}varchar(20)");
    EXPECT_EQ(column.Image, -1);
    ASSERT_EQ(column.Columns.size(), 2u);
    EXPECT_EQ(column.Columns[0], (TCompletionFormat::TColumn{{"NAME", std::nullopt}}));
    // clGreen maps to 0x008000 for the text after it.
    EXPECT_EQ(column.Columns[1], (TCompletionFormat::TColumn{{"varchar(20)", 0x008000u}}));

    const TCompletionFormat mixed = TCompletionFormat::Parse(
        "\\image{1}\\column{}p\\column{}(a \\color{$000080}int\\color{123}x\\style{+B})");
    EXPECT_EQ(mixed.Image, 1);
    ASSERT_EQ(mixed.Columns.size(), 3u);
    EXPECT_EQ(mixed.Columns[2],
              (TCompletionFormat::TColumn{
                  {"(a ", std::nullopt}, {"int", 0x80u}, {"x", 123u}, {")", 123u}}));
    EXPECT_EQ(mixed.ColumnText(2), "(a intx)");
    // A column index past the end gives empty text instead of failing.
    EXPECT_EQ(mixed.ColumnText(7), "");

    // Names go through ColorValue's table, while $000080 above was read as written and gave 0x80.
    EXPECT_EQ(TCompletionFormat::ColorValue("clNavy"), 0x800000u);
    EXPECT_EQ(TCompletionFormat::ColorValue("nonsense"), std::nullopt);
    EXPECT_EQ(TCompletionFormat::Parse("\\image{x}a").Image, -1);
}
