#pragma once

#include "dialects/ISQL.h"

// The dialect of MySQL and MariaDB.
class TMySQL : public ISQL {
public:
    explicit TMySQL(std::shared_ptr<IBaseQuery> query);

    AnsiString QuoteName(AnsiString name) override;
};
