#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

// One piece of statement text as a server reads it. Text points into the text it was cut
// from.
struct TSQLToken {
    enum TKind : std::uint8_t {
        Blank,        // a run of white space
        Word,         // a keyword, a plain name or a number ("1.5" is three tokens)
        QuotedName,   // "...", `...`, [...]
        String,       // '...' with its prefix where the prefix changes how it reads (E'', q''),
                      // and $tag$...$tag$
        LineComment,  // up to the line break, which is not part of it
        BlockComment, // /* ... */
        Parameter,    // ":name"
        Symbol        // one character, or one of "::" and ":="
    };
    TKind Kind = Blank;
    // A literal, quoted name or block comment that the text ends inside.
    bool Unclosed = false;
    std::string_view Text;

    bool IsComment() const { return Kind == LineComment || Kind == BlockComment; }
    // Tokens that change nothing about what a statement does.
    bool IsBlankOrComment() const { return Kind == Blank || IsComment(); }
    bool IsSymbol(char c) const { return Kind == Symbol && Text.size() == 1 && Text[0] == c; }
    bool HasLineBreak() const { return Text.find_first_of("\r\n") != std::string_view::npos; }
    // A word equal to the given upper- or lower-case ASCII word, whatever its own case.
    bool IsWord(std::string_view word) const
    {
        return Kind == Word && Text.size() == word.size() &&
               std::equal(Text.begin(), Text.end(), word.begin(),
                          [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
    }
    std::string_view ParameterName() const { return Text.substr(1); }
    static char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }
    // Where the token starts in the text it was cut from.
    std::size_t Offset(std::string_view text) const
    {
        return std::size_t(Text.data() - text.data());
    }
};
