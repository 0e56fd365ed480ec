#include "dialects/TSybase.h"

#include "dialects/IdentifierQuoting.h"

TSybase::TSybase(std::shared_ptr<IBaseQuery> query) : ISQL(std::move(query))
{
    Init();
}

AnsiString TSybase::QuoteName(AnsiString name)
{
    return QuoteIdentifier(name, IdentifierCase::AsTyped, '"', '"');
}
