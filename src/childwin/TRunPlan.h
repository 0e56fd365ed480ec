#pragma once

#include "core/access/TStatement.h"

// What a statement gets from the SQL editor on the road it runs on, decided from the statement
// read once (TStatement) and the session, never from another reading of its text. The roads:
// outside a transaction; inside the user's transaction; as typed, where MariaDB's table locks are
// held or autocommit is off (a transaction of the window's would release the locks or end the
// server's own).
//
// Query        outside  no question, no transaction of the window's: the rows stream on the
//                       session as it stands; no count; Refresh fetches them again
//              user's   the same, behind a savepoint where a failure aborts the transaction
//                       (PostgreSQL)
//              typed    the same
// Change       outside  a transaction of its own; the rows it answers with are read whole, then
// (also a query,        "N row(s) will be affected." with the rows the server changed; OK
// COPY or plan          commits, Cancel rolls back; the rows stay shown; Refresh never
// that changes user's   in the user's transaction, behind a savepoint (PostgreSQL); no
// data)                 question; the status tells the count; Refresh never
//              typed    no question; the status tells the count; Refresh never
// Definition   outside  "Do you accept the given query ...?" first; a transaction of its own,
// (create,              committed at once
// drop, alter) user's   in the user's transaction; no question
//              typed    the same question first (it starts nothing and releases no lock)
// Program unit          as a definition where it is a create; Firebird's execute block is
//                       executed whole and counted as a change is, or, with output parameters,
//                       opened as another statement is
// Command      all      run as typed (a transaction or table-lock command of the user's); the
//                       status tells whether a transaction is open
// Other        outside  a transaction of its own; opened: rows it answers with are shown and it
//                       is committed; without rows its count is asked about (call, backup and
//                       restore are committed at once); a MariaDB CALL's rows are read whole
//                       first, as a procedure may fail after them: then they stay shown beside
//                       the error and its transaction is rolled back; Refresh fetches again only
//                       a SHOW, a PostgreSQL VALUES or a COPY of a query that changes nothing
//              user's   in the user's transaction; the status tells the count
//              typed    the same, as typed
// Script       outside  "N queries will be proceeded." first; a transaction of its own (none
//                       where it holds transaction commands); the sum of the counts asked about
//              user's   behind a savepoint that a failure rolls back to; the status tells the sum
//              typed    as typed; the status tells the sum
//
// Where a count comes from: the server's count when the statement ends; of a statement that
// answers with rows, once they are all read: PostgreSQL's command tag (as psql's "DELETE 2"), or,
// where the statement is written as a query (a WITH, a plan, a COPY of a query), the rows the
// session's transaction changed meanwhile; MariaDB's rows returned (it counts none); the other
// servers' count. Refresh fetches again only rows that can be fetched without changing anything
// (TStatement::Refetchable): never those of a statement that changed data, after OK or Cancel.
class TRunPlan
{
  public:
    enum class TRoad {
        Outside,          // no transaction is open
        UsersTransaction, // the user's transaction is open
        AsTyped           // table locks held or autocommit off: a transaction of the window's
                          // would release the locks or end the server's own
    };
    enum class TFrame {
        Session, // the session as it stands: no transaction of the window's
        Users,   // the user's open transaction, behind a savepoint where a failure would abort it
        Own,     // a transaction of the window's, ended by the user's answer or at once
        Typed    // the user's own command, run as typed
    };
    enum class TRows {
        Streamed,  // opened: the first rows shown as they come, more as the grid scrolls
        ReadWhole, // opened, its rows read whole before it is counted
        None       // executed: a program unit's source
    };
    enum class TCount {
        None,           // a query's answer is its rows; a command's the transaction state
        Server,         // the server's count when it ends
        AfterRows,      // counted once the rows it answered with are read
        SessionCounters // PostgreSQL: the rows the session's transaction changed meanwhile
    };

    static TRunPlan Of(const TStatement& statement, TRoad road);
    // A script's, after its statements ran (asked about first, each counted by the server): the
    // sum of their counts asked about in a transaction of its own, unless its first statement
    // commits at once.
    static TRunPlan OfScript(const TStatement& whole, TRoad road);

    TFrame Frame = TFrame::Own;
    TRows Rows = TRows::Streamed;
    TCount Count = TCount::Server;
    // "Do you accept the given query ...?" before it runs.
    bool AsksBefore = false;
    // "N row(s) will be affected." once it ran: OK commits, Cancel rolls back. Without it a
    // transaction of its own is committed at once.
    bool AsksRows = false;
    // Refresh may fetch its rows again.
    bool Refresh = false;
};
