/*
 * Walks the source as SQL Server tokens to find the statement's CREATE, then writes ALTER over
 * those six characters in a copy of the source.
 */
#include "dialects/TMsSourceText.h"

#include "core/text/TSQLTokenizer.h"

AnsiString TMsSourceText::CreateAsAlter(const AnsiString& source)
{
    TSQLTokenizer tokenizer(source, TSQLSyntax::MSSQL);
    TSQLToken token;
    while (tokenizer.Next(token) && !token.IsWord("create")) {
    }
    if (!token.IsWord("create"))
        return source;
    const std::size_t create = token.Offset(source);
    while (tokenizer.Next(token) && token.Kind != TSQLToken::Word) {
    }
    // A first word OR after CREATE leaves the source as it is.
    if (token.IsWord("or"))
        return source;
    AnsiString result = source;
    result.replace(create, 6, "ALTER");
    return result;
}
