/*
 * Writes text as a string literal for a syntax (Of) and reads a '...' literal back into its text
 * (Value, with Escaped resolving each backslash escape). Restated joins the two: it tokenizes an
 * expression under one reading, reads each closed String token's value and writes it again with Of
 * for another reading. Any token whose value cannot be read is copied unchanged.
 */
#include "core/text/TStringLiteral.h"

#include "core/text/TSQLTokenizer.h"

AnsiString TStringLiteral::Of(std::string_view text, TSQLSyntax syntax)
{
    const bool postgreSQL = syntax == TSQLSyntax::PostgreSQL;
    // For PostgreSQL the E'' form is chosen by content. For example, "it's" gives 'it''s', while
    // "a\b" gives E'a\\b', which reads the same under either setting.
    const bool escapes =
        postgreSQL ? text.find('\\') != std::string_view::npos : syntax.BackslashEscapes();
    AnsiString literal = postgreSQL && escapes ? "E'" : "'";
    for (const char c : text) {
        // A NUL goes as its escape where there is one (MySQL's).
        if (c == '\0' && escapes) {
            literal += "\\0";
            continue;
        }
        // Quotes are always doubled, and backslashes only while escapes apply. Each character is
        // written once more below.
        if (c == '\'' || (c == '\\' && escapes))
            literal += c;
        literal += c;
    }
    return literal + "'";
}

AnsiString TStringLiteral::Restated(std::string_view expression, TSQLSyntax read,
                                    TSQLSyntax written)
{
    AnsiString restated;
    TSQLTokenizer tokens(expression, read);
    bool afterWord = false;
    for (TSQLToken token; tokens.Next(token);) {
        // Value returns none for E'...' and $tag$ tokens, since their first byte is not a quote,
        // so they stay as written.
        const std::optional<AnsiString> value = token.Kind == TSQLToken::String && !token.Unclosed
                                                    ? Value(token.Text, read)
                                                    : std::nullopt;
        // A PostgreSQL literal right after a word or "&" carries a prefix (B, X, U&) that an
        // E of its own would break.
        const bool prefixed = afterWord && read == TSQLSyntax::PostgreSQL;
        // Of never returns an empty string (the shortest is "''"), so empty here means the token
        // is kept as it stands.
        const AnsiString rewritten = value && !prefixed ? Of(*value, written) : "";
        restated += rewritten.empty() ? AnsiString(token.Text) : rewritten;
        afterWord = token.Kind == TSQLToken::Word || token.IsSymbol('&');
    }
    return restated;
}

std::optional<AnsiString> TStringLiteral::Value(std::string_view literal, TSQLSyntax syntax)
{
    const char quote = literal.empty() ? '\0' : literal.front();
    // Needs the same quote at both ends and at least two bytes.
    if ((quote != '\'' && quote != '"') || literal.size() < 2 || literal.back() != quote)
        return std::nullopt;
    const std::string_view inside = literal.substr(1, literal.size() - 2);
    AnsiString value;
    for (std::size_t at = 0; at < inside.size(); ++at) {
        const char c = inside[at];
        if (c == quote) {
            value += c;
            // Inside "it''s", the first quote is kept and the second is skipped, which gives
            // "it's".
            ++at; // the second of a doubled quote
        } else if (c == '\\' && syntax.BackslashEscapes() && at + 1 < inside.size()) {
            const std::optional<AnsiString> escaped = Escaped(inside[++at], syntax);
            // One unreadable escape makes the whole value none, so Restated leaves that literal
            // untouched.
            if (!escaped)
                return std::nullopt;
            value += *escaped;
        } else {
            value += c;
        }
    }
    return value;
}

std::optional<AnsiString> TStringLiteral::Escaped(char c, TSQLSyntax syntax)
{
    const bool mySQL = syntax == TSQLSyntax::MySQL;
    switch (c) {
    case 'b':
        return "\b";
    case 'n':
        return "\n";
    case 'r':
        return "\r";
    case 't':
        return "\t";
    case '0':
        // Only MySQL reads \0 as a NUL byte; elsewhere none keeps the literal as written.
        return mySQL ? std::optional<AnsiString>(AnsiString(1, '\0')) : std::nullopt;
    case 'Z':
        return mySQL ? "\x1a" : "Z";
    case 'f':
        return mySQL ? "f" : "\f";
    // MySQL keeps the backslash of these two, for LIKE to read.
    case '%':
    case '_':
        return mySQL ? "\\" + AnsiString(1, c) : AnsiString(1, c);
    default:
        // PostgreSQL's codes: octal digits, \x, \u and \U.
        if (!mySQL && ((c >= '0' && c <= '7') || c == 'x' || c == 'u' || c == 'U'))
            return std::nullopt;
        return AnsiString(1, c);
    }
}
