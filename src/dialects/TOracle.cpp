#include "dialects/TOracle.h"

#include "dialects/IdentifierQuoting.h"

TOracle::TOracle(std::shared_ptr<IBaseQuery> query) : ISQL(std::move(query))
{
    Init();
}

AnsiString TOracle::QuoteName(AnsiString name)
{
    // "owner.name": each part is its own identifier.
    const size_t dot = name.find('.');
    if (dot == AnsiString::npos)
        return QuoteIdentifier(name, IdentifierCase::FoldsUpper, '"', '"');
    return QuoteIdentifier(name.substr(0, dot), IdentifierCase::FoldsUpper, '"', '"') + "." +
           QuoteIdentifier(name.substr(dot + 1), IdentifierCase::FoldsUpper, '"', '"');
}
