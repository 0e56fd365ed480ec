/*
 * Forwards fetches to an inner cursor while holding the session's call gate. It releases its claim
 * on the streamed rest once the rows end, a fetch fails, or the cursor is destroyed.
 */
#include "core/client/TGatedCursor.h"

#include <utility>

TGatedCursor::TGatedCursor(std::shared_ptr<TCallGate> gate, std::unique_ptr<TClientCursor> rows,
                           std::shared_ptr<TStreamedRest> rest, TStreamedRest::TKind kind,
                           std::function<EDatabaseError(const EDatabaseError&)> lost,
                           std::function<void()> ended)
    : gate_(std::move(gate)), rows_(std::move(rows)), rest_(std::move(rest)), kind_(kind),
      lost_(std::move(lost)), ended_(std::move(ended))
{
}

TGatedCursor::~TGatedCursor()
{
    Ended();
}

void TGatedCursor::Ended()
{
    // Clearing rest_ before Release means the destructor and any later failed fetch do not release
    // it a second time.
    if (rest_)
        std::exchange(rest_, nullptr)->Release(this);
}

void TGatedCursor::WhenSessionWanted(std::function<void(TRestWanted)> deal, bool readsRest)
{
    if (rest_)
        rest_->Hold(this, kind_, readsRest, std::move(deal));
}

bool TGatedCursor::Fetch(std::vector<TCellRef>& row)
{
    // The entry is held for the whole fetch, including ended_ and the error handling below.
    TCallGate::TEntry entry(*gate_);
    try {
        if (rows_->Fetch(row))
            return true;
        Ended();
        ended_();
        return false;
    } catch (const EDatabaseError& error) {
        Ended();
        if (!error.ConnectionLost)
            throw;
        // A lost session is rethrown as the error lost_ builds; any other database error passes
        // through unchanged.
        throw lost_(error);
    } catch (...) {
        Ended();
        throw;
    }
}
