#pragma once

#include <optional>

#include <QDate>
#include <QString>
#include <QTime>

// Date-time values as day numbers: whole days since 30 December 1899, the time of day as the
// fraction. Before that day the whole part is negative and the fraction still counts forward
// from midnight (-1.25 is 29 December 1899, 06:00). Texts the program writes and reads use "."
// whatever the locale; only ParseLocaleNumber reads the user's own writing.
namespace DateTimeNumbers
{
// The dates a day number may stand for.
inline const QDate FirstDate(100, 1, 1);
inline const QDate LastDate(9999, 12, 31);

// Empty outside FirstDate .. LastDate.
std::optional<QDate> DateOfDay(long long day);
long long DayOfDate(QDate date);
// The time of day held in the fraction of value, to the millisecond.
QTime TimeOfNumber(double value);
double FractionOfTime(QTime time);
// The day number of a date at a time of day.
double NumberOf(QDate date, QTime time);

// The general form: up to 15 significant digits ("37547.5", "40000").
QString FormatGeneral(double value);
// Whole days alone as an integer; otherwise rounded to 12 significant digits and written
// with 8 decimals ("40000.25000000").
QString FormatFixed(double value);
// Empty when the text is not a number written with ".".
std::optional<double> ParseNumber(const QString& text);
// A number as the user wrote it (a selection, the clipboard): with the locale's decimal
// separator; empty when the text is none.
std::optional<double> ParseLocaleNumber(const QString& text);
std::optional<long long> ParseWholeDays(const QString& text);
} // namespace DateTimeNumbers
