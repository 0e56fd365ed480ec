/*
 * Keeps, under one mutex, the cursors still streaming on a session, each with the callback that
 * deals with its rest, and the callbacks waiting until no rest is left to read. Hold and Release
 * add and remove entries. BeforeNextCall takes out the entries the coming call meets and runs
 * their Deal callbacks. After each removal, the waiting callbacks are handed out once no held
 * result both holds the session and reads its rest. Every callback runs after the mutex is
 * released, so one that calls back into this object does not block on it.
 */
#include "core/client/TStreamedRest.h"

#include <algorithm>
#include <iterator>
#include <utility>

void TStreamedRest::Hold(const void* cursor, TKind kind, bool readsRest,
                         std::function<void(TRestWanted)> deal)
{
    std::lock_guard lock(mutex_);
    // Holding a cursor again replaces its earlier entry, so each cursor has at most one deal.
    std::erase_if(held_, [&](const THeld& held) { return held.Cursor == cursor; });
    held_.push_back({cursor, kind, readsRest, std::move(deal)});
}

void TStreamedRest::Release(const void* cursor)
{
    std::vector<std::function<void()>> freed;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(held_, [&](const THeld& held) { return held.Cursor == cursor; });
        freed = FreedLocked();
    }
    // Run outside the lock, after the entry is gone, so a freed callback may hold or release
    // cursors itself.
    for (const std::function<void()>& told : freed)
        told();
}

bool TStreamedRest::RestToReadLocked() const
{
    return std::any_of(held_.begin(), held_.end(),
                       [](const THeld& held) { return held.Kind.HoldsSession && held.ReadsRest; });
}

bool TStreamedRest::RestToRead()
{
    std::lock_guard lock(mutex_);
    return RestToReadLocked();
}

bool TStreamedRest::WhenNoRestToRead(std::function<void()> freed)
{
    std::lock_guard lock(mutex_);
    // When nothing is left to read now, freed is not kept and the caller goes on itself.
    if (!RestToReadLocked())
        return false;
    waiting_.push_back(std::move(freed));
    return true;
}

std::vector<std::function<void()>> TStreamedRest::FreedLocked()
{
    if (RestToReadLocked())
        return {};
    // The exchange empties waiting_, so each waiting callback is handed out once.
    return std::exchange(waiting_, {});
}

void TStreamedRest::BeforeNextCall(TRestWanted wanted)
{
    std::vector<THeld> met;
    {
        std::lock_guard lock(mutex_);
        const auto meets = [&](const THeld& held) {
            // Read meets only results that hold the session; Stop also meets those that end with
            // the transaction; Drop meets every result.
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
        // The entries met are copied out and erased under the lock, so a call made while their
        // deals run finds none of them.
        std::copy_if(held_.begin(), held_.end(), std::back_inserter(met), meets);
        std::erase_if(held_, meets);
    }
    for (const THeld& held : met)
        held.Deal(wanted);
    // Told once their rest has been dealt with: read, stopped or dropped.
    std::vector<std::function<void()>> freed;
    {
        std::lock_guard lock(mutex_);
        freed = FreedLocked();
    }
    for (const std::function<void()>& told : freed)
        told();
}
