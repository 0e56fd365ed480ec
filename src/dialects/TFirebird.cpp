#include "dialects/TFirebird.h"

#include "dialects/IdentifierQuoting.h"

TFirebird::TFirebird(std::shared_ptr<IBaseQuery> query) : ISQL(std::move(query))
{
    Init();
}

AnsiString TFirebird::QuoteName(AnsiString name)
{
    return QuoteIdentifier(name, IdentifierCase::FoldsUpper, '"', '"');
}
