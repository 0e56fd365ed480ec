#pragma once

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "core/AnsiString.h"
#include "editor/TSQLTokenizer.h"

// Lays SQL text out anew: upper-cases a fixed set of keywords and breaks and indents lines
// by rules tied to them, to brackets and to commas. Quoted texts and comments come out
// byte for byte; white space between tokens becomes one blank or a line break with
// indentation, so formatting its own output again changes nothing. Brackets that do not pair
// up are flagged by comment lines. One formatter serves one Format call.
class TSQLFormater
{
  public:
    TSQLFormater() = default;

    void SetUpperKeywords(bool upper) { UpperKeywords = upper; }
    // With useTab every level is one TAB whatever spaces says.
    void SetIndent(int spaces, bool useTab);
    void SetLayoutOptions(bool afterComma, bool beforeComma, bool subBrackets, bool condBrackets);
    // MySQL text: # starts a comment and backslashes escape inside quotes.
    void SetMySQLSyntax(bool on) { MySQLSyntax = on; }

    AnsiString Format(const AnsiString& text);

    bool UpperKeywords = true;
    int IndentSpaces = 4;
    bool UseTab = false;
    bool AfterComma = true;
    bool BeforeComma = false;
    bool SubBrackets = true;
    bool CondBrackets = true;
    bool MySQLSyntax = false;

    // Level records are kept for depths 0 to MaxDepth; deeper brackets still pair up.
    static constexpr int MaxDepth = 100;
    // The notes the output gets for brackets that do not pair up.
    static const AnsiString ClosingBracketNote;
    static const AnsiString OpeningBracketNote;
    // The text's tokens without the notes an earlier run wrote, so a second run writes them
    // once again instead of twice.
    static std::vector<TSQLToken> TokensWithoutNotes(std::string_view text, bool mySql);

  private:
    struct TLevel {
        AnsiString StatementKeyword;
        bool CloseBreaks = false;
        bool ConditionBracket = false;
        bool CommaBreaks = false;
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
    void TakeToken(std::size_t index);
    void TakeBlank(std::size_t index);
    void TakeComment(const TSQLToken& token);
    void ApplyKeywordRules(std::size_t index, const AnsiString& upper, TTokenLayout& layout);
    // The row of the keyword table that the word matches, if any.
    void ApplyKeywordRow(const AnsiString& upper, TTokenLayout& layout);
    void MarkKeyword(const AnsiString& upper, TTokenLayout& layout);
    void OpenBracket(std::size_t index, TTokenLayout& layout);
    void CloseBracket(TTokenLayout& layout);
    void Comma(std::size_t index, TTokenLayout& layout);
    bool IsWholeNumberAt(std::size_t index) const;
    void Write(std::string_view text, const AnsiString& upper, TTokenLayout& layout);
    void WriteLineBreak();
    // The next token after index that is neither blank nor "(".
    std::size_t NextSignificant(std::size_t index) const;
    // Depths past the last record share it.
    TLevel& LevelAt(int depth) { return levels_[std::size_t(std::min(depth, MaxDepth))]; }
    TLevel& Level() { return LevelAt(depth_); }

    std::vector<TSQLToken> tokens_;
    std::vector<std::size_t> nextSignificant_;
    std::array<TLevel, MaxDepth + 1> levels_;
    int depth_ = 0;
    int indent_ = 0;
    bool pendingBreak_ = false;
    bool pendingBlank_ = false;
    bool commentOnNewLine_ = false;
    bool subselectPending_ = false;
    AnsiString lastWord_;
    AnsiString keyword_;
    AnsiString previousKeyword_;
    AnsiString result_;
};
