/*
 * Exercises TCellText's conversions between a cell's stored text, its typed value and the text
 * shown in a grid. Booleans accept several spellings and show as True or False. Numbers must parse
 * as the whole text. Date-times are a day count from 1899-12-30, with the time of day as the
 * fraction.
 */
#include "core/data/TCellText.h"

#include <gtest/gtest.h>

#include "core/EDatabaseError.h"

TEST(TCellText, BooleansReadAsTheVclShowsThem)
{
    for (const char* yes : {"t", "1", "true", "TRUE"}) {
        EXPECT_EQ(TCellText::ToDisplay(ftBoolean, yes), "True") << yes;
        EXPECT_TRUE(TCellText::ToBoolean(yes));
    }
    for (const char* no : {"f", "0", "false"})
        EXPECT_EQ(TCellText::ToDisplay(ftBoolean, no), "False") << no;
    EXPECT_EQ(TCellText::FromDisplay(ftBoolean, "True"), "1");
    EXPECT_EQ(TCellText::FromDisplay(ftString, "True"), "True");
    EXPECT_THROW(TCellText::ToBoolean("maybe"), EDatabaseError);
}

TEST(TCellText, NumbersParseWholeTextsOnly)
{
    EXPECT_EQ(TCellText::ToInteger(ftLargeint, "9007199254740993"), 9007199254740993LL);
    EXPECT_EQ(TCellText::ToInteger(ftInteger, "-42"), -42);
    // A BCD text read as an integer is rounded, so 12.50 gives 13 rather than 12.
    EXPECT_EQ(TCellText::ToInteger(ftBCD, "12.50"), 13);
    EXPECT_DOUBLE_EQ(TCellText::ToFloat(ftBCD, "-123.4500"), -123.45);
    EXPECT_EQ(TCellText::FromFloat(0.1), "0.1");
    EXPECT_THROW(TCellText::ToInteger(ftString, "12abc"), EDatabaseError);
    EXPECT_THROW(TCellText::ToFloat(ftString, ""), EDatabaseError);
}

TEST(TCellText, DateTimesAreDaysSince1899_12_30)
{
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"1899-12-30", 0},
        {"1900-01-01", 2},
        {"2024-02-29", 45351},
        {"2024-02-29 18:00:00", 45351.75},
        {"1899-12-29 06:00:00", -1.25},
        {"12:00:00", 0.5},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(TCellText::ToDateTime(c.text), c.value) << c.text;
        // The length of the text picks the field type, so each value must write back in the same
        // shape it was read from.
        const TFieldType type = AnsiString(c.text).size() == 10  ? ftDate
                                : AnsiString(c.text).size() == 8 ? ftTime
                                                                 : ftDateTime;
        EXPECT_EQ(TCellText::FromDateTime(type, c.value), c.text);
    }
    // A zone offset after the time is accepted without changing the day count. Fractional seconds
    // add their share of 86400 seconds to the day.
    EXPECT_DOUBLE_EQ(TCellText::ToDateTime("2024-02-29 18:00:00+02"), 45351.75);
    EXPECT_DOUBLE_EQ(TCellText::ToDateTime("2024-02-29 18:00:00.5-05:30"), 45351.75 + 0.5 / 86400);
    EXPECT_EQ(TCellText::FromDateTime(ftDateTime, 45351.75 + 0.123456 / 86400),
              "2024-02-29 18:00:00.123456");
    EXPECT_THROW(TCellText::ToDateTime("yesterday"), EDatabaseError);
}
