/*
 * Converts cells between the canonical text form and typed values. Integers, floats and booleans
 * are parsed strictly and throw EDatabaseError on any other text. Date-times become a double of
 * days since kEpochDays, built with civil-date arithmetic, and binary values go to and from hex
 * display text. The parsing helpers share a position index that each one advances past what it
 * read. That is how ToDateTime chains ReadDate, an optional ' ' or 'T', ReadTime and OnlyZoneLeft.
 * FromDateTime splits the double back into days and microseconds and prints them.
 */
#include "core/data/TCellText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/EDatabaseError.h"
#include "core/text/TUtf8.h"

namespace
{

// Byte-wise, case-insensitive comparison; a difference in length answers false at once.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Strips blanks only, not tabs or line ends.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

[[noreturn]] void NotValid(std::string_view text, const char* kind)
{
    // Marked noreturn, so the callers need no return after calling it.
    throw EDatabaseError("'" + AnsiString(text) + "' is not a valid " + kind + " value");
}

bool IsFractional(TFieldType type)
{
    return type == ftFloat || type == ftBCD;
}

// Days from 1970-01-01 of a civil date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Months are counted from March, with January and February belonging to the year before, so a
    // leap day falls at the end of a year; years are grouped in eras of 400, and negative years
    // round the era down.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct CivilDate {
    std::int64_t Year;
    unsigned Month, Day;
};

CivilDate CivilFromDays(std::int64_t z)
{
    // The inverse of DaysFromCivil: CivilFromDays(DaysFromCivil(y, m, d)) gives y, m, d back, and
    // the year is moved forward again for January and February (m <= 2).
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

// Days from DaysFromCivil's origin to the epoch: subtracted when a date is read and added back
// when one is written, so stored day numbers count from the epoch.
const std::int64_t kEpochDays = DaysFromCivil(1899, 12, 30);
constexpr double kMicrosPerDay = 86400.0 * 1e6;

// Reads digits at pos into value; false when there are none.
bool ReadNumber(std::string_view text, size_t& pos, std::int64_t& value)
{
    // from_chars accepts a leading '-' but no '+' or blank: "-5" reads as -5, while " 5" fails.
    const auto [end, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), value);
    if (ec != std::errc())
        return false;
    pos = size_t(end - text.data());
    return true;
}

bool Expect(std::string_view text, size_t& pos, char c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

// "HH:MM:SS[.ffffff]" at pos, as a fraction of a day.
bool ReadTime(std::string_view text, size_t& pos, double& fraction)
{
    std::int64_t h = 0, m = 0, s = 0;
    // Hours and minutes are required and seconds are optional: "12:30" reads as 12:30:00, while
    // "12:30:" fails.
    if (!ReadNumber(text, pos, h) || !Expect(text, pos, ':') || !ReadNumber(text, pos, m))
        return false;
    if (Expect(text, pos, ':') && !ReadNumber(text, pos, s))
        return false;
    double micros = 0;
    if (Expect(text, pos, '.')) {
        // Each fractional digit adds a tenth as much as the one before, in microseconds: ".5" adds
        // 500000 and ".25" adds 250000. Digits past the sixth add less than a microsecond and only
        // sway the rounding.
        double scale = 1e5;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            micros += (text[pos++] - '0') * scale;
            scale /= 10;
        }
    }
    // Example: "06:00:00" gives 21600e6 / 86400e6 = 0.25.
    fraction = ((h * 3600 + m * 60 + s) * 1e6 + std::round(micros)) / kMicrosPerDay;
    return true;
}

// "[-]YYYY-MM-DD" at pos, as days since 1899-12-30.
bool ReadDate(std::string_view text, size_t& pos, std::int64_t& days)
{
    std::int64_t y = 0, m = 0, d = 0;
    if (!ReadNumber(text, pos, y) || !Expect(text, pos, '-') || !ReadNumber(text, pos, m) ||
        !Expect(text, pos, '-') || !ReadNumber(text, pos, d))
        return false;
    // Month and day are checked only by range.
    if (m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    days = DaysFromCivil(y, unsigned(m), unsigned(d)) - kEpochDays;
    return true;
}

// A trailing "+HH[:MM]" / "-HH[:MM]" / "Z" zone offset is accepted and ignored: the
// value is the wall-clock time the server wrote.
bool OnlyZoneLeft(std::string_view text, size_t pos)
{
    // Example: " +02:00" trims to "+02:00" and passes, since only digits and colons follow the
    // sign; " pm" fails.
    const std::string_view rest = Trimmed(text.substr(pos));
    if (rest.empty() || rest == "Z")
        return true;
    if (rest[0] != '+' && rest[0] != '-')
        return false;
    return rest.find_first_not_of("0123456789:", 1) == std::string_view::npos;
}

// Days and fraction joined as the date-time number: before 1899-12-30 the fraction
// still counts forward within the day, so it is subtracted from the negative day.
double Combine(std::int64_t days, double fraction)
{
    // Example: day -1 with fraction 0.25 (06:00) gives -1.25, not -0.75; FromDateTime reads the
    // fraction back through fabs.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

AnsiString TwoDigits(unsigned value)
{
    char text[8];
    // Taking % 100 keeps the text at two digits for any value.
    std::snprintf(text, sizeof text, "%02u", value % 100);
    return text;
}

} // namespace

namespace TCellText
{

AnsiString ToDisplay(TFieldType type, std::string_view text)
{
    // Throws for a boolean cell whose text ToBoolean does not know.
    if (type == ftBoolean)
        return ToBoolean(text) ? "True" : "False";
    return AnsiString(text);
}

std::string_view Prefix(std::string_view text, std::size_t limit)
{
    return text.substr(0, TUtf8::WholeCharacters(text, limit));
}

AnsiString BinaryToDisplay(std::string_view bytes, std::size_t shownBytes)
{
    constexpr char Digits[] = "0123456789abcdef";
    const size_t shown = std::min(bytes.size(), shownBytes);
    AnsiString text;
    // Three characters per byte (two digits and a blank), plus room for " ...". Example: bytes 00,
    // ff, 41 give "00 ff 41".
    text.reserve(shown * 3 + 4);
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0)
            text += ' ';
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text += Digits[byte >> 4];
        text += Digits[byte & 0x0F];
    }
    // Compared with shownBytes, so the mark appears only when bytes were left out.
    if (bytes.size() > shownBytes)
        text += " ...";
    return text;
}

std::optional<AnsiString> BinaryFromDisplay(std::string_view text)
{
    const auto digit = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    AnsiString bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        // Blanks may stand between pairs, but not inside one.
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r') {
            ++i;
            continue;
        }
        // Example: "0ff" fails because the last 'f' has no partner, and "0 ff" fails because the
        // '0' is followed by a blank.
        if (i + 1 >= text.size() || digit(text[i]) < 0 || digit(text[i + 1]) < 0)
            return std::nullopt;
        bytes += char(digit(text[i]) * 16 + digit(text[i + 1]));
        i += 2;
    }
    return bytes;
}

std::int64_t ToInteger(TFieldType type, std::string_view text)
{
    // A boolean reads as 1 or 0.
    if (type == ftBoolean)
        return ToBoolean(text) ? 1 : 0;
    const std::string_view value = Trimmed(text);
    std::int64_t result = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), result);
    if (ec == std::errc() && end == value.data() + value.size())
        return result;
    // A number that reads only in part goes to ToFloat, so "12.7" becomes 13 by llround. Text with
    // no leading number is invalid unless the type is fractional. A number out of range is invalid
    // as well.
    if (IsFractional(type) || ec == std::errc())
        return std::llround(ToFloat(type, text));
    NotValid(text, "integer");
}

double ToFloat(TFieldType type, std::string_view text)
{
    if (type == ftBoolean)
        return ToBoolean(text) ? 1 : 0;
    const std::string_view value = Trimmed(text);
    double result = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), result);
    // The whole text must be one number: "1.5" reads, while "1.5x" and "" throw.
    if (ec != std::errc() || end != value.data() + value.size())
        NotValid(text, "floating point");
    return result;
}

bool ToBoolean(std::string_view text)
{
    const std::string_view value = Trimmed(text);
    // Matched case-insensitively after trimming: " Yes " is true and "2" throws.
    for (const char* yes : {"t", "1", "true", "y", "yes"})
        if (EqualsNoCase(value, yes))
            return true;
    for (const char* no : {"f", "0", "false", "n", "no"})
        if (EqualsNoCase(value, no))
            return false;
    NotValid(text, "boolean");
}

double ToDateTime(std::string_view text)
{
    const std::string_view value = Trimmed(text);
    size_t pos = 0;
    std::int64_t days = 0;
    double fraction = 0;
    // A text longer than two characters that has a colon and no hyphen is a time alone; any other
    // text must start with a date. Example: "-5:00" holds a hyphen, so it is read as a date and
    // fails.
    const bool isTime = value.size() > 2 && value.find(':') != std::string_view::npos &&
                        value.find('-') == std::string_view::npos;
    if (isTime) {
        if (ReadTime(value, pos, fraction) && OnlyZoneLeft(value, pos))
            return fraction;
        NotValid(text, "date and time");
    }
    if (!ReadDate(value, pos, days))
        NotValid(text, "date and time");
    // After the date, a blank or 'T' requires a time to follow; without either, only a zone may
    // follow.
    if ((Expect(value, pos, ' ') || Expect(value, pos, 'T')) && !ReadTime(value, pos, fraction))
        NotValid(text, "date and time");
    if (!OnlyZoneLeft(value, pos))
        NotValid(text, "date and time");
    return Combine(days, fraction);
}

AnsiString FromInteger(std::int64_t value)
{
    return std::to_string(value);
}

AnsiString FromFloat(double value)
{
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return AnsiString(text, end);
}

AnsiString FromBoolean(bool value)
{
    return value ? "1" : "0";
}

AnsiString FromDateTime(TFieldType type, double value)
{
    // The fraction is taken as a positive distance within the day either way, matching Combine:
    // -1.25 gives day -1 and 6 hours.
    std::int64_t days = static_cast<std::int64_t>(std::trunc(value));
    std::int64_t micros = std::llround(std::fabs(value - double(days)) * kMicrosPerDay);
    // A fraction that rounds to a whole day, such as 0.9999999999, moves to the next day away from
    // zero at midnight rather than printing 24:00:00.
    if (micros >= std::int64_t(kMicrosPerDay)) {
        micros = 0;
        days += value >= 0 ? 1 : -1;
    }
    const CivilDate date = CivilFromDays(days + kEpochDays);
    char dateText[32];
    std::snprintf(dateText, sizeof dateText, "%04lld-%02u-%02u", static_cast<long long>(date.Year),
                  date.Month, date.Day);
    const std::int64_t seconds = micros / 1000000;
    AnsiString timeText = TwoDigits(unsigned(seconds / 3600)) + ":" +
                          TwoDigits(unsigned(seconds / 60 % 60)) + ":" +
                          TwoDigits(unsigned(seconds % 60));
    if (const std::int64_t rest = micros % 1000000) {
        char digits[16];
        std::snprintf(digits, sizeof digits, ".%06lld", static_cast<long long>(rest));
        AnsiString fractionText = digits;
        // Trailing zeros go: a rest of 500000 microseconds prints ".500000" and keeps ".5". A rest
        // of 0 adds no fraction at all.
        fractionText.erase(fractionText.find_last_not_of('0') + 1);
        timeText += fractionText;
    }
    if (type == ftDate)
        return dateText;
    if (type == ftTime)
        return timeText;
    return AnsiString(dateText) + " " + timeText;
}

AnsiString FromDisplay(TFieldType type, const AnsiString& text)
{
    // Empty text is kept as it is. Any other boolean text is read by ToBoolean, which throws when
    // it is not boolean, and written as "1" or "0".
    if (type == ftBoolean && !text.empty())
        return FromBoolean(ToBoolean(text));
    return text;
}

} // namespace TCellText
