#include "core/client/TMyCursor.h"

TMyCursor::TMyCursor(TMyCursor** slot) : slot_(slot)
{
    if (slot_)
        *slot_ = this;
}

TMyCursor::~TMyCursor()
{
    // Derived cursors release their results themselves: their parts are gone by now.
    if (slot_ && *slot_ == this)
        *slot_ = nullptr;
}

bool TMyCursor::Fetch(std::vector<TCellRef>& row)
{
    if (!slot_)
        return false;
    try {
        if (FetchRow(row))
            return true;
    } catch (...) {
        Discard();
        throw;
    }
    Discard();
    return false;
}

void TMyCursor::Discard() noexcept
{
    if (!slot_)
        return;
    ReleaseResult();
    if (*slot_ == this)
        *slot_ = nullptr;
    slot_ = nullptr;
}
