/*
 * Ties a streaming cursor to its session's result slot: registered when built, removed when Fetch
 * reaches the end or throws, and handed to the slot by Abandon when destroyed first.
 */
#include "core/client/TMyCursor.h"

#include "core/client/TMyResultSlot.h"

TMyCursor::TMyCursor(TMyResultSlot* slot) : slot_(slot)
{
    if (slot)
        slot->Opened(this);
}

TMyCursor::~TMyCursor() = default;

bool TMyCursor::Fetch(std::vector<TCellRef>& row)
{
    TMyResultSlot* slot = slot_.load();
    if (!slot)
        return false;
    bool more = false;
    try {
        more = FetchRow(row);
    } catch (...) {
        slot->Ended(this);
        TakeResult()();
        throw;
    }
    if (!more) {
        slot->Ended(this);
        TakeResult()();
    }
    return more;
}

std::function<TLeftEnd()> TMyCursor::TakeResult() noexcept
{
    // Cleared before the release is taken, so a later Abandon finds no slot and hands nothing over
    // twice.
    slot_ = nullptr;
    return ReleaseOfResult();
}

void TMyCursor::Abandon() noexcept
{
    if (TMyResultSlot* slot = slot_.load())
        slot->Abandoned(this);
}
