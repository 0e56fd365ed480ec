#pragma once

#include "dialects/ISQL.h"

// The dialect of Microsoft SQL Server.
class TMsSQL : public ISQL
{
  public:
    explicit TMsSQL(std::shared_ptr<IBaseQuery> query);

    AnsiString QuoteName(AnsiString name) override;
    AnsiString QuoteSimpleName(AnsiString name) override;
};
