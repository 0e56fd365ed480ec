/*
 * Checks the numbers that stand for moments. The whole part counts days, with day 0 on 1899-12-30,
 * and the fraction is the time of day. The file also covers text conversion that always uses a
 * point whatever the default locale, and a parser that follows the locale.
 */
#include "core/text/DateTimeNumbers.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace DateTimeNumbers;

namespace
{
struct Moment {
    double Value;
    QDate Date;
    QTime Time;
};

// In -1.25 the fraction counts forward from day -1, giving 1899-12-29 at 06:00 rather than 18:00.
const Moment Moments[] = {
    {0, QDate(1899, 12, 30), QTime(0, 0)},        {2.5, QDate(1900, 1, 1), QTime(12, 0)},
    {-1.25, QDate(1899, 12, 29), QTime(6, 0)},    {-36522, QDate(1800, 1, 1), QTime(0, 0)},
    {37547.5, QDate(2002, 10, 18), QTime(12, 0)}, {40000, QDate(2009, 7, 6), QTime(0, 0)},
    {40000.25, QDate(2009, 7, 6), QTime(6, 0)},   {45000, QDate(2023, 3, 15), QTime(0, 0)},
    {45000.75, QDate(2023, 3, 15), QTime(18, 0)},
};
} // namespace

TEST(DateTimeNumbers, DayNumbersAndMomentsConvertBothWays)
{
    for (const Moment& moment : Moments) {
        SCOPED_TRACE(moment.Value);
        // Truncation toward zero is what puts -1.25 on day -1 rather than -2.
        const auto day = static_cast<long long>(moment.Value); // truncated toward zero
        EXPECT_EQ(DateOfDay(day), moment.Date);
        EXPECT_EQ(TimeOfNumber(moment.Value), moment.Time);
        EXPECT_EQ(DayOfDate(moment.Date), day);
        EXPECT_DOUBLE_EQ(NumberOf(moment.Date, moment.Time), moment.Value);
    }
}

TEST(DateTimeNumbers, DatesOutsideTheYears100To9999HaveNoDayNumber)
{
    // Days -657434 and 2958465 are the first and last with a date, and one step past either gives
    // an empty result.
    EXPECT_EQ(DateOfDay(-657434), QDate(100, 1, 1));
    EXPECT_EQ(DateOfDay(2958465), QDate(9999, 12, 31));
    EXPECT_FALSE(DateOfDay(-657435));
    EXPECT_FALSE(DateOfDay(2958466));
}

TEST(DateTimeNumbers, TimeIsRoundedToTheMillisecondAndNeverReachesMidnight)
{
    // 0.123456 of a day is 10666.5984 seconds, which rounds to 02:57:46.598.
    EXPECT_EQ(TimeOfNumber(40000.123456), QTime(2, 57, 46, 598));
    // A fraction that rounds up to a whole day gives 00:00, never 24:00.
    EXPECT_EQ(TimeOfNumber(40000.9999999999), QTime(0, 0));
}

TEST(DateTimeNumbers, TextsUseAPointWhateverTheLocale)
{
    // The default locale is saved and restored at the end. German uses a decimal comma, so output
    // with a point shows the format ignores the locale.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    EXPECT_EQ(FormatGeneral(37547.5), "37547.5");
    EXPECT_EQ(FormatGeneral(40000), "40000");
    EXPECT_EQ(FormatGeneral(-1.25), "-1.25");
    // General form drops the floating noise in the sum, such as 0.30000000000000004.
    EXPECT_EQ(FormatGeneral(0.1 + 0.2), "0.3");

    EXPECT_EQ(FormatFixed(40000.25), "40000.25000000");
    // Fixed form gives eight decimals unless the value is whole.
    EXPECT_EQ(FormatFixed(40000), "40000");
    EXPECT_EQ(FormatFixed(-1.5), "-1.50000000");
    EXPECT_EQ(FormatFixed(45000.123456789), "45000.12345680"); // 12 significant digits

    EXPECT_EQ(ParseNumber("40000.25"), 40000.25);
    EXPECT_EQ(ParseNumber("-1.25"), -1.25);
    EXPECT_EQ(ParseWholeDays("40000"), 40000);
    EXPECT_EQ(ParseWholeDays("-0"), 0);
    // Commas, letters, empty text and trailing characters fail in both parsers.
    for (const char* notANumber : {"37547,5", "1,000", "abc", "", "12a"}) {
        SCOPED_TRACE(notANumber);
        EXPECT_FALSE(ParseNumber(notANumber));
        EXPECT_FALSE(ParseWholeDays(notANumber));
    }
    // Whole-day parsing also rejects a fraction.
    EXPECT_FALSE(ParseWholeDays("40000.5"));

    QLocale::setDefault(previous);
}

// A number the user wrote (a selection, the clipboard) reads with the locale's separator.
TEST(DateTimeNumbers, TheUsersNumbersReadWithTheLocalesSeparator)
{
    using namespace DateTimeNumbers;
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Under German the comma is the separator, and surrounding spaces are accepted.
    EXPECT_EQ(ParseLocaleNumber("37547,5"), 37547.5);
    EXPECT_EQ(ParseLocaleNumber(" -1,25 "), -1.25);
    EXPECT_FALSE(ParseLocaleNumber("abc"));
    // Under the C locale the point is the separator, so a comma now fails.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(ParseLocaleNumber("37547.5"), 37547.5);
    EXPECT_FALSE(ParseLocaleNumber("37547,5"));
    QLocale::setDefault(previous);
}
