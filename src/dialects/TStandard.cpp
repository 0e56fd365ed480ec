#include "dialects/TStandard.h"

TStandard::TStandard(std::shared_ptr<IBaseQuery> query) : ISQL(std::move(query))
{
    Init();
}
