#pragma once

#include "dialects/ISQL.h"

// The dialect of Oracle.
class TOracle : public ISQL
{
  public:
    explicit TOracle(std::shared_ptr<IBaseQuery> query);

    AnsiString QuoteName(AnsiString name) override;
    AnsiString QuoteSimpleName(AnsiString name) override;
};
