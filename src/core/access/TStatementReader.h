#pragma once

#include <vector>

#include "core/AnsiString.h"
#include "core/access/TStatement.h"
#include "core/text/TSQLToken.h"

// Reads one statement as its tokens come, once: the tokenizer that cut them is the caller's
// (TStatementScript), which feeds the same tokens to the readers of the whole text and of each
// statement of a script.
class TStatementReader
{
  public:
    explicit TStatementReader(ServerType server);

    // The statement's next token (blanks and comments too), starting at offset in the text as
    // sent; its text stays readable until Take.
    void Add(const TSQLToken& token, std::size_t offset);
    // The statement read: its text as sent, which starts at start in the text the offsets are
    // of, on line firstLine (from 0). The reader then starts afresh.
    TStatement Take(AnsiString text, std::size_t start, int firstLine);

  private:
    // A significant token among the first: a word lower-cased, anything else as written.
    struct TLead {
        TSQLToken::TKind Kind;
        AnsiString Text;
        bool IsWord(const char* word) const { return Kind == TSQLToken::Word && Text == word; }
        bool IsSymbol(const char* sign) const { return Kind == TSQLToken::Symbol && Text == sign; }
    };
    // Enough to tell a transaction command: at most four words and a final ";".
    static constexpr std::size_t LeadCount = 6;

    // The first words up to a sign, at most four; whole says the statement is nothing else (a
    // final ";" aside).
    std::vector<AnsiString> LeadingWords(bool& whole) const;
    TStatement::TCommand CommandOf(const std::vector<AnsiString>& words, bool whole) const;
    bool IsProgramUnit(const std::vector<AnsiString>& words) const;
    bool OpensResultSet(const AnsiString& first) const;
    bool IsWrittenAsQuery() const;
    bool StartsAnonymousBlock() const;

    ServerType server_;
    TStatementEffects effects_;
    std::vector<TLead> leads_;
    std::size_t significant_ = 0;
    std::vector<TParamMark> marks_;
    bool endsWithSemicolon_ = false;
    int depth_ = 0;
    // An execute block's output parameters come before its "as".
    bool seenAs_ = false;
    bool returnsBeforeAs_ = false;
};
