#pragma once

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
//   MySQL:      # comments; "--" starts one only before a blank or a control character; a
//               backslash escapes the next character in '...' and "..." (which is a string);
//               `...` names.
//   PostgreSQL: E'...' strings with backslash escapes, $tag$...$tag$ bodies, nested block
//               comments, and no parameter inside [...] (an array slice such as [1:2]).
//   SQL Server: [...] names, nested block comments. SQL Anywhere: [...] names, // comments.
//   Oracle, Firebird: q'x...x' strings (x any sign; (, [, {, < close with their partners).
//   Generic:    `...` names and [...] names closed on their own line.
// A literal, name or comment that the text ends inside runs to the end, marked Unclosed.
//
// Tokens are handed out one at a time, so a long script never lies in memory twice.
class TSQLTokenizer
{
  public:
    TSQLTokenizer(std::string_view text, TSQLSyntax syntax);

    // The next token; false at the end of the text.
    bool Next(TSQLToken& token);
    // Where the next token starts.
    std::size_t Position() const { return pos_; }
    // Goes on reading at a token boundary further on.
    void SkipTo(std::size_t position) { pos_ = position; }

    // All tokens of a statement-sized text.
    static std::vector<TSQLToken> Tokens(std::string_view text, TSQLSyntax syntax);
    // The tokens that are neither white space nor comments.
    static std::vector<TSQLToken> Significant(std::string_view text, TSQLSyntax syntax);

    static bool IsBlank(char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; }
    // Whether a [ opens a name only when its ] stands on the same line: a line break after a
    // [ read as a sign must stay one, or the two lines would read as one name.
    static bool BracketNamesEndAtLineBreak(TSQLSyntax syntax)
    {
        return RulesOf(syntax).BracketNamesOnOneLine;
    }

  private:
    struct TRules {
        bool HashComments = false;
        bool DashCommentNeedsBlank = false;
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
    bool BracketNameOnThisLine() const;
    char At(std::size_t position) const { return position < text_.size() ? text_[position] : '\0'; }

    std::string_view text_;
    TRules rules_;
    std::size_t pos_ = 0;
    bool unclosed_ = false;
    // Open [ of PostgreSQL subscripts, inside which a colon is a slice.
    int subscripts_ = 0;
};
