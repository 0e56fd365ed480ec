/*
 * Finds which table each alias or bare table name stands for in one SQL statement. The statement
 * is cut into tokens, with the pieces of one dotted name merged. Each non-blank token is then
 * checked against the table-starting keywords, while the last keyword seen is remembered. Results
 * go into the caller's map, keyed by the alias or by the table's own name.
 */
#include "editor/TAliasBuilder.h"

#include <algorithm>
#include <array>

#include "core/text/TSQLTokenizer.h"
#include "core/text/TextRoutines.h"

namespace
{

// Matched against the upper-cased word, so the case used in the statement does not matter.
constexpr std::array<const char*, 36> Keywords = {
    "UPDATE", "CREATE", "INSERT", "DECLARE",  "DELETE", "SELECT", "WHERE",   "GROUP", "HAVING",
    "SORT",   "INTO",   "ORDER",  "DISTINCT", "ALL",    "UNION",  "BETWEEN", "OUTER", "VALUES",
    "BY",     "AS",     "LEFT",   "FULL",     "RIGHT",  "INNER",  "JOIN",    "CASE",  "WHEN",
    "THEN",   "ELSE",   "END",    "OR",       "SET",    "ON",     "AND",     "WITH",  "FROM"};

bool IsNamePiece(const TSQLToken& token)
{
    return token.Kind == TSQLToken::Word || token.Kind == TSQLToken::QuotedName ||
           token.IsSymbol('.');
}

} // namespace

TAliasBuilder::TAliasBuilder(TMapAlias* aliases, const AnsiString& statement, TSQLSyntax syntax)
    : Aliases(aliases)
{
    Aliases->clear();
    Cut(statement, syntax);
    // Index is a member because NextWord and ApplyTableRule both look forward from the current
    // token.
    for (Index = 0; Index < Tokens.size(); ++Index)
        ApplyTableRule();
}

bool TAliasBuilder::IsKeyword(const AnsiString& word)
{
    const AnsiString upper = UpperCase(word);
    return std::find(Keywords.begin(), Keywords.end(), upper) != Keywords.end();
}

// Pieces of one name written without blanks between them ("s"."t", scott."Emp") are one token.
void TAliasBuilder::Cut(const AnsiString& statement, TSQLSyntax syntax)
{
    bool joinable = false;
    TSQLTokenizer tokenizer(statement, syntax);
    for (TSQLToken token; tokenizer.Next(token);) {
        const bool piece = IsNamePiece(token);
        // A blank between pieces clears joinable, so "scott ." stays two tokens.
        if (piece && joinable) {
            Tokens.back().Text += token.Text;
            continue;
        }
        const TToken::TKind kind = token.Kind == TSQLToken::Blank ? TToken::Blank
                                   : piece                        ? TToken::Name
                                                                  : TToken::Other;
        Tokens.push_back({kind, AnsiString(token.Text)});
        joinable = piece;
    }
}

const TAliasBuilder::TToken* TAliasBuilder::NextWord(int n) const
{
    for (std::size_t i = Index + 1; i < Tokens.size(); ++i)
        if (Tokens[i].Kind != TToken::Blank && --n == 0)
            return &Tokens[i];
    return nullptr;
}

bool TAliasBuilder::IsKeywordToken(const TToken& token) const
{
    return token.Kind == TToken::Name && IsKeyword(token.Text);
}

bool TAliasBuilder::StartsTable(const AnsiString& upper) const
{
    // INTO counts only after INSERT, a comma only inside a FROM list, and JOIN only after INNER or
    // OUTER, so "LEFT JOIN" on its own starts no table.
    return upper == "FROM" || upper == "DELETE" || upper == "UPDATE" ||
           (upper == "INTO" && LastKeyword == "INSERT") ||
           (upper == "," && LastKeyword == "FROM") ||
           (upper == "JOIN" && (LastKeyword == "INNER" || LastKeyword == "OUTER"));
}

std::optional<TTableReference> TAliasBuilder::Reference(const TToken* token) const
{
    if (!token || token->Kind != TToken::Name || IsKeywordToken(*token))
        return std::nullopt;
    return TTableReference::Parse(token->Text);
}

void TAliasBuilder::ApplyTableRule()
{
    const TToken& token = Tokens[Index];
    if (token.Kind == TToken::Blank)
        return;
    const AnsiString upper = UpperCase(token.Text);
    const bool keyword = IsKeywordToken(token);
    if ((keyword || upper == ",") && StartsTable(upper)) {
        // Example: "FROM emp e WHERE" keys e to emp. "FROM emp WHERE" finds the keyword WHERE
        // second and no alias, so emp is keyed by its own name. A second word with an owner part
        // falls back to the table's name in the same way.
        const std::optional<TTableReference> table = Reference(NextWord(1));
        if (!table)
            return;
        const std::optional<TTableReference> alias = Reference(NextWord(2));
        const bool aliased = alias && alias->Owner.Text.empty();
        Aliases->emplace(aliased ? alias->Name.Key() : table->Name.Key(), *table);
    }
    // Commas are not keywords, so LastKeyword stays FROM across the whole FROM list.
    if (keyword)
        LastKeyword = upper;
}
