#pragma once

#include "dialects/ISQL.h"

// The dialect of IBM DB2.
class TDB2 : public ISQL
{
  public:
    explicit TDB2(std::shared_ptr<IBaseQuery> query);

    AnsiString QuoteName(AnsiString name) override;
};
