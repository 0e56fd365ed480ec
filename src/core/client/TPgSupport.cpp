/*
 * Shared helpers for the PostgreSQL driver: text conversion between UTF-8 and the session,
 * parameter arrays for PQsendQueryParams, reading results past a COPY, failures turned into
 * EDatabaseError, and type OIDs and modifiers turned into field types and sizes. Whether the
 * session talks Latin-1 is read from its reported client_encoding on each call, so FromServer,
 * ToServer, ParamArrays and ErrorOf follow the session as it stands.
 */
#include "core/client/TPgSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/text/TextRoutines.h"

namespace PgSupport
{

namespace
{

// Type OIDs of the built-in types (fixed in the server's catalog).
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    NameOid = 19,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    OidOid = 26,
    XidOid = 28,
    CidOid = 29,
    Float4Oid = 700,
    Float8Oid = 701,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    TimeTzOid = 1266,
    NumericOid = 1700,
};

// Length of the varlena header the server adds to every type modifier.
constexpr int TypmodHeader = 4;
// A name column has no type modifier, so its size comes from the server's identifier limit.
constexpr int MaxNameLength = 63;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Any other character counts as 0.
    return 0;
}

AnsiString TrimmedEnd(AnsiString text)
{
    // libpq ends its messages with a newline, which a message shown or joined to DETAIL and HINT
    // lines should not carry.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Primary message with the detail and hint lines the server added.
AnsiString MessageOf(PGconn* conn, const PGresult* result)
{
    // Without a primary field, or without a result, the whole message is used, and when that is
    // empty, the connection's last error.
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (!primary) {
        const char* whole = result ? PQresultErrorMessage(result) : "";
        return TrimmedEnd(*whole ? whole : PQerrorMessage(conn));
    }
    AnsiString message = primary;
    if (const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL))
        message += AnsiString("\nDETAIL: ") + detail;
    if (const char* hint = PQresultErrorField(result, PG_DIAG_MESSAGE_HINT))
        message += AnsiString("\nHINT: ") + hint;
    return message;
}

} // namespace

bool TalksLatin1(const PGconn* conn)
{
    const char* encoding = PQparameterStatus(conn, "client_encoding");
    // A null status, when the server has not reported the setting, counts as not Latin-1.
    return encoding && std::string_view(encoding) == "SQL_ASCII";
}

AnsiString FromServer(const PGconn* conn, const char* text)
{
    return FromServer(TalksLatin1(conn), text, std::strlen(text));
}

AnsiString FromServer(bool latin1, const char* text, std::size_t length)
{
    return latin1 ? Latin1ToUtf8({text, length}) : AnsiString(text, length);
}

AnsiString ToServer(const PGconn* conn, const AnsiString& text)
{
    // The library sends a text up to its first NUL: the rest would be dropped unseen (a
    // WHERE after it, say), and the server refuses the byte in any text.
    if (text.find('\0') != AnsiString::npos)
        throw EDatabaseError("A text sent to PostgreSQL cannot hold the character NUL (byte 0): "
                             "nothing was sent",
                             "22021");
    if (!TalksLatin1(conn))
        return text;
    std::optional<AnsiString> latin1 = Utf8ToLatin1(text);
    if (!latin1)
        throw EDatabaseError("The database's encoding is SQL_ASCII, read and written as Latin-1: "
                             "a character beyond Latin-1 cannot be sent to it");
    return *std::move(latin1);
}

ParamArrays::ParamArrays(const PGconn* conn, const std::vector<TValue>& params,
                         const std::vector<Oid>& types)
{
    // The values point into texts_: it must not grow after the first.
    texts_.reserve(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        const TValue& value = params[i];
        const bool binary = value.Type == ftBlob;
        // The caller's type wins; otherwise 0 lets the server infer it, except for a binary value,
        // which has no text to infer from and so is sent as bytea.
        Oid type = i < types.size() ? types[i] : TypeOidOf(value.Type);
        if (binary && type == 0)
            type = ByteaOid;
        types_.push_back(type);
        const AnsiString& text =
            binary || value.IsNull ? value.Text : texts_.emplace_back(ToServer(conn, value.Text));
        // A null pointer is how libpq marks SQL NULL; a binary value's length comes from its size,
        // so a 0 byte inside it travels.
        values_.push_back(value.IsNull ? nullptr : text.c_str());
        lengths_.push_back(static_cast<int>(text.size()));
        formats_.push_back(binary ? 1 : 0);
    }
}

bool IsFailure(const PGresult* result)
{
    switch (PQresultStatus(result)) {
    case PGRES_FATAL_ERROR:
    case PGRES_NONFATAL_ERROR:
    case PGRES_BAD_RESPONSE:
        return true;
    default:
        return false;
    }
}

ResultPtr NextResult(PGconn* conn, bool copyOut)
{
    ResultPtr result(PQgetResult(conn));
    for (;;) {
        if (!result)
            return result;
        const ExecStatusType status = PQresultStatus(result.get());
        if (status == PGRES_COPY_OUT && copyOut)
            return result;
        // A non-null message to PQputCopyEnd makes the server fail the COPY, and the next
        // PQgetResult reports that failure.
        if (status == PGRES_COPY_IN) {
            PQputCopyEnd(conn, "COPY from the client is not supported on this connection");
        } else if (status == PGRES_COPY_OUT) {
            char* buffer = nullptr;
            // PQgetCopyData gives a line's length while lines come and -1 or -2 at the end or on
            // failure; the result read after it tells which.
            while (PQgetCopyData(conn, &buffer, 0) > 0)
                PQfreemem(buffer);
        } else {
            return result;
        }
        result.reset(PQgetResult(conn));
    }
}

void DrainResults(PGconn* conn)
{
    while (NextResult(conn)) {
    }
}

EDatabaseError ErrorOf(PGconn* conn, const PGresult* result, const AnsiString& sql)
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const AnsiString message = MessageOf(conn, result);
    EDatabaseError error(FromServer(TalksLatin1(conn), message.data(), message.size()),
                         state ? state : "");
    const char* position =
        result ? PQresultErrorField(result, PG_DIAG_STATEMENT_POSITION) : nullptr;
    // The server counts characters of the text it was sent.
    if (position)
        LineColumnAt(sql, std::size_t(std::max(std::atoi(position), 1)), error.Line, error.Column);
    error.ConnectionLost = PQstatus(conn) == CONNECTION_BAD;
    return error;
}

std::int64_t RowsAffectedOf(const PGresult* result)
{
    // PQcmdTuples gives an empty text for commands without a count, which strtoll reads as 0;
    // "INSERT 0 5" gives "5", so 5.
    return std::strtoll(PQcmdTuples(const_cast<PGresult*>(result)), nullptr, 10);
}

TFieldType FieldTypeOf(Oid type)
{
    switch (type) {
    case Int8Oid:
    case OidOid: // unsigned 32-bit values: only a 64-bit integer holds them all
    case XidOid:
    case CidOid:
        return ftLargeint;
    case Int4Oid:
        return ftInteger;
    case Int2Oid:
        return ftSmallint;
    case NumericOid:
        return ftBCD;
    case Float4Oid:
    case Float8Oid:
        return ftFloat;
    case BoolOid:
        return ftBoolean;
    case DateOid:
        return ftDate;
    case TimeOid:
    case TimeTzOid:
        return ftTime;
    case TimestampOid:
    case TimestampTzOid:
        return ftDateTime;
    case ByteaOid:
        return ftBlob;
    case TextOid:
        return ftMemo;
    default:
        // Any other type, varchar, bpchar and name among them, is read as its text.
        return ftString;
    }
}

Oid TypeOidOf(TFieldType type)
{
    switch (type) {
    case ftSmallint:
        return Int2Oid;
    case ftInteger:
        return Int4Oid;
    case ftLargeint:
        return Int8Oid;
    case ftFloat:
        return Float8Oid;
    case ftBCD:
        return NumericOid;
    case ftBoolean:
        return BoolOid;
    case ftDate:
        return DateOid;
    case ftTime:
        return TimeOid;
    case ftDateTime:
        return TimestampOid;
    case ftBlob:
        return ByteaOid;
    case ftString:
    case ftMemo:
    case ftUnknown:
        break;
    }
    return 0; // the server infers the type from where the parameter stands
}

TColumnInfo ColumnOf(const PGresult* result, int column, bool latin1)
{
    TColumnInfo info;
    const char* name = PQfname(result, column);
    info.Name = FromServer(latin1, name, std::strlen(name));
    const Oid type = PQftype(result, column);
    // PQfmod gives -1 for a column without a modifier, which becomes -5 here, so the checks below
    // skip it; varchar(20) gives 24, so 20.
    const int modifier = PQfmod(result, column) - TypmodHeader;
    info.Type = FieldTypeOf(type);
    if ((type == VarcharOid || type == BpcharOid) && modifier >= 0) {
        info.Size = modifier;
    } else if (type == NameOid) {
        info.Size = MaxNameLength;
    } else if (type == NumericOid && modifier >= 0) {
        // numeric(10,2) gives a modifier of (10 << 16) | 2, so precision 10 and scale 2; low 11
        // bits of 0x7FE give (0x3FE) - 0x400 = -2.
        info.Precision = (modifier >> 16) & 0xFFFF;
        info.Scale = ((modifier & 0x7FF) ^ 0x400) - 0x400; // 11-bit signed scale
    }
    return info;
}

void AppendBytea(const char* text, std::size_t length, std::string& out)
{
    // The hex form is read a pair of digits at a time: "\x4142", length 6, gives the bytes 0x41
    // and 0x42; a lone last digit is left out.
    if (length >= 2 && text[0] == '\\' && text[1] == 'x') {
        for (std::size_t i = 2; i + 1 < length; i += 2)
            out.push_back(static_cast<char>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1])));
        return;
    }
    std::size_t size = 0;
    // PQunescapeBytea allocates the bytes, released through PQfreemem as the pointer goes; when it
    // returns null, nothing is appended.
    std::unique_ptr<unsigned char, void (*)(void*)> bytes(
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size), PQfreemem);
    if (bytes)
        out.append(reinterpret_cast<const char*>(bytes.get()), size);
}

} // namespace PgSupport
