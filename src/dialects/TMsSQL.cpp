#include "dialects/TMsSQL.h"

#include "dialects/IdentifierQuoting.h"

TMsSQL::TMsSQL(std::shared_ptr<IBaseQuery> query) : ISQL(std::move(query))
{
    Init();
}

AnsiString TMsSQL::QuoteName(AnsiString name)
{
    return QuoteOwnerName(name, IdentifierCase::AsTyped, '[', ']');
}

AnsiString TMsSQL::QuoteSimpleName(AnsiString name)
{
    return QuoteIdentifier(name, IdentifierCase::AsTyped, '[', ']');
}
