/*
 * Passes fetches through to rows read on a session it owns, refusing them once the weak lifetime
 * token has expired.
 */
#include "core/client/TOdbcPagedCursor.h"

#include <utility>

#include "core/EDatabaseError.h"

TOdbcPagedCursor::TOdbcPagedCursor(std::unique_ptr<TClientConnection> session,
                                   std::unique_ptr<TClientCursor> rows,
                                   std::weak_ptr<const void> lifetime)
    : session_(std::move(session)), rows_(std::move(rows)), lifetime_(std::move(lifetime))
{
}

bool TOdbcPagedCursor::Fetch(std::vector<TCellRef>& row)
{
    // Checked before every fetch, not once at construction.
    if (lifetime_.expired())
        throw EDatabaseError("The rest of this result is gone: its connection was closed");
    return rows_->Fetch(row);
}
