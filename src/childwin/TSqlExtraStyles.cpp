#include "childwin/TSqlExtraStyles.h"

#include <algorithm>

#include <Qsci/qscilexersql.h>

namespace
{

bool IsNameChar(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c == '#' || byte >= 0x80;
}

// A style the lexer gives code: what is no comment, string or quoted name.
bool IsCode(std::uint8_t style)
{
    switch (style) {
    case QsciLexerSQL::Default:
    case QsciLexerSQL::Number:
    case QsciLexerSQL::Keyword:
    case QsciLexerSQL::Operator:
    case QsciLexerSQL::Identifier:
    case QsciLexerSQL::KeywordSet5:
    case QsciLexerSQL::KeywordSet6:
    case QsciLexerSQL::KeywordSet7:
    case QsciLexerSQL::KeywordSet8:
    case TSqlExtraStyles::Variable:
    case TSqlExtraStyles::Space:
        return true;
    default:
        return false;
    }
}

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Styles the run [start, end) of the lexer's style in pieces of turns of it and its twin, each
// piece whole characters.
void SplitRun(std::string_view text, std::string& styles, std::size_t start, std::size_t end,
              std::uint8_t style)
{
    bool twin = false;
    std::size_t pieceStart = start;
    for (std::size_t at = start; at < end;) {
        const std::size_t next = std::min(end, at + TSqlExtraStyles::CharacterBytes(text[at]));
        if (next - pieceStart > TSqlExtraStyles::MeasuredRunMost) {
            twin = !twin;
            pieceStart = at;
        }
        for (; at < next; ++at)
            styles[at] = char(twin ? style + TSqlExtraStyles::TwinOffset : style);
    }
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Whether the lexer can take up its work at text[at] given the style of text[at - 1]: after a
// blank in code, and after an operator, it stands in its default state whatever came before,
// the next character starting a token of its own. An operator's style depends on the character
// after it too ("/*", "--", a sign before a digit), which must be in the text. (The lexer's one
// look back, whether a sign before a digit follows a digit, sees none there either.)
bool RestartsAt(std::string_view text, std::uint8_t styleBefore, std::size_t at)
{
    if (IsBlank(text[at - 1]))
        return styleBefore == QsciLexerSQL::Default || styleBefore == TSqlExtraStyles::Space;
    return styleBefore == QsciLexerSQL::Operator && at < text.size();
}

// The length of the variable that starts at, in code: "@name", "@@name", or ":name" where the
// colon is neither a cast ("::"), an assignment (":="), nor a slice inside brackets; 0 for none.
std::size_t VariableAt(std::string_view text, const std::string& styles, std::size_t at,
                       int brackets)
{
    std::size_t name = at + 1;
    if (text[at] == '@') {
        if (name < text.size() && text[name] == '@')
            ++name;
    } else if (text[at] != ':' || brackets > 0 || (at > 0 && text[at - 1] == ':')) {
        return 0;
    }
    std::size_t end = name;
    while (end < text.size() && IsNameChar(text[end]) && IsCode(std::uint8_t(styles[end])))
        ++end;
    return end > name ? end - at : 0;
}

} // namespace

std::size_t TSqlExtraStyles::CharacterBytes(char lead)
{
    const auto byte = static_cast<unsigned char>(lead);
    return byte < 0xC0 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
}

bool TSqlExtraStyles::HasTwin(std::uint8_t style)
{
    return style < Variable && !IsCode(style);
}

std::uint8_t TSqlExtraStyles::LexerStyle(std::uint8_t style)
{
    return style >= TwinOffset && HasTwin(style - TwinOffset) ? style - TwinOffset : style;
}

bool TSqlExtraStyles::SplitLongRuns(std::string_view text, std::string& styles)
{
    const std::string before = styles;
    for (std::size_t start = 0; start < text.size();) {
        const std::uint8_t style = LexerStyle(std::uint8_t(styles[start]));
        std::size_t end = start + 1;
        while (!IsLineEnd(text[start]) && end < text.size() && !IsLineEnd(text[end]) &&
               LexerStyle(std::uint8_t(styles[end])) == style)
            ++end;
        if (HasTwin(style) && end - start > MeasuredRunMost)
            SplitRun(text, styles, start, end, style);
        start = end;
    }
    return styles != before;
}

bool TSqlExtraStyles::Restyle(std::string_view text, std::string& styles)
{
    bool changed = false;
    const auto set = [&](std::size_t at, std::uint8_t style) {
        changed = changed || std::uint8_t(styles[at]) != style;
        styles[at] = char(style);
    };
    int brackets = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::uint8_t style = std::uint8_t(styles[at]);
        if (!IsCode(style))
            continue;
        const char c = text[at];
        if (c == '[')
            ++brackets;
        else if (c == ']' && brackets > 0)
            --brackets;
        if (IsBlank(c)) {
            set(at, Space);
        } else if (const std::size_t length = VariableAt(text, styles, at, brackets)) {
            for (std::size_t i = at; i < at + length; ++i)
                set(i, Variable);
            at += length - 1;
        }
    }
    return changed;
}

std::size_t TSqlExtraStyles::LexerRestart(std::string_view text, std::string_view styles)
{
    for (std::size_t at = text.size(); at > 0; --at)
        if (RestartsAt(text, std::uint8_t(styles[at - 1]), at))
            return at;
    return std::string_view::npos;
}

std::size_t TSqlExtraStyles::LexerMeets(std::string_view text, std::string_view styles,
                                        std::string_view kept)
{
    for (std::size_t at = 1; at <= text.size(); ++at) {
        const auto style = std::uint8_t(styles[at - 1]);
        const auto keptStyle = std::uint8_t(kept[at - 1]);
        if (RestartsAt(text, style, at) &&
            (keptStyle == style || (keptStyle == Space && style == QsciLexerSQL::Default)))
            return at;
    }
    return std::string_view::npos;
}
