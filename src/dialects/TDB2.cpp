#include "dialects/TDB2.h"

#include "dialects/IdentifierQuoting.h"

TDB2::TDB2(std::shared_ptr<IBaseQuery> query) : ISQL(std::move(query))
{
    Init();
}

AnsiString TDB2::QuoteName(AnsiString name)
{
    return QuoteIdentifier(name, IdentifierCase::FoldsUpper, '"', '"');
}
