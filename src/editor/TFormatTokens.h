#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/AnsiString.h"
#include "core/text/TSQLTokenizer.h"

// One token as the formatter lays it out: white space, a comment, a literal or quoted name
// (written as it stands), one of the signs - / * ; , ( ), or a word, which is every run of
// other tokens without white space between them (so a dotted name, an operator such as <>
// and a number are one word each).
struct TFormatToken {
    enum TKind : std::uint8_t { Blank, Word, Punct, Quoted, Comment };
    TKind Kind = Blank;
    // The line breaks in white space.
    int LineBreaks = 0;
    // A literal or comment that the text ends inside.
    bool Unclosed = false;
    // White space whose line break must stay one: after a line comment, after a ";" (a
    // statement ends there), and between two string literals (PostgreSQL and the standard join
    // them into one only across a line break; on one line they are refused).
    bool LineBreakStays = false;
    // A word holding a [ that the syntax reads as a sign because its ] is on another line: its
    // line must end before any ], or the two lines would read as one name.
    bool OpensBracketLine = false;
    std::string_view Text;

    bool IsPunct(char c) const { return Kind == Punct && Text[0] == c; }
};

// The formatter's tokens of a text, read by the server's syntax, with the notes about
// unpaired brackets that an earlier formatting wrote left out (so formatting twice writes
// them once). Tokens are read as far ahead as the formatter looks, never the whole text.
class TFormatTokens
{
  public:
    TFormatTokens(std::string_view text, TSQLSyntax syntax);

    // The token `ahead` places after the current one (0: the current); null past the end.
    // The pointer to the current token holds until the next Pop, any other until the next
    // Peek or Pop.
    const TFormatToken* Peek(std::size_t ahead)
    {
        return ahead < count_ ? &ring_[(head_ + ahead) & (ring_.size() - 1)] : ReadUpTo(ahead);
    }
    // Moves on to the next token; there must be a current one.
    void Pop()
    {
        head_ = (head_ + 1) & (ring_.size() - 1);
        --count_;
        ++popped_;
        if (!outgrown_.empty())
            outgrown_.clear();
    }
    // The number of tokens popped so far: the current token's place in the text.
    std::size_t Index() const { return popped_; }

  private:
    const TFormatToken* ReadUpTo(std::size_t ahead);
    void Grow();
    // The length of a note the formatter writes at position, without the line break that ends
    // it; 0 when there is none. Each note begins and ends with a line break.
    std::size_t NoteLengthAt(std::size_t position) const;
    bool Read(TFormatToken& token);
    // Marks the line breaks that must stay and the words whose line must end before a ].
    // partsStrings: the token is white space between two string literals.
    void NoteLineBreaks(TFormatToken& token, bool partsStrings);
    // The next raw token, in raw_: the one put back, else the tokenizer's next; null at the
    // end. Read in place, so that it is never copied.
    const TSQLToken* ReadRaw()
    {
        if (hasRaw_) {
            hasRaw_ = false;
            return &raw_;
        }
        return tokenizer_.Next(raw_) ? &raw_ : nullptr;
    }
    // The next ReadRaw returns raw_ again.
    void PutBack() { hasRaw_ = true; }
    // From the first raw token of the blank (in raw_) or of the word (its text in token).
    // ReadBlank tells whether a string literal follows the blank.
    bool ReadBlank(TFormatToken& token);
    void ReadWord(TFormatToken& token);
    static int LineBreaksIn(std::string_view blank);

    std::string_view text_;
    TSQLTokenizer tokenizer_;
    const AnsiString closingNote_;
    const AnsiString openingNote_;
    TSQLToken raw_;
    bool hasRaw_ = false;
    const bool bracketsByLine_;
    // The next line break stays: it ends a line comment or a statement.
    bool breakEndsSomething_ = false;
    // The token read last is a string literal.
    bool afterString_ = false;

    // The tokens read ahead, in a ring whose size is a power of two.
    std::vector<TFormatToken> ring_ = std::vector<TFormatToken>(64);
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    std::size_t popped_ = 0;
    // The rings outgrown since the last Pop, kept so that the current token stays in place
    // (the formatter reads it there, not from a copy).
    std::vector<std::vector<TFormatToken>> outgrown_;
};
