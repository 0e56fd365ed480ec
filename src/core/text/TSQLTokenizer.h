#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/text/TSQLSyntax.h"
#include "core/text/TSQLToken.h"

// Cuts statement text into tokens the way the server of a syntax reads it; the one reader of
// SQL text, so that the splitter, the parameter finder, the formatter and every rule about a
// statement agree on where its strings, names and comments are.
//
// Everywhere: '...' strings and "..." names with the quote doubled inside, -- line comments,
// /* */ comments, ":name" parameters, "::" and ":=".
//   MySQL:      # comments; "--" starts one only before a blank, a control character (NUL and
//               DEL too) or the end; "..." is a string; `...` names; VT is a blank too; a NUL
//               ends a line comment.
//   PostgreSQL: E'...' strings with backslash escapes, $tag$...$tag$ bodies, nested block
//               comments, and no parameter inside [...] (an array slice such as [1:2]).
// Where the syntax's reading has backslash escapes (MySQL but for NO_BACKSLASH_ESCAPES,
// PostgreSQL with standard_conforming_strings off) a backslash escapes the next character in
// '...' and in MySQL's "..." strings; never in a quoted name or a dollar-quoted body.
//   SQL Server: [...] names, nested block comments. SQL Anywhere: [...] names, // comments.
//   Oracle, Firebird: q'x...x' strings (x any sign; (, [, {, < close with their partners).
//   Generic:    `...` names and [...] names closed on their own line.
// A literal, name or comment that the text ends inside runs to the end, marked Unclosed.
// White space is TAB, LF, FF, CR and the blank, which every server reads as such; any other
// control byte (NUL too) is a sign of its own, as the servers refuse it there or read it as
// part of a word. A line comment ends at CR or LF: the editor sends an LF after each line
// comment whose line ends in a lone CR (MySQL ends them at LF only), so that reading holds
// for every server.
//
// Tokens are handed out one at a time, so a long script never lies in memory twice.
class TSQLTokenizer
{
  public:
    TSQLTokenizer(std::string_view text, TSQLSyntax syntax);

    // The next token; false at the end of the text. Inline: it runs once for every token of
    // every text read.
    bool Next(TSQLToken& token)
    {
        if (pos_ >= text_.size())
            return false;
        const std::size_t start = pos_;
        unclosed_ = false;
        token.Kind = Scan();
        token.Unclosed = unclosed_;
        token.Text = text_.substr(start, pos_ - start);
        return true;
    }
    // Where the next token starts.
    std::size_t Position() const { return pos_; }
    // Goes on reading at a token boundary further on.
    void SkipTo(std::size_t position) { pos_ = position; }

    // All tokens of a statement-sized text.
    static std::vector<TSQLToken> Tokens(std::string_view text, TSQLSyntax syntax);
    // The tokens that are neither white space nor comments.
    static std::vector<TSQLToken> Significant(std::string_view text, TSQLSyntax syntax);

    // A byte every server reads as white space: TAB, LF, FF, CR or the blank.
    static bool IsBlankEverywhere(char c)
    {
        const auto byte = static_cast<unsigned char>(c);
        return byte == ' ' || (byte < 32 && (EverywhereBlanks >> byte & 1u) != 0);
    }
    // Whether a [ opens a name only when its ] stands on the same line: a line break after a
    // [ read as a sign must stay one, or the two lines would read as one name.
    static bool BracketNamesEndAtLineBreak(TSQLSyntax syntax)
    {
        return RulesOf(syntax).BracketNamesOnOneLine;
    }

  private:
    // Bit n set: the control byte n is white space.
    static constexpr std::uint32_t EverywhereBlanks =
        1u << '\t' | 1u << '\n' | 1u << '\f' | 1u << '\r';
    struct TRules {
        std::uint32_t Blanks = EverywhereBlanks;
        bool HashComments = false;
        bool DashCommentNeedsBlank = false;
        bool NulEndsLineComments = false;
        bool SlashComments = false;
        bool NestedComments = false;
        bool BackslashEscapes = false;
        bool DoubleQuotedStrings = false;
        bool BacktickNames = false;
        bool BracketNames = false;
        bool BracketNamesOnOneLine = false;
        bool DollarQuotes = false;
        bool EscapeStrings = false;
        bool AlternativeQuotes = false;
        bool SlicesInBrackets = false;
    };
    static TRules RulesOf(TSQLSyntax syntax);

    TSQLToken::TKind Scan();
    TSQLToken::TKind ScanWordOrPrefixedString();
    TSQLToken::TKind ScanColon();
    TSQLToken::TKind ScanSymbol();
    bool StartsLineComment() const;
    void SkipLineComment();
    void SkipBlockComment();
    void SkipQuoted(char close, bool backslash);
    bool SkipAlternativeQuoted();
    bool SkipDollarBody();
    bool BracketNameOnThisLine();
    bool IsBlank(char c) const
    {
        const auto byte = static_cast<unsigned char>(c);
        return byte == ' ' || (byte < 32 && (rules_.Blanks >> byte & 1u) != 0);
    }
    char At(std::size_t position) const { return position < text_.size() ? text_[position] : '\0'; }

    std::string_view text_;
    TRules rules_;
    std::size_t pos_ = 0;
    bool unclosed_ = false;
    // Open [ of PostgreSQL subscripts, inside which a colon is a slice.
    int subscripts_ = 0;
    // Where the last look for a [ name's ] stopped (at the ], a line break or the end), and
    // whether it found the ]: every [ before that place has the same answer, so a long run of
    // [ is looked through once.
    std::size_t bracketLookEnd_ = 0;
    bool bracketClosed_ = false;
};
