/*
 * Converts between dates and times and numbers that count days from 30 December 1899, the whole
 * part being the day and the fraction the time of day, and formats and parses such numbers.
 * Parsing uses the C locale with group separators rejected, or the default locale when the locale
 * form is asked.
 */
#include "core/text/DateTimeNumbers.h"

#include <cmath>

#include <QLocale>

namespace
{
const QDate DayZero(1899, 12, 30);
constexpr double MsecsPerDay = 86400000.0;

// "1,000" is not a number here: "," is never a separator of any kind.
QLocale NumberLocale()
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    return locale;
}
} // namespace

namespace DateTimeNumbers
{
std::optional<QDate> DateOfDay(long long day)
{
    const long long first = DayOfDate(FirstDate);
    const long long last = DayOfDate(LastDate);
    // A day outside FirstDate to LastDate gives no date.
    if (day < first || day > last)
        return std::nullopt;
    return DayZero.addDays(day);
}

long long DayOfDate(QDate date)
{
    return DayZero.daysTo(date);
}

QTime TimeOfNumber(double value)
{
    // The time is read from the fraction's size whatever the sign: -1.25 gives fmod -0.25, so
    // 06:00.
    const double fraction = std::fabs(std::fmod(value, 1.0));
    const int msecs = static_cast<int>(std::llround(fraction * MsecsPerDay));
    // A fraction a hair below 1 rounds to the next midnight, which is this day's 00:00.
    return QTime::fromMSecsSinceStartOfDay(msecs % static_cast<int>(MsecsPerDay));
}

double FractionOfTime(QTime time)
{
    return time.msecsSinceStartOfDay() / MsecsPerDay;
}

double NumberOf(QDate date, QTime time)
{
    const auto day = static_cast<double>(DayOfDate(date));
    const double fraction = FractionOfTime(time);
    // A negative day takes the fraction away, so day -1 at 06:00 is -1.25, which TimeOfNumber
    // reads back as 06:00.
    return day < 0 ? day - fraction : day + fraction;
}

QString FormatGeneral(double value)
{
    return QString::number(value, 'g', 15);
}

QString FormatFixed(double value)
{
    if (std::fmod(value, 1.0) == 0.0)
        return QString::number(value, 'f', 0);
    // Rounding to 12 significant digits first keeps binary noise out of the 8 decimals: 0.1+0.2
    // shows as 0.30000000.
    const double rounded = QString::number(value, 'g', 12).toDouble();
    return QString::number(rounded, 'f', 8);
}

std::optional<double> ParseNumber(const QString& text)
{
    bool ok = false;
    const double value = NumberLocale().toDouble(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<double> ParseLocaleNumber(const QString& text)
{
    bool ok = false;
    // QLocale() is the default locale, so its decimal and group separators apply here.
    const double value = QLocale().toDouble(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<long long> ParseWholeDays(const QString& text)
{
    bool ok = false;
    const long long value = NumberLocale().toLongLong(text, &ok);
    return ok ? std::optional<long long>(value) : std::nullopt;
}
} // namespace DateTimeNumbers
