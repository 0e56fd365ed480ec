/*
 * Wraps a cursor so that reading its rows to their end releases the savepoint, a failing fetch
 * undoes back to it, and destruction before either calls abandoned.
 */
#include "core/client/TSavepointCursor.h"

#include "core/EDatabaseError.h"

TSavepointCursor::TSavepointCursor(std::unique_ptr<TClientCursor> rows,
                                   std::function<void(bool)> leave, std::function<void()> abandoned)
    : rows_(std::move(rows)), leave_(std::move(leave)), abandoned_(std::move(abandoned))
{
}

TSavepointCursor::~TSavepointCursor()
{
    if (!ended_)
        abandoned_();
}

bool TSavepointCursor::Fetch(std::vector<TCellRef>& row)
{
    if (ended_)
        return false;
    try {
        if (rows_->Fetch(row))
            return true;
    } catch (const EDatabaseError& error) {
        // Set before leave runs, so later fetches return false at once and the destructor skips
        // abandoned.
        ended_ = true;
        // A session gone took the transaction with it.
        if (!error.ConnectionLost)
            leave_(false);
        throw;
    }
    ended_ = true;
    leave_(true);
    return false;
}
