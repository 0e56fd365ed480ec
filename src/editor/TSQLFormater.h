#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "core/AnsiString.h"
#include "core/text/TSQLSyntax.h"
#include "editor/TFormatTokens.h"

// Lays SQL text out anew: upper-cases a fixed set of keywords where they stand as keywords
// (never a name: "select a from sort" keeps "sort", and MySQL's "from t end" its alias; nor a
// function: MySQL's "insert(" keeps its case and layout), and breaks and indents lines by rules
// tied to them, to brackets and to commas; a bracket written right after a name stays there, as a
// function call needs it. Literals, quoted names and comments come out byte for byte; white space
// between tokens becomes one blank, or a line break with indentation, and an empty line stays one.
// The output reads, under the server's rules, as the same tokens and statements: a ";" ends a line
// exactly where it did, a line comment's line break stays one, and so does the first after a [ that
// the syntax reads as a sign (it must not meet its ] on one line) and one between two string
// literals (PostgreSQL joins them only across a line break); nothing comes between "--" read as two
// minus signs (MySQL) and what follows them. Brackets that do not pair up are flagged by comment
// lines at the next line end, one note for a run of ")" that pair with nothing. Formatting its own
// output again changes nothing. The text is read as the server of the syntax reads it, a piece at a
// time, and the output grows with the input (indentation stops growing past MaxDepth levels). One
// formatter serves one Format call.
class TSQLFormater
{
  public:
    TSQLFormater() = default;

    void SetUpperKeywords(bool upper) { UpperKeywords = upper; }
    // With useTab every level is one TAB whatever spaces says.
    void SetIndent(int spaces, bool useTab);
    void SetLayoutOptions(bool afterComma, bool beforeComma, bool subBrackets, bool condBrackets);
    void SetSyntax(TSQLSyntax syntax) { Syntax = syntax; }
    // The line break the formatter writes: "\n", "\r\n" or "\r", as the text's file has them.
    void SetLineEnd(const AnsiString& lineEnd) { LineEnd = lineEnd; }

    AnsiString Format(const AnsiString& text);

    bool UpperKeywords = true;
    int IndentSpaces = 4;
    bool UseTab = false;
    bool AfterComma = true;
    bool BeforeComma = false;
    bool SubBrackets = true;
    bool CondBrackets = true;
    TSQLSyntax Syntax = TSQLSyntax::Generic;
    AnsiString LineEnd = "\n";

    // Level records are kept for depths 0 to MaxDepth; deeper brackets still pair up.
    static constexpr int MaxDepth = 100;
    // The notes the output gets for brackets that do not pair up.
    static const AnsiString ClosingBracketNote;
    static const AnsiString OpeningBracketNote;
    // A note as written under a syntax: where "--" before a dash starts no comment (MySQL),
    // each line of dashes begins with "-- ", so the note stays a comment. Its lines end in
    // lineEnd.
    static AnsiString NoteFor(const AnsiString& note, TSQLSyntax syntax,
                              const AnsiString& lineEnd = "\n");

    // The words and signs the layout rules look at, whatever their case; Other for any other
    // token.
    enum class TWord : std::uint8_t {
        Other,
        After,
        All,
        And,
        As,
        Before,
        Between,
        By,
        Case,
        Create,
        Declare,
        Delete,
        Distinct,
        Else,
        End,
        From,
        Full,
        Group,
        Having,
        Inner,
        Insert,
        Into,
        Join,
        Left,
        On,
        Or,
        Order,
        Outer,
        Right,
        Select,
        Set,
        Sort,
        Then,
        Union,
        Update,
        Values,
        When,
        Where,
        With,
        Table,
        Partition,
        Connect,
        Truncate,
        Alter,
        Drop,
        Ddl,
        Logon,
        Logoff,
        Startup,
        Shutdown,
        ServerError,
        Apply,
        Dot,
        Comma,
        OpenBracket,
        CloseBracket,
        Equals,
        Quote
    };

  private:
    struct TLevel {
        TWord StatementKeyword = TWord::Other;
        bool CloseBreaks = false;
        bool ConditionBracket = false;
        bool CommaBreaks = false;
        int OpenCases = 0;
    };
    struct TTokenLayout {
        bool BreakBefore = false;
        bool BreakAfter = false;
        bool Dedent = false;
        bool IndentAfter = false;
        bool IsKeyword = false;
        bool IsConditionBracket = false;
    };

    void Reset();
    void TakeToken(const TFormatToken& token);
    void TakeBlank(const TFormatToken& token);
    void TakeComment(const TFormatToken& token);
    void TakeWordOrPunct(const TFormatToken& token);
    void ApplySignRules(char sign, TTokenLayout& layout);
    void ApplyKeywordRow(TWord word, TTokenLayout& layout);
    bool StandsAsAlias(TWord word);
    bool InKeywordPlace(TWord word, int place);
    void MarkKeyword(TWord word, TTokenLayout& layout);
    void OpenBracket(TTokenLayout& layout);
    bool OpensSubquery();
    void CloseBracket(TTokenLayout& layout);
    void Comma(TTokenLayout& layout);
    bool LineBreakFollows();
    // The next token that is neither white space nor a comment.
    TWord NextSignificant();
    // sign: the character of a sign token ("(", ";", ...), else '\0'.
    void Write(std::string_view text, TWord word, char sign, TTokenLayout& layout);
    void WriteLineBreak();
    // After "--" read as two minus signs (MySQL's, where no blank or control character
    // follows): a line break or blank written there would make the rest of the line a comment,
    // so what follows stays glued to them.
    bool GluedToDashes() const { return dashes_ >= 2 && !pendingBlank_; }
    void WriteNotes();
    // Before a literal or comment that the text ends inside: the notes due go before it, or
    // nowhere, never into it.
    void TakeUnclosed(TTokenLayout& layout);
    static bool IsWholeNumber(std::string_view text);
    // Depths past the last record share it.
    TLevel& LevelAt(int depth) { return levels_[std::size_t(std::min(depth, MaxDepth))]; }
    TLevel& Level() { return LevelAt(depth_); }

    TFormatTokens* tokens_ = nullptr;
    std::array<TLevel, MaxDepth + 1> levels_;
    int depth_ = 0;
    int indent_ = 0;
    bool pendingBreak_ = false;
    bool pendingBlank_ = false;
    // The line breaks of the white space before the current token.
    int blankBreaks_ = 0;
    // That white space holds a line break that must stay one (TFormatToken::LineBreakStays,
    // or the first after a word that opens a bracket line).
    bool breakStays_ = false;
    // A word that opens a bracket line (TFormatToken::OpensBracketLine) stands on the line
    // being written.
    bool bracketLine_ = false;
    // The token before, white space aside, was a ")" that pairs with nothing: a run of them
    // gets one note.
    bool strayClose_ = false;
    // The minus signs written last with nothing between them.
    int dashes_ = 0;
    bool emptyLine_ = false;
    bool commentOnNewLine_ = false;
    bool subselectPending_ = false;
    // After a ";" that did not end its line: the line goes on.
    bool lineGoesOn_ = false;
    bool lastWasNumber_ = false;
    // The token before was a name (a word laid out as no keyword): a bracket right after it
    // is its call's.
    bool nameBefore_ = false;
    // The last word ("(" aside) and the last token that is no blank or comment.
    TWord lastWord_ = TWord::Other;
    TWord previous_ = TWord::Other;
    // The last two keywords; Other for none.
    TWord keyword_ = TWord::Other;
    TWord previousKeyword_ = TWord::Other;
    // Where the last sub-query test stopped, and what it found.
    std::size_t subqueryScanEnd_ = 0;
    bool subqueryFound_ = false;
    AnsiString closingNote_;
    AnsiString openingNote_;
    AnsiString notes_;
    AnsiString result_;
};
