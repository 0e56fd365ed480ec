/*
 * Checks that TCellOrder::Compare orders two optional cell texts by the column's field type.
 * Numbers and dates compare as values, a missing value sorts before any other, and strings or
 * texts that fail to parse as numbers compare as text. A failure prints both sides, with NULL for
 * a missing one.
 */
#include "core/data/TCellOrder.h"

#include <gtest/gtest.h>

namespace
{

// Gives a typed nullopt so the brace-initialised cases can mix missing cells with string literals.
std::optional<std::string_view> Null()
{
    return std::nullopt;
}

} // namespace

TEST(TCellOrder, OrdersByTheTypedValueWithNullFirstAndTextForTheRest)
{
    const struct {
        TFieldType Type;
        std::optional<std::string_view> A, B;
        int Expected;
    } cases[] = {
        {ftInteger, "9", "10", -1},
        {ftLargeint, "-20", "-3", -1},
        {ftSmallint, "7", "7", 0},
        {ftFloat, "2.5", "10", -1},
        {ftBCD, "100.10", "99.99", 1},
        {ftDate, "2024-02-01", "2023-12-31", 1},
        {ftDateTime, "2024-01-01 09:00:00", "2024-01-01 10:00:00", -1},
        {ftInteger, Null(), "-5", -1},
        {ftString, "b", Null(), 1},
        {ftInteger, Null(), Null(), 0},
        {ftString, "10", "9", -1},
        // A cell that is no number (typed into the grid) goes by its text.
        {ftInteger, "abc", "12", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCellOrder::Compare(c.Type, c.A, c.B), c.Expected)
            << c.A.value_or("NULL") << " vs " << c.B.value_or("NULL");
}
