#pragma once

#include <map>
#include <vector>

#include "core/AnsiString.h"
#include "core/text/TSQLSyntax.h"
#include "editor/TTableReference.h"

// Alias (its TTableReference::TPart key) to the table it stands for in one statement.
using TMapAlias = std::map<AnsiString, TTableReference>;

// Reads one statement and records which alias stands for which table after FROM, DELETE,
// UPDATE, INSERT INTO, INNER or OUTER JOIN and the commas of a FROM list; a table without an
// alias stands for itself. The first table of an alias wins. Strings, comments and quoted
// names are whole tokens, so no word inside them starts a table reference.
class TAliasBuilder
{
  public:
    // Empties aliases, then fills it from the statement, read by the server's syntax.
    TAliasBuilder(TMapAlias* aliases, const AnsiString& statement,
                  TSQLSyntax syntax = TSQLSyntax::Generic);

    static bool IsKeyword(const AnsiString& word);

  private:
    struct TToken {
        enum TKind { Blank, Name, Other };
        TKind Kind;
        AnsiString Text;
    };

    void Cut(const AnsiString& statement, TSQLSyntax syntax);
    // The n-th token after the current one that is not blank; null past the end.
    const TToken* NextWord(int n) const;
    bool StartsTable(const AnsiString& upper) const;
    bool IsKeywordToken(const TToken& token) const;
    // The table reference a token names; none for punctuation, strings, comments, keywords.
    std::optional<TTableReference> Reference(const TToken* token) const;
    void ApplyTableRule();

    TMapAlias* Aliases;
    std::vector<TToken> Tokens;
    std::size_t Index = 0;
    AnsiString LastKeyword;
};
