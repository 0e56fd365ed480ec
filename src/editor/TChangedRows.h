#pragma once

#include <cstdint>

class TClientConnection;

// The rows a statement changes where the server's count is only its outer query's (TRunPlan): on
// PostgreSQL a WITH whose parts insert, update or delete answers with the rows its final
// SELECT returned. The session's own counters of the rows its transaction inserted, updated and
// deleted in the user's tables, read on the same session inside the statement's transaction
// before and after it, give the rows it changed; the statement runs once. Rows that triggers
// or routines the statement calls change count too: they are changed by it.
class TChangedRows
{
  public:
    // Reads the counters before the statement; session must be inside the statement's
    // transaction.
    explicit TChangedRows(TClientConnection& session);
    // The rows changed since the reading before.
    int Changed() const;

  private:
    std::int64_t ChangedSoFar() const;

    TClientConnection& session_;
    std::int64_t before_ = 0;
};
