#pragma once

#include <string_view>
#include <vector>

#include "core/AnsiString.h"

// One piece of SQL text as the formatter sees it. Quoted texts and comments are whole
// tokens, so nothing inside them is ever laid out or re-cased.
struct TSQLToken {
    enum TKind { Blank, Word, Punct, Quoted, LineComment, BlockComment };
    TKind Kind = Word;
    std::string_view Text;

    bool IsComment() const { return Kind == LineComment || Kind == BlockComment; }
};

// Cuts SQL text into tokens: runs of white space, words (every run of characters that are no
// delimiter, so a dotted name, an operator such as <> or a number is one word), the single
// characters - / * ; , ( ), '...' strings (a doubled quote stays inside), "..." `...` and
// [...] quoted names, $tag$...$tag$ bodies, -- and /* */ comments. An unterminated literal or
// comment runs to the end of the text. Tokens point into the text they were cut from.
class TSQLTokenizer
{
  public:
    // mySql: # also starts a line comment and a backslash escapes the next character inside
    // quotes (as it also does in E'...' strings of any server).
    static std::vector<TSQLToken> Tokens(std::string_view text, bool mySql);

    static bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }
    static bool IsBlank(char c);
};
