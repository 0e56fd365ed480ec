#pragma once

#include "dialects/ISQL.h"

// The dialect of Sybase SQL Anywhere.
class TSybase : public ISQL
{
  public:
    explicit TSybase(std::shared_ptr<IBaseQuery> query);

    AnsiString QuoteName(AnsiString name) override;
};
