#include "dialects/IdentifierQuoting.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "core/text/TextRoutines.h"

namespace
{

// Words that most servers refuse as bare names; a name equal to one is quoted.
const std::set<AnsiString>& ReservedWords()
{
    static const std::set<AnsiString> words = {
        "ADD",     "ALL",        "ALTER",  "AND",      "ANY",        "AS",     "ASC",    "BETWEEN",
        "BY",      "CASE",       "CHECK",  "COLUMN",   "CONSTRAINT", "CREATE", "CROSS",  "CURRENT",
        "DEFAULT", "DELETE",     "DESC",   "DISTINCT", "DROP",       "ELSE",   "END",    "EXISTS",
        "FOR",     "FOREIGN",    "FROM",   "FULL",     "GRANT",      "GROUP",  "HAVING", "IN",
        "INDEX",   "INNER",      "INSERT", "INTO",     "IS",         "JOIN",   "KEY",    "LEFT",
        "LIKE",    "LIMIT",      "NOT",    "NULL",     "ON",         "OR",     "ORDER",  "OUTER",
        "PRIMARY", "REFERENCES", "RIGHT",  "SELECT",   "SET",        "TABLE",  "THEN",   "TO",
        "UNION",   "UNIQUE",     "UPDATE", "USER",     "USING",      "VALUES", "VIEW",   "WHEN",
        "WHERE",   "WITH"};
    return words;
}

bool IsNameChar(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c == '$';
}

} // namespace

AnsiString DoubleQuotes(const AnsiString& text, char quote)
{
    AnsiString result;
    result.reserve(text.size());
    for (char c : text) {
        result += c;
        if (c == quote)
            result += c;
    }
    return result;
}

bool IsPlainIdentifier(const AnsiString& name, IdentifierCase folding)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) || name[0] == '$')
        return false;
    for (unsigned char c : name) {
        if (!IsNameChar(c))
            return false;
        if (folding == IdentifierCase::FoldsLower && std::isupper(c))
            return false;
        if (folding == IdentifierCase::FoldsUpper && std::islower(c))
            return false;
    }
    return !ReservedWords().count(UpperCase(name));
}

AnsiString QuoteIdentifier(const AnsiString& name, IdentifierCase folding, char open, char close)
{
    if (IsPlainIdentifier(name, folding))
        return name;
    return open + DoubleQuotes(name, close) + close;
}

AnsiString QuoteOwnerName(const AnsiString& name, IdentifierCase folding, char open, char close)
{
    const size_t dot = name.find('.');
    if (dot == AnsiString::npos)
        return QuoteIdentifier(name, folding, open, close);
    return QuoteIdentifier(name.substr(0, dot), folding, open, close) + "." +
           QuoteIdentifier(name.substr(dot + 1), folding, open, close);
}
