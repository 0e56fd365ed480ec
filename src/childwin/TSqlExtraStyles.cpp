#include "childwin/TSqlExtraStyles.h"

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
