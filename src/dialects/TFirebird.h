#pragma once

#include "dialects/ISQL.h"

// The dialect of Firebird and InterBase.
class TFirebird : public ISQL {
public:
    explicit TFirebird(std::shared_ptr<IBaseQuery> query);

    AnsiString QuoteName(AnsiString name) override;
};
