#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The token kinds that the editor's SQL lexer does not tell apart, styled over its styles so
// that their syntax colours paint them: variables (":name" parameters, "@name" and "@@name"
// variables) and the blanks between tokens. Only code is touched: what the lexer styles as a
// comment, string or quoted name keeps its style, and so does every line end, from whose style
// the lexer takes up its work again. A long string, comment or quoted name is styled in pieces,
// turns of the lexer's style and its twin, which paints alike.
class TSqlExtraStyles
{
  public:
    // Style numbers the lexer itself never gives.
    static constexpr std::uint8_t Variable = 25;
    static constexpr std::uint8_t Space = 26;
    // Scintilla keeps the measures of runs of one style up to this many bytes long only: a longer
    // one it measures again at each layout of its line, which on a line of a megabyte of quoted
    // digests took most of a second at each key.
    static constexpr std::size_t MeasuredRunMost = 29;
    // A lexer style's twin is this much higher.
    static constexpr std::uint8_t TwinOffset = 64;

    // The bytes of the UTF-8 character a byte leads (1 for a byte that continues one).
    static std::size_t CharacterBytes(char lead);
    // Whether the lexer's style has a twin: a style of what is no code, which the lexer never
    // takes up its work in.
    static bool HasTwin(std::uint8_t style);
    // The lexer's style of a twin; any other style as it is.
    static std::uint8_t LexerStyle(std::uint8_t style);
    // styles[i] is the style of text[i], the text starting where the lexer started styling; each
    // run of a style with a twin longer than MeasuredRunMost is styled in pieces of turns of the
    // style and its twin, counted from the run's start, a line end keeping its style. True when a
    // style changed.
    static bool SplitLongRuns(std::string_view text, std::string& styles);

    // styles[i] is the lexer's style of text[i], the text starting at a line's start; the
    // variables and blanks among them are restyled. True when a style changed.
    static bool Restyle(std::string_view text, std::string& styles);
    // Where in text (styles[i] the style of text[i], restyled or not) the lexer can take up its
    // work again rather than at the line's start: just after the last blank or operator in code,
    // where it stands in its default state whatever came before. npos when there is none.
    static std::size_t LexerRestart(std::string_view text, std::string_view styles);
    // Where, in text that follows a change, the styles the lexer gave anew (styles) meet those
    // the text kept from before the change (kept): just after a blank or operator in code styled
    // alike in both, from where the lexer would go on as it went before. npos when they do not.
    static std::size_t LexerMeets(std::string_view text, std::string_view styles,
                                  std::string_view kept);
};
