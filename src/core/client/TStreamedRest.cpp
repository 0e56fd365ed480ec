#include "core/client/TStreamedRest.h"

#include <algorithm>
#include <iterator>
#include <utility>

void TStreamedRest::Hold(const void* cursor, TKind kind, std::function<void(TRestWanted)> deal)
{
    std::lock_guard lock(mutex_);
    std::erase_if(held_, [&](const THeld& held) { return held.Cursor == cursor; });
    held_.push_back({cursor, kind, std::move(deal)});
}

void TStreamedRest::Release(const void* cursor)
{
    std::lock_guard lock(mutex_);
    std::erase_if(held_, [&](const THeld& held) { return held.Cursor == cursor; });
}

bool TStreamedRest::Holding()
{
    std::lock_guard lock(mutex_);
    return std::any_of(held_.begin(), held_.end(),
                       [](const THeld& held) { return held.Kind.HoldsSession; });
}

void TStreamedRest::BeforeNextCall(TRestWanted wanted)
{
    std::vector<THeld> met;
    {
        std::lock_guard lock(mutex_);
        const auto meets = [&](const THeld& held) {
            switch (wanted) {
            case TRestWanted::Read:
                return held.Kind.HoldsSession;
            case TRestWanted::Stop:
                return held.Kind.HoldsSession || held.Kind.EndsWithTransaction;
            case TRestWanted::Drop:
                break;
            }
            return true;
        };
        std::copy_if(held_.begin(), held_.end(), std::back_inserter(met), meets);
        std::erase_if(held_, meets);
    }
    for (const THeld& held : met)
        held.Deal(wanted);
}
