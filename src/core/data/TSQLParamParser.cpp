/*
 * Locates parameter tokens with the tokenizer for the server's syntax and rebuilds statements for
 * the driver. Find feeds both Names, which reduces the marks to distinct names, and Bind, which
 * splices numbered driver placeholders into the text in mark order.
 */
#include "core/data/TSQLParamParser.h"

#include <algorithm>

#include "core/data/TFields.h"
#include "core/text/TSQLTokenizer.h"

std::vector<TParamMark> TSQLParamParser::Find(const AnsiString& sql, TSQLSyntax syntax)
{
    std::vector<TParamMark> marks;
    TSQLTokenizer tokenizer(sql, syntax);
    // Each mark takes the token's offset in sql and its text size, colon included, so Bind can cut
    // exactly that span out.
    for (TSQLToken token; tokenizer.Next(token);)
        if (token.Kind == TSQLToken::Parameter)
            marks.push_back(
                {AnsiString(token.ParameterName()), token.Offset(sql), token.Text.size()});
    return marks;
}

std::vector<AnsiString> TSQLParamParser::Names(const AnsiString& sql, TSQLSyntax syntax)
{
    std::vector<AnsiString> names;
    for (const TParamMark& mark : Find(sql, syntax)) {
        // A later spelling that SameFieldName equates with an earlier one is skipped; the first
        // spelling is kept.
        const bool known = std::any_of(names.begin(), names.end(), [&](const AnsiString& name) {
            return SameFieldName(name, mark.Name);
        });
        if (!known)
            names.push_back(mark.Name);
    }
    return names;
}

TBoundSQL TSQLParamParser::Bind(const AnsiString& sql, TSQLSyntax syntax, const TParams& params,
                                const TClientConnection& driver)
{
    return Bind(sql, Find(sql, syntax), params, driver);
}

TBoundSQL TSQLParamParser::Bind(const AnsiString& sql, const std::vector<TParamMark>& marks,
                                const TParams& params, const TClientConnection& driver)
{
    TBoundSQL bound;
    std::size_t copied = 0;
    for (const TParamMark& mark : marks) {
        const TParam& param = params.ParamByName(mark.Name);
        // copied only moves forward, so marks must come in rising Start order, as Find yields
        // them. "a = :x or b = :x" becomes Placeholder(1) and Placeholder(2), with x's value
        // twice.
        bound.Sql.append(sql, copied, mark.Start - copied);
        bound.Values.push_back(param.Value());
        bound.Sql += driver.Placeholder(int(bound.Values.size()));
        copied = mark.Start + mark.Length;
    }
    // The text after the last mark, or all of it when there is none.
    bound.Sql.append(sql, copied);
    return bound;
}
