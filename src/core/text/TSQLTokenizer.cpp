/*
 * Cuts SQL text into tokens for one syntax. Next calls Scan, which picks a token kind from the
 * byte at pos_ and moves pos_ past the token, using the flags RulesOf set from the syntax. The
 * Skip helpers share pos_ and unclosed_: when the text ends inside a comment, literal or name they
 * set pos_ to the end and raise unclosed_, which Next resets before each token. subscripts_ and
 * the bracket-look cache carry state from one token to the next, so a tokenizer reads its text
 * once, forward.
 */
#include "core/text/TSQLTokenizer.h"

#include <array>
#include <cstdint>

namespace
{

// What each byte can be in a name: a letter (ASCII, "_" or any byte of a non-ASCII
// character) or a digit.
enum : std::uint8_t { Letter = 1, Digit = 2 };

// Built at compile time. Every byte from 0x80 up counts as a letter, so each byte of a UTF-8
// character stays inside the word it belongs to.
constexpr std::array<std::uint8_t, 256> NameBytes()
{
    std::array<std::uint8_t, 256> bytes{};
    for (int c = 0; c < 256; ++c) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80)
            bytes[std::size_t(c)] = Letter;
        else if (c >= '0' && c <= '9')
            bytes[std::size_t(c)] = Digit;
    }
    return bytes;
}

constexpr std::array<std::uint8_t, 256> kNameBytes = NameBytes();

bool IsLetter(char c)
{
    // The cast makes bytes above 0x7F index 128..255 instead of a negative position.
    return kNameBytes[static_cast<unsigned char>(c)] == Letter;
}

bool IsLetterOrDigit(char c)
{
    return kNameBytes[static_cast<unsigned char>(c)] != 0;
}

// A character of a word: "$" too, and "#" where it starts no comment.
inline bool IsWordChar(char c, bool hashComments)
{
    // In MySQL "#" starts a comment, so it is not a word character there; elsewhere "a#b" reads as
    // one word.
    return IsLetterOrDigit(c) || c == '$' || (c == '#' && !hashComments);
}

// The sign that closes an alternative quote opened with open.
char Partner(char open)
{
    // For example, q'[abc]' closes at "]'", and q'!abc!' closes at "!'".
    switch (open) {
    case '[':
        return ']';
    case '{':
        return '}';
    case '<':
        return '>';
    case '(':
        return ')';
    default:
        return open;
    }
}

} // namespace

TSQLTokenizer::TSQLTokenizer(std::string_view text, TSQLSyntax syntax)
    : text_(text), rules_(RulesOf(syntax))
{
}

// Starts from the TRules defaults. BackslashEscapes comes from the session's reading, not from the
// family, so a MySQL session with NO_BACKSLASH_ESCAPES keeps its other MySQL rules. DB2 keeps
// every default.
TSQLTokenizer::TRules TSQLTokenizer::RulesOf(TSQLSyntax syntax)
{
    TRules rules;
    rules.BackslashEscapes = syntax.BackslashEscapes();
    switch (syntax.Family()) {
    case TSQLSyntax::MySQL:
        rules.HashComments = rules.DashCommentNeedsBlank = rules.NulEndsLineComments = true;
        // Sets bit 11, so IsBlank reads VT as white space only for MySQL.
        rules.Blanks |= 1u << '\v';
        rules.DoubleQuotedStrings = rules.BacktickNames = true;
        break;
    case TSQLSyntax::PostgreSQL:
        rules.DollarQuotes = rules.EscapeStrings = rules.NestedComments = true;
        rules.SlicesInBrackets = true;
        break;
    case TSQLSyntax::MSSQL:
        rules.BracketNames = rules.NestedComments = true;
        break;
    case TSQLSyntax::Sybase:
        rules.BracketNames = rules.SlashComments = true;
        break;
    case TSQLSyntax::Oracle:
    case TSQLSyntax::Firebird:
        rules.AlternativeQuotes = true;
        break;
    case TSQLSyntax::Generic:
        rules.BacktickNames = rules.BracketNames = rules.BracketNamesOnOneLine = true;
        break;
    case TSQLSyntax::DB2:
        break;
    }
    return rules;
}

std::vector<TSQLToken> TSQLTokenizer::Tokens(std::string_view text, TSQLSyntax syntax)
{
    std::vector<TSQLToken> tokens;
    TSQLTokenizer tokenizer(text, syntax);
    // Tokens are copied out one by one; their Text still points into text, so text must outlive
    // the vector.
    for (TSQLToken token; tokenizer.Next(token);)
        tokens.push_back(token);
    return tokens;
}

std::vector<TSQLToken> TSQLTokenizer::Significant(std::string_view text, TSQLSyntax syntax)
{
    std::vector<TSQLToken> tokens;
    TSQLTokenizer tokenizer(text, syntax);
    for (TSQLToken token; tokenizer.Next(token);)
        if (!token.IsBlankOrComment())
            tokens.push_back(token);
    return tokens;
}

TSQLToken::TKind TSQLTokenizer::Scan()
{
    // Needs pos_ < text_.size(), which Next checks before calling Scan.
    const char c = text_[pos_];
    if (IsBlank(c)) {
        while (pos_ < text_.size() && IsBlank(text_[pos_]))
            ++pos_;
        return TSQLToken::Blank;
    }
    // Most tokens are words, and no comment, literal or quoted name starts with a letter or
    // a digit (a prefixed literal such as E'' is read from its word).
    if (IsLetterOrDigit(c))
        return ScanWordOrPrefixedString();
    // Checked before the '#' and '-' branches further down, so "--", "#" and "//" never fall
    // through to the word or symbol branches.
    if (StartsLineComment()) {
        SkipLineComment();
        return TSQLToken::LineComment;
    }
    if (c == '/' && At(pos_ + 1) == '*') {
        SkipBlockComment();
        return TSQLToken::BlockComment;
    }
    if (c == '\'') {
        SkipQuoted('\'', rules_.BackslashEscapes);
        return TSQLToken::String;
    }
    if (c == '"') {
        // A backslash escapes in MySQL's "..." strings, never in a quoted name.
        SkipQuoted('"', rules_.BackslashEscapes && rules_.DoubleQuotedStrings);
        return rules_.DoubleQuotedStrings ? TSQLToken::String : TSQLToken::QuotedName;
    }
    if (c == '`' && rules_.BacktickNames) {
        SkipQuoted('`', false);
        return TSQLToken::QuotedName;
    }
    // Under Generic, a "[" whose "]" is not on the same line is read as a symbol, so it cannot
    // swallow the following lines.
    if (c == '[' && rules_.BracketNames &&
        (!rules_.BracketNamesOnOneLine || BracketNameOnThisLine())) {
        SkipQuoted(']', false);
        return TSQLToken::QuotedName;
    }
    // When no tag follows, as in "$1", the "$" falls through to the word branch, and "$1" reads as
    // one word.
    if (c == '$' && rules_.DollarQuotes && SkipDollarBody())
        return TSQLToken::String;
    if (c == ':')
        return ScanColon();
    if (IsWordChar(c, rules_.HashComments))
        return ScanWordOrPrefixedString();
    // Any other byte, control bytes and NUL included, is a one-character symbol.
    return ScanSymbol();
}

bool TSQLTokenizer::StartsLineComment() const
{
    const char c = text_[pos_];
    const char next = At(pos_ + 1);
    if (c == '-' && next == '-') {
        // At the end of the text, "--" is a comment even for MySQL. In MySQL, "1--2" is not a
        // comment, so the two "-" become symbols.
        if (!rules_.DashCommentNeedsBlank || pos_ + 2 >= text_.size())
            return true;
        const auto after = static_cast<unsigned char>(text_[pos_ + 2]);
        // Any control byte, NUL included, or DEL counts as a blank here.
        return after <= ' ' || after == 0x7F;
    }
    return (c == '#' && rules_.HashComments) || (c == '/' && next == '/' && rules_.SlashComments);
}

void TSQLTokenizer::SkipLineComment()
{
    // The explicit length 3 keeps the NUL in the set. The line break itself is not consumed and
    // becomes the next Blank token.
    static constexpr std::string_view withNul("\r\n\0", 3);
    const std::size_t end =
        text_.find_first_of(rules_.NulEndsLineComments ? withNul : withNul.substr(0, 2), pos_);
    pos_ = end == std::string_view::npos ? text_.size() : end;
}

void TSQLTokenizer::SkipBlockComment()
{
    int depth = 0;
    while (pos_ + 1 < text_.size()) {
        const char c = text_[pos_];
        const char next = text_[pos_ + 1];
        if (c == '/' && next == '*' && (depth == 0 || rules_.NestedComments)) {
            ++depth;
            pos_ += 2;
        } else if (c == '*' && next == '/') {
            pos_ += 2;
            if (--depth == 0)
                return;
        } else {
            ++pos_;
        }
    }
    pos_ = text_.size();
    unclosed_ = true;
}

// From the opening sign at pos to just past the closing one; a doubled closing sign stays
// inside, and with backslash so does any sign after a backslash.
void TSQLTokenizer::SkipQuoted(char close, bool backslash)
{
    // The trailing NUL makes stops a C string for find_first_of, so a NUL byte in the text is
    // never a stop. Without backslash, close appears twice and the set holds only close.
    const char stops[] = {close, backslash ? '\\' : close, '\0'};
    for (std::size_t at = pos_ + 1;;) {
        at = text_.find_first_of(stops, at);
        if (at == std::string_view::npos || at >= text_.size())
            break;
        if (text_[at] == '\\' && close != '\\') {
            // Skips the backslash and the byte after it. So under MySQL, 'it\'s' does not end at
            // the escaped quote.
            at += 2;
            continue;
        }
        // A doubled closing sign stays inside the literal: 'it''s', or "]]" inside a bracketed
        // name.
        if (At(at + 1) == close) {
            at += 2;
            continue;
        }
        pos_ = at + 1;
        return;
    }
    pos_ = text_.size();
    unclosed_ = true;
}

bool TSQLTokenizer::BracketNameOnThisLine()
{
    // Every "[" before the place where the last look stopped gets that look's answer. For example,
    // "[[[a]" searches the text only once.
    if (pos_ < bracketLookEnd_)
        return bracketClosed_;
    const std::size_t end = text_.find_first_of("]\r\n", pos_ + 1);
    bracketLookEnd_ = end == std::string_view::npos ? text_.size() : end;
    bracketClosed_ = end != std::string_view::npos && text_[end] == ']';
    return bracketClosed_;
}

TSQLToken::TKind TSQLTokenizer::ScanWordOrPrefixedString()
{
    const std::size_t start = pos_;
    while (pos_ < text_.size() && IsWordChar(text_[pos_], rules_.HashComments))
        ++pos_;
    // A word directly followed by a quote may be a literal's prefix. If it is not a prefix here,
    // as in N'abc', the word ends and the quote starts a String token of its own.
    if (At(pos_) != '\'')
        return TSQLToken::Word;
    const std::string_view word = text_.substr(start, pos_ - start);
    // E'...' always escapes with a backslash, whatever the session's setting.
    if (rules_.EscapeStrings && (word == "E" || word == "e")) {
        SkipQuoted('\'', true);
        return TSQLToken::String;
    }
    const bool alternative =
        word == "q" || word == "Q" || word == "nq" || word == "NQ" || word == "Nq" || word == "nQ";
    if (rules_.AlternativeQuotes && alternative && SkipAlternativeQuoted())
        return TSQLToken::String;
    return TSQLToken::Word;
}

// q'x ... x' from the quote at pos; false (pos unchanged) when no sign follows the quote.
bool TSQLTokenizer::SkipAlternativeQuoted()
{
    const char open = At(pos_ + 1);
    // pos_ is still at the quote, so the caller returns the prefix as a Word and the quote is
    // scanned next as a plain string.
    if (open == '\0' || IsBlank(open))
        return false;
    const char closing[] = {Partner(open), '\'', '\0'};
    // The search starts after the opening sign. In q'{it's}', the inner quote is not a closer;
    // only "}'" ends the literal.
    const std::size_t close = text_.find(closing, pos_ + 2);
    if (close == std::string_view::npos) {
        pos_ = text_.size();
        unclosed_ = true;
    } else {
        pos_ = close + 2;
    }
    return true;
}

// A $tag$ ... $tag$ body from the $ at pos; false (pos unchanged) when no tag starts there.
bool TSQLTokenizer::SkipDollarBody()
{
    std::size_t end = pos_ + 1;
    // The tag is either "$$" or "$" followed by a name that starts with a letter, then "$". For
    // example, "$fn$ body $fn$" ends right after the second "$fn$".
    if (At(end) != '$') {
        if (!IsLetter(At(end)))
            return false;
        while (IsLetterOrDigit(At(end)))
            ++end;
        if (At(end) != '$')
            return false;
    }
    const std::string_view tag = text_.substr(pos_, end - pos_ + 1);
    const std::size_t close = text_.find(tag, end + 1);
    if (close == std::string_view::npos) {
        pos_ = text_.size();
        unclosed_ = true;
    } else {
        pos_ = close + tag.size();
    }
    return true;
}

TSQLToken::TKind TSQLTokenizer::ScanColon()
{
    const char next = At(pos_ + 1);
    // "::" (a cast) and ":=" are two-byte symbols.
    if (next == ':' || next == '=') {
        pos_ += 2;
        return TSQLToken::Symbol;
    }
    ++pos_;
    // ":1" is a parameter by position, as the row statements and Oracle's binds write it.
    if (!IsLetterOrDigit(next) || (rules_.SlicesInBrackets && subscripts_ > 0))
        return TSQLToken::Symbol;
    while (pos_ < text_.size() && IsWordChar(text_[pos_], rules_.HashComments))
        ++pos_;
    return TSQLToken::Parameter;
}

TSQLToken::TKind TSQLTokenizer::ScanSymbol()
{
    // Only a "[" read as a symbol is counted as a subscript, never a bracketed name. The count
    // never drops below zero.
    const char c = text_[pos_++];
    if (c == '[')
        ++subscripts_;
    else if (c == ']' && subscripts_ > 0)
        --subscripts_;
    return TSQLToken::Symbol;
}
