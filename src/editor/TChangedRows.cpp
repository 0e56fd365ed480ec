#include "editor/TChangedRows.h"

#include <charconv>

#include "core/EDatabaseError.h"
#include "core/client/TClientConnection.h"

TChangedRows::TChangedRows(TClientConnection& session) : session_(session)
{
    before_ = ChangedSoFar();
}

int TChangedRows::Changed() const
{
    return int(ChangedSoFar() - before_);
}

std::int64_t TChangedRows::ChangedSoFar() const
{
    // The transaction's own counts, its live subtransactions included (the savepoint that
    // guards a statement in the user's transaction).
    const auto cursor = session_.Open("select coalesce(sum(n_tup_ins + n_tup_upd + n_tup_del), 0) "
                                      "from pg_stat_xact_user_tables");
    std::vector<TCellRef> row;
    std::int64_t count = 0;
    if (!cursor->Fetch(row) || row.empty() || row[0].IsNull ||
        std::from_chars(row[0].Data, row[0].Data + row[0].Size, count).ec != std::errc())
        throw EDatabaseError("The server did not tell the rows the statement changed.");
    return count;
}
