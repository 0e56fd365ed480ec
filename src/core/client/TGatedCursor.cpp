#include "core/client/TGatedCursor.h"

TGatedCursor::TGatedCursor(std::shared_ptr<TCallGate> gate, std::unique_ptr<TClientCursor> rows)
    : gate_(std::move(gate)), rows_(std::move(rows))
{
}

bool TGatedCursor::Fetch(std::vector<TCellRef>& row)
{
    TCallGate::TEntry entry(*gate_);
    try {
        return rows_->Fetch(row);
    } catch (const EDatabaseError& error) {
        if (!error.ConnectionLost)
            throw;
        throw gate_->LostError(error);
    }
}
