#pragma once

#include "dialects/ISQL.h"

// The dialect of any other server reached through an ODBC data source.
class TStandard : public ISQL
{
  public:
    explicit TStandard(std::shared_ptr<IBaseQuery> query);
};
