/*
 * Turns names into SQL identifier text. IsPlainIdentifier decides whether a name may stay bare.
 * QuoteIdentifier wraps any other name in the dialect's open and close characters, doubling close
 * through DoubleQuotes. QuoteOwnerName applies QuoteIdentifier to each side of the first dot.
 */
#include "dialects/IdentifierQuoting.h"

#include <algorithm>
#include <cctype>

#include "core/text/TextRoutines.h"

namespace
{

bool IsNameChar(unsigned char c)
{
    // Takes unsigned char so that std::isalnum never receives a negative value for bytes above
    // 127.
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

bool IsPlainIdentifier(const AnsiString& name, IdentifierCase folding,
                       const TReservedWords& reserved)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) || name[0] == '$')
        return false;
    for (unsigned char c : name) {
        if (!IsNameChar(c))
            return false;
        // On a folding server a name in the other case must be quoted to keep its case: with
        // FoldsLower, "Emp" fails here and "emp" passes.
        if (folding == IdentifierCase::FoldsLower && std::isupper(c))
            return false;
        if (folding == IdentifierCase::FoldsUpper && std::islower(c))
            return false;
    }
    // The set is searched with the upper-cased name, so "select" is caught only if the set holds
    // "SELECT".
    return !reserved.count(UpperCase(name));
}

AnsiString QuoteIdentifier(const AnsiString& name, IdentifierCase folding, char open, char close,
                           const TReservedWords& reserved)
{
    if (IsPlainIdentifier(name, folding, reserved))
        return name;
    // With open '[' and close ']', the name a]b is not plain, since ']' is not a name character,
    // and becomes [a]]b].
    return open + DoubleQuotes(name, close) + close;
}

AnsiString QuoteOwnerName(const AnsiString& name, IdentifierCase folding, char open, char close,
                          const TReservedWords& reserved)
{
    // Only the first dot splits: a.b.c gives a and b.c, and b.c is then quoted as one identifier.
    const size_t dot = name.find('.');
    if (dot == AnsiString::npos)
        return QuoteIdentifier(name, folding, open, close, reserved);
    return QuoteIdentifier(name.substr(0, dot), folding, open, close, reserved) + "." +
           QuoteIdentifier(name.substr(dot + 1), folding, open, close, reserved);
}
