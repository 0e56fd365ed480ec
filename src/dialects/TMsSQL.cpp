#include "dialects/TMsSQL.h"

#include "dialects/IdentifierQuoting.h"

TMsSQL::TMsSQL(std::shared_ptr<IBaseQuery> query) : ISQL(std::move(query))
{
    Init();
}

AnsiString TMsSQL::QuoteName(AnsiString name)
{
    // "owner.name": each part is its own identifier.
    const size_t dot = name.find('.');
    if (dot == AnsiString::npos)
        return QuoteIdentifier(name, IdentifierCase::AsTyped, '[', ']');
    return QuoteIdentifier(name.substr(0, dot), IdentifierCase::AsTyped, '[', ']') + "." +
           QuoteIdentifier(name.substr(dot + 1), IdentifierCase::AsTyped, '[', ']');
}
