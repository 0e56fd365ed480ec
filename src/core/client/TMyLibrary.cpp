/*
 * Turns libmariadb's errors, field descriptions and binary values into the driver's forms, and
 * reads away the results a statement sends. An error is marked lost-session from its code and, for
 * syntax errors, placed in the sent text by matching the server's "at line N" and quoted "near"
 * text against the SQL's tokens. The result readers loop over use_result, more_results and
 * next_result until the server has nothing left, so the session is ready for its next command. The
 * text formatters write BIT, temporal and floating values the way the server itself writes them.
 */
#include "core/client/TMyLibrary.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <errmsg.h>
#include <mysqld_error.h>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "core/client/TServerNotes.h"
#include "core/text/TSQLTokenizer.h"
#include "core/text/TextRoutines.h"

namespace
{

// The character set number that binary columns carry; SetTextOrBinary treats a field with it as
// bytes, not text.
constexpr unsigned BinaryCharset = 63;

// Codes that report the connection itself lost; MakeError copies the answer into ConnectionLost.
bool IsSessionGone(unsigned code)
{
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST ||
           code == CR_SERVER_LOST_EXTENDED || code == ER_CONNECTION_KILLED;
}

// Syntax errors end with "... at line N": the line of the statement where the fault lies.
int ErrorLine(const AnsiString& message)
{
    static const std::regex atLine(R"( at line (\d+)$)");
    std::smatch match;
    if (std::regex_search(message, match, atLine))
        return std::stoi(match[1].str());
    return -1;
}

// Where the server's line starts in sql: MariaDB counts the LFs outside literals and quoted
// names.
std::size_t ServerLineStart(const AnsiString& sql, TSQLSyntax syntax, int line)
{
    int lf = 1;
    TSQLTokenizer tokenizer(sql, syntax);
    for (TSQLToken token; lf < line && tokenizer.Next(token);) {
        if (token.Kind == TSQLToken::String || token.Kind == TSQLToken::QuotedName)
            continue;
        for (std::size_t at = token.Text.find('\n'); at != std::string_view::npos;
             at = token.Text.find('\n', at + 1))
            if (++lf == line)
                return token.Offset(sql) + at + 1;
    }
    return lf == line ? 0 : sql.size();
}

// The text a syntax error's message quotes from where the error lies ("... near 'text' at line
// N"); none when the message quotes none.
std::optional<std::string_view> NearText(std::string_view message)
{
    static constexpr std::string_view near = " near '";
    const std::size_t start = message.find(near);
    const std::size_t end = message.rfind("' at line ");
    if (start == std::string_view::npos || end == std::string_view::npos ||
        end < start + near.size())
        return std::nullopt;
    return message.substr(start + near.size(), end - start - near.size());
}

// Where the quoted text stands from the server's line on; an empty one is the end of the
// statement, and past 80 characters the server cuts it and adds "...".
std::size_t NearTextOffset(const AnsiString& sql, std::size_t lineStart, std::string_view near)
{
    // Searching from the server's line keeps an earlier copy of the same text from being taken. A
    // cut quote is looked for without its three dots; a quote not found at all places the error at
    // the line start.
    if (near.empty())
        return sql.size();
    std::size_t at = sql.find(near, lineStart);
    if (at == AnsiString::npos && near.ends_with("..."))
        at = sql.find(near.substr(0, near.size() - 3), lineStart);
    return at == AnsiString::npos ? lineStart : at;
}

EDatabaseError MakeError(const char* message, const char* sqlState, unsigned code)
{
    EDatabaseError error(message, sqlState, static_cast<long>(code));
    error.Line = ErrorLine(error.Message());
    error.ConnectionLost = IsSessionGone(code);
    return error;
}

// Characters of a text column: the server gives bytes of the result's character set.
int CharacterCount(const MYSQL_FIELD& field)
{
    // field.length counts bytes, so it is divided by the set's widest character: 40 bytes with
    // char_maxlen 4 give 10 characters. An unknown set or a zero width counts one byte per
    // character.
    const MARIADB_CHARSET_INFO* charset = mariadb_get_charset_by_nr(field.charsetnr);
    const unsigned perChar = charset && charset->char_maxlen > 0 ? charset->char_maxlen : 1;
    return static_cast<int>(field.length / perChar);
}

int DecimalPrecision(const MYSQL_FIELD& field)
{
    // The server's length counts the sign and the point: signed, length 12, 2 decimals gives
    // precision 10; unsigned, length 5, no decimals stays 5.
    int precision = static_cast<int>(field.length);
    if (!(field.flags & UNSIGNED_FLAG))
        --precision; // the sign
    if (field.decimals > 0)
        --precision; // the point
    return precision;
}

void SetTextOrBinary(const MYSQL_FIELD& field, TColumnInfo& info, bool longType)
{
    // Binary sizes are in bytes and text sizes in characters; the long types get 0, no fixed
    // bound.
    if (field.charsetnr == BinaryCharset) {
        info.Type = ftBlob;
        info.Size = longType ? 0 : static_cast<int>(field.length);
    } else {
        info.Type = longType ? ftMemo : ftString;
        info.Size = longType ? 0 : CharacterCount(field);
    }
}

void SetType(const MYSQL_FIELD& field, TColumnInfo& info)
{
    const bool isUnsigned = field.flags & UNSIGNED_FLAG;
    // Unsigned columns move to a wider type where the signed one cannot hold their top values:
    // unsigned SHORT, up to 65535, becomes ftInteger; unsigned LONG, up to 4294967295, ftLargeint.
    // TINY fits ftSmallint either way.
    switch (field.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_YEAR:
        info.Type = ftSmallint;
        break;
    case MYSQL_TYPE_SHORT:
        info.Type = isUnsigned ? ftInteger : ftSmallint;
        break;
    case MYSQL_TYPE_INT24:
        info.Type = ftInteger;
        break;
    case MYSQL_TYPE_LONG:
        info.Type = isUnsigned ? ftLargeint : ftInteger;
        break;
    case MYSQL_TYPE_LONGLONG:
        // Unsigned values reach 2^64 - 1, beyond a signed 64-bit integer.
        info.Type = isUnsigned ? ftBCD : ftLargeint;
        // Precision 20 holds all twenty digits of 2^64 - 1.
        info.Precision = isUnsigned ? 20 : 0;
        break;
    case MYSQL_TYPE_BIT:
        info.Type = ftLargeint;
        break;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        info.Type = ftBCD;
        info.Precision = DecimalPrecision(field);
        info.Scale = static_cast<int>(field.decimals);
        break;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        info.Type = ftFloat;
        break;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        info.Type = ftDate;
        break;
    case MYSQL_TYPE_TIME:
        info.Type = ftTime;
        break;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        info.Type = ftDateTime;
        break;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_JSON:
        SetTextOrBinary(field, info, true);
        break;
    case MYSQL_TYPE_GEOMETRY:
        info.Type = ftBlob;
        break;
    default: // CHAR, VARCHAR, ENUM, SET, and the NULL of "SELECT NULL"
        SetTextOrBinary(field, info, false);
        break;
    }
}

} // namespace

EDatabaseError MyError(MYSQL* mysql)
{
    // Read straight after the failing call, before another call on the session replaces its error.
    return MakeError(mysql_error(mysql), mysql_sqlstate(mysql), mysql_errno(mysql));
}

// A fetch that a failed read ends (a killed query among them) leaves its error on the
// session, not on the statement.
EDatabaseError MyStmtError(MYSQL_STMT* stmt)
{
    if (mysql_stmt_errno(stmt) == 0 && stmt->mysql && mysql_errno(stmt->mysql) != 0)
        return MyError(stmt->mysql);
    return MakeError(mysql_stmt_error(stmt), mysql_stmt_sqlstate(stmt), mysql_stmt_errno(stmt));
}

EDatabaseError MyErrorIn(EDatabaseError error, const AnsiString& sql, TSQLSyntax syntax)
{
    // A line below 1 means ErrorLine found no "at line N", so the error goes back unplaced.
    if (error.Line < 1)
        return error;
    const std::size_t lineStart = ServerLineStart(sql, syntax, error.Line);
    const AnsiString message = error.Message();
    const std::optional<std::string_view> near = NearText(message);
    const std::size_t offset = near ? NearTextOffset(sql, lineStart, *near) : lineStart;
    LineColumnAt(sql, CharacterPositionAt(sql, offset), error.Line, error.Column);
    // Without a quoted text only the line is known, so the column is set to -1.
    if (!near)
        error.Column = -1;
    return error;
}

TColumnInfo MyColumnInfo(const MYSQL_FIELD& field)
{
    TColumnInfo info;
    info.Name.assign(field.name, field.name_length);
    info.Nullable = !(field.flags & NOT_NULL_FLAG);
    SetType(field, info);
    return info;
}

std::int64_t MyReadResults(MYSQL* mysql, TServerNotes* notes)
{
    std::int64_t rows = 0;
    for (;;) {
        // A result with rows is read away and counted; fetch_row returns null both at the end and
        // on a failed read, so the session's error number tells the two apart.
        if (TMyResult result{mysql_use_result(mysql)}) {
            std::int64_t read = 0;
            while (mysql_fetch_row(result.get()))
                ++read;
            if (mysql_errno(mysql) != 0)
                throw MyError(mysql);
            if (notes)
                notes->Add("A result of " + std::to_string(read) + " row(s) was not shown.");
        } else if (mysql_field_count(mysql) != 0) {
            throw MyError(mysql);
        } else {
            // A status: each one overwrites rows, so the last status's count is returned.
            rows = MyRowsAffected(mysql_affected_rows(mysql));
        }
        if (!mysql_more_results(mysql)) {
            MyNoteWarnings(mysql, notes);
            return rows;
        }
        // Above 0 is an error; 0 means a next result is there to read.
        if (mysql_next_result(mysql) > 0)
            throw MyError(mysql);
    }
}

void MyDrainResults(MYSQL* mysql, TServerNotes* notes)
{
    // The current result is the caller's and already read, so reading starts with the one after
    // it.
    if (!mysql_more_results(mysql)) {
        MyNoteWarnings(mysql, notes);
        return;
    }
    if (mysql_next_result(mysql) > 0)
        throw MyError(mysql);
    MyReadResults(mysql, notes);
}

void MyAfterRows(const std::function<void()>& drain)
{
    try {
        drain();
    } catch (EDatabaseError& error) {
        // Only database errors are marked; the same object is rethrown, so the caller sees the
        // mark.
        error.AfterRows = true;
        throw;
    }
}

void MyNoteWarnings(MYSQL* mysql, TServerNotes* notes)
{
    const unsigned count = mysql_warning_count(mysql);
    if (notes && count > 0)
        notes->Add(std::to_string(count) + (count == 1 ? " warning." : " warnings."));
}

void MyDiscardResults(MYSQL* mysql) noexcept
{
    try {
        MyDrainResults(mysql);
    } catch (const EDatabaseError&) {
        // The session reports the fault itself on its next statement.
    }
}

std::int64_t MyRowsAffected(std::uint64_t libraryCount)
{
    // The count is unsigned, with -1 marking no count: (uint64_t)-1 gives 0, 3 gives 3.
    return libraryCount == static_cast<std::uint64_t>(-1) ? 0
                                                          : static_cast<std::int64_t>(libraryCount);
}

void MyBitText(const char* bytes, unsigned long size, AnsiString& out)
{
    // Bytes fold in most significant first: 0x01 0x02 gives 258. 24 characters hold the 20 digits
    // of the largest 64-bit value.
    std::uint64_t value = 0;
    for (unsigned long i = 0; i < size; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.assign(digits.data(), end);
}

void MyTimeText(const MYSQL_TIME& time, enum_field_types type, unsigned decimals, AnsiString& out)
{
    char text[64];
    int length = 0;
    if (type == MYSQL_TYPE_TIME) {
        // A TIME can pass 24 hours, so days fold into the hours: day 1 and hour 2 write 26.
        const unsigned hours = time.day * 24 + time.hour;
        length = std::snprintf(text, sizeof text, "%s%02u:%02u:%02u", time.neg ? "-" : "", hours,
                               time.minute, time.second);
    } else {
        length =
            std::snprintf(text, sizeof text, "%04u-%02u-%02u", time.year, time.month, time.day);
        if (type != MYSQL_TYPE_DATE && type != MYSQL_TYPE_NEWDATE)
            length += std::snprintf(text + length, sizeof text - length, " %02u:%02u:%02u",
                                    time.hour, time.minute, time.second);
    }
    out.assign(text, length);
    if (type == MYSQL_TYPE_DATE || type == MYSQL_TYPE_NEWDATE || decimals == 0 ||
        decimals > SEC_PART_DIGITS)
        return;
    char fraction[16];
    // All six digits are written, then cut to the declared count: 123456 with 3 decimals appends
    // ".123".
    std::snprintf(fraction, sizeof fraction, ".%06lu", time.second_part);
    out.append(fraction, decimals + 1);
}

void MyFloatText(double value, bool single, AnsiString& out)
{
    std::array<char, 64> text{};
    // to_chars without a precision writes the shortest text that reads back as the same value;
    // casting to float first keeps a FLOAT's 0.1 as "0.1" rather than the double's longer digits.
    const auto result =
        single ? std::to_chars(text.data(), text.data() + text.size(), static_cast<float>(value))
               : std::to_chars(text.data(), text.data() + text.size(), value);
    // The server writes "1e20" and "1e-5" where C++ writes "1e+20" and "1e-05".
    const char* begin = text.data();
    const char* end = result.ptr;
    const char* exponent = std::find(begin, end, 'e');
    out.assign(begin, exponent);
    if (exponent == end)
        return;
    out += *exponent++;
    // A '+' is dropped and a '-' kept; leading zeros of the exponent go, but its last digit always
    // stays.
    if (*exponent == '+')
        ++exponent;
    else if (*exponent == '-')
        out += *exponent++;
    while (exponent + 1 < end && *exponent == '0')
        ++exponent;
    out.append(exponent, end);
}
