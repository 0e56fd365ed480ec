/*
 * Writes one cell's value into SQL text as a literal in the server's dialect. Null becomes null,
 * booleans true/false or 1/0, and numbers go bare when they hold only number characters. Bytes are
 * written as hex, and any other text is quoted. On Firebird, text or bytes longer than one piece
 * become a cast to a blob followed by pieces joined with ||. AppendQuoted and AppendBinary hand
 * long values to the Firebird forms, which call them back for each piece; a piece never exceeds
 * the limit, so it is never split again.
 */
#include "childwin/TSqlLiteral.h"

#include <algorithm>

#include "core/data/TCellText.h"

namespace
{

// Each byte becomes two uppercase hex digits, high half first: byte 0x3A gives "3A".
void AppendHex(std::string_view bytes, std::string& sql)
{
    constexpr char Digits[] = "0123456789ABCDEF";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        sql += Digits[byte >> 4];
        sql += Digits[byte & 15];
    }
}

// The length of the piece of text that starts at the front and, written as a literal, holds at
// most limit characters (a UTF-8 sequence is one, an apostrophe two), none of them cut.
std::size_t PieceLength(std::string_view text, std::size_t limit)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Continuation bytes (10xxxxxx) count with their lead byte, so a piece never ends inside a
        // UTF-8 sequence.
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            continue;
        // With limit 3 and text "a'b": "a" counts 1, the apostrophe brings it to 3, and "b" to 4,
        // which is over. The result is 2, so the piece is "a'".
        characters += text[at] == '\'' ? 2 : 1;
        if (characters > limit)
            return at;
    }
    return text.size();
}

bool HasBooleans(ServerType server)
{
    return server == stype::PostgreSQL || server == stype::MySQL || server == stype::Firebird;
}

} // namespace

void TSqlLiteral::Append(ServerType server, TFieldType type, std::string_view cell, bool isNull,
                         std::string& sql)
{
    if (isNull) {
        sql += "null";
    } else if (type == ftBoolean) {
        const bool value = TCellText::ToBoolean(cell);
        sql += HasBooleans(server) ? (value ? "true" : "false") : (value ? "1" : "0");
    } else if (type == ftBlob) {
        AppendBinary(server, cell, sql);
    } else if (Numeric(type) && !cell.empty() &&
               cell.find_first_not_of("0123456789+-.eE") == cell.npos) {
        sql += cell;
    } else {
        // Oracle reads a bare date text through the session's format: the typed literal not.
        if (server == stype::Oracle && type == ftDate)
            sql += "date ";
        else if (server == stype::Oracle && type == ftDateTime)
            sql += "timestamp ";
        AppendQuoted(server, cell, sql);
    }
}

bool TSqlLiteral::Numeric(TFieldType type)
{
    return type == ftSmallint || type == ftInteger || type == ftLargeint || type == ftFloat ||
           type == ftBCD;
}

void TSqlLiteral::AppendQuoted(ServerType server, std::string_view text, std::string& sql)
{
    if (server == stype::Firebird && PieceLength(text, FirebirdTextPiece) < text.size())
        return AppendFirebirdText(text, sql);
    if (server == stype::MSSQL || server == stype::Sybase)
        sql += 'N';
    sql += '\'';
    for (char c : text) {
        // An apostrophe is doubled, and on MySQL so is a backslash.
        if (c == '\'' || (c == '\\' && server == stype::MySQL))
            sql += c;
        sql += c;
    }
    sql += '\'';
}

void TSqlLiteral::AppendFirebirdText(std::string_view text, std::string& sql)
{
    sql += "cast(";
    // Only the first piece is wrapped in the cast. Pieces A, B and C give cast('A' as blob
    // sub_type text) || 'B' || 'C'.
    for (bool first = true; !text.empty(); first = false) {
        const std::size_t length = PieceLength(text, FirebirdTextPiece);
        if (!first)
            sql += " || ";
        AppendQuoted(stype::Firebird, text.substr(0, length), sql);
        if (first)
            sql += " as blob sub_type text)";
        text.remove_prefix(length);
    }
}

void TSqlLiteral::AppendFirebirdBinary(std::string_view bytes, std::string& sql)
{
    sql += "cast(";
    for (bool first = true; !bytes.empty(); first = false) {
        const std::size_t length = std::min(bytes.size(), FirebirdBinaryPiece);
        if (!first)
            sql += " || ";
        AppendBinary(stype::Firebird, bytes.substr(0, length), sql);
        if (first)
            sql += " as blob sub_type binary)";
        bytes.remove_prefix(length);
    }
}

void TSqlLiteral::AppendBinary(ServerType server, std::string_view bytes, std::string& sql)
{
    // Exactly FirebirdBinaryPiece bytes still fits one literal; only longer input is split.
    if (server == stype::Firebird && bytes.size() > FirebirdBinaryPiece)
        return AppendFirebirdBinary(bytes, sql);
    if (server == stype::PostgreSQL) {
        sql += "decode('";
        AppendHex(bytes, sql);
        sql += "', 'hex')";
    } else if (server == stype::Oracle) {
        sql += "hextoraw('";
        AppendHex(bytes, sql);
        sql += "')";
    } else if (server == stype::MSSQL || server == stype::Sybase) {
        sql += "0x";
        AppendHex(bytes, sql);
    } else {
        // DB2 takes the BX prefix; every server not named above takes X.
        sql += server == stype::DB2 ? "BX'" : "X'";
        AppendHex(bytes, sql);
        sql += '\'';
    }
}
