#include "dialects/TPostgreSQL.h"

#include "dialects/IdentifierQuoting.h"

TPostgreSQL::TPostgreSQL(std::shared_ptr<IBaseQuery> query) : ISQL(std::move(query))
{
    Init();
}

AnsiString TPostgreSQL::QuoteName(AnsiString name)
{
    return QuoteIdentifier(name, IdentifierCase::FoldsLower, '"', '"');
}
