#pragma once

#include "dialects/ISQL.h"

// The dialect of PostgreSQL.
class TPostgreSQL : public ISQL {
public:
    explicit TPostgreSQL(std::shared_ptr<IBaseQuery> query);

    AnsiString QuoteName(AnsiString name) override;
};
