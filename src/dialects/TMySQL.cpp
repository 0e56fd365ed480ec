#include "dialects/TMySQL.h"

#include "dialects/IdentifierQuoting.h"

TMySQL::TMySQL(std::shared_ptr<IBaseQuery> query) : ISQL(std::move(query))
{
    Init();
}

AnsiString TMySQL::QuoteName(AnsiString name)
{
    return QuoteIdentifier(name, IdentifierCase::AsTyped, '`', '`');
}
