/*
 * Converts text typed for a statement parameter into a bound value of the chosen type. Assign
 * trims the text, picks a parser for the type, then sets the TParam or raises through Refuse; each
 * parser returns an empty optional rather than a default value. Types is the one table that
 * TypeNamed and NameOf search, and both fall back to String.
 */
#include "editor/TParamValue.h"

#include <cmath>

#include <QDateTime>
#include <QLocale>

#include "core/Exception.h"
#include "core/data/TParam.h"
#include "core/text/DateTimeNumbers.h"

namespace
{

// The message quotes the text as typed, before trimming, so the user sees what they entered.
[[noreturn]] void Refuse(const TParam& param, const AnsiString& text, const char* what)
{
    throw Exception("The value '" + text + "' of parameter :" + param.Name + " is not " + what +
                    ".");
}

std::optional<long long> WholeNumber(const QString& text)
{
    bool ok = false;
    // toLongLong accepts only a whole number in range: "12.5", "1e3" or a value past the 64-bit
    // range fail.
    const long long value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Written with "." or with the locale's decimal separator.
std::optional<double> Number(const QString& text)
{
    bool ok = false;
    // The C locale is tried first so "1.5" reads the same on every machine; the user's locale is
    // tried only when it refuses the text.
    double value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        value = QLocale().toDouble(text, &ok);
    // An infinite or NaN result is refused as well as text that does not parse.
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

std::optional<QDate> DateOf(const QString& text)
{
    // The yyyy-MM-dd form is tried before the locale's short format, so text in that form is never
    // read the locale's way.
    for (const QString& format :
         {QString("yyyy-MM-dd"), QLocale().dateFormat(QLocale::ShortFormat)})
        if (const QDate date = QDate::fromString(text, format); date.isValid())
            return date;
    return std::nullopt;
}

std::optional<QTime> TimeOf(const QString& text)
{
    // Each format must match the whole text: "09:30" fails the first and matches the second,
    // "09:30:15.250" matches only the third.
    for (const char* format : {"HH:mm:ss", "HH:mm", "HH:mm:ss.zzz"})
        if (const QTime time = QTime::fromString(text, format); time.isValid())
            return time;
    return std::nullopt;
}

std::optional<QDateTime> DateTimeOf(const QString& text)
{
    QString spaced = text;
    spaced.replace('T', ' ');
    const int blank = int(spaced.indexOf(' '));
    const auto date = DateOf(blank < 0 ? spaced : spaced.left(blank));
    if (!date)
        return std::nullopt;
    // A date with no time part means midnight.
    if (blank < 0)
        return QDateTime(*date, QTime(0, 0));
    // trimmed drops extra blanks before the time; a time that does not parse refuses the whole
    // value instead of falling back to midnight.
    const auto time = TimeOf(spaced.mid(blank + 1).trimmed());
    return time ? std::optional(QDateTime(*date, *time)) : std::nullopt;
}

void SetDateTime(TParam& param, TFieldType type, QDate date, QTime time)
{
    param.DataType = type;
    param.SetAsDateTime(DateTimeNumbers::NumberOf(date, time));
}

} // namespace

const std::vector<TParamValue::TType>& TParamValue::Types()
{
    // The list order is the order offered to the user, String first; Currency binds as ftBCD and
    // Null as ftUnknown.
    static const std::vector<TType> types = {
        {"String", ftString},     {"Integer", ftInteger}, {"Float", ftFloat},
        {"Currency", ftBCD},      {"Date", ftDate},       {"Time", ftTime},
        {"DateTime", ftDateTime}, {"Boolean", ftBoolean}, {"Null", ftUnknown}};
    return types;
}

TFieldType TParamValue::TypeNamed(const AnsiString& name)
{
    for (const TType& type : Types())
        if (name == type.Name)
            return type.Type;
    // An unknown name gives String, as an unknown type gives "String" in NameOf.
    return ftString;
}

AnsiString TParamValue::NameOf(TFieldType type)
{
    for (const TType& known : Types())
        if (known.Type == type)
            return known.Name;
    return "String";
}

void TParamValue::Assign(TParam& param, TFieldType type, const AnsiString& text)
{
    // Parsing and the empty check use the trimmed text; String keeps the text untouched, blanks
    // included.
    const QString typed = QString::fromStdString(text).trimmed();
    if (type == ftString) {
        param.SetAsString(text);
        return;
    }
    param.DataType = type;
    // DataType is set before this check, so Clear runs with the chosen type already in place;
    // ftUnknown or blank text never reaches a parser.
    if (type == ftUnknown || typed.isEmpty()) {
        param.Clear();
        return;
    }
    switch (type) {
    case ftInteger: {
        const auto value = WholeNumber(typed);
        if (!value)
            Refuse(param, text, "a whole number");
        param.SetAsLargeInt(*value);
        return;
    }
    case ftFloat: {
        const auto value = Number(typed);
        if (!value)
            Refuse(param, text, "a number");
        param.SetAsFloat(*value);
        return;
    }
    case ftBCD: {
        // Parsed like Float, then rounded: 12.34567 gives round(123456.7) = 123457, so 12.3457.
        const auto value = Number(typed);
        if (!value)
            Refuse(param, text, "an amount");
        // An amount keeps four decimals.
        param.SetAsFloat(std::round(*value * 10000) / 10000);
        return;
    }
    case ftDate: {
        const auto value = DateOf(typed);
        if (!value)
            Refuse(param, text, "a date (year-month-day)");
        SetDateTime(param, ftDate, *value, QTime(0, 0));
        return;
    }
    case ftTime: {
        const auto value = TimeOf(typed);
        if (!value)
            Refuse(param, text, "a time (hours:minutes:seconds)");
        SetDateTime(param, ftTime, QDate(1899, 12, 30), *value);
        return;
    }
    case ftDateTime: {
        const auto value = DateTimeOf(typed);
        if (!value)
            Refuse(param, text, "a date and time (year-month-day hours:minutes:seconds)");
        SetDateTime(param, ftDateTime, value->date(), value->time());
        return;
    }
    case ftBoolean:
        // Only the words true and false, in any letter case, are accepted; 1, 0, yes or no are
        // refused.
        if (typed.compare("true", Qt::CaseInsensitive) == 0)
            param.SetAsBoolean(true);
        else if (typed.compare("false", Qt::CaseInsensitive) == 0)
            param.SetAsBoolean(false);
        else
            Refuse(param, text, "True or False");
        return;
    // A type without a case of its own is bound as the untrimmed text.
    default:
        param.SetAsString(text);
    }
}
