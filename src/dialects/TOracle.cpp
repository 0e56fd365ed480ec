#include "dialects/TOracle.h"

#include "dialects/IdentifierQuoting.h"

TOracle::TOracle(std::shared_ptr<IBaseQuery> query) : ISQL(std::move(query))
{
    Init();
}

AnsiString TOracle::QuoteName(AnsiString name)
{
    return QuoteOwnerName(name, IdentifierCase::FoldsUpper, '"', '"');
}

AnsiString TOracle::QuoteSimpleName(AnsiString name)
{
    return QuoteIdentifier(name, IdentifierCase::FoldsUpper, '"', '"');
}
