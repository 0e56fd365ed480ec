#include "editor/TAnalyzedPlan.h"

#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TStatement.h"

void TAnalyzedPlan::Open(IBaseConnection& connection, IBaseQuery& plan, const TStatement& statement)
{
    const TStatement explained = statement.Explained("EXPLAIN ANALYZE ", true);
    if (connection.InTransaction())
        InUsersTransaction(connection, plan, explained);
    else
        InOwnTransaction(connection, plan, explained);
}

void TAnalyzedPlan::InUsersTransaction(IBaseConnection& connection, IBaseQuery& plan,
                                       const TStatement& explained)
{
    // On the connection: a statement of the plan's own query would close its lines.
    const AnsiString savepoint = Savepoint;
    connection.Execute("SAVEPOINT " + savepoint);
    try {
        plan.Open(explained);
    } catch (...) {
        TakeBack(connection);
        throw;
    }
    TakeBack(connection);
}

// Rolled back to and released, failed or not: no savepoint of the plan's stays behind in
// the user's transaction.
void TAnalyzedPlan::TakeBack(IBaseConnection& connection)
{
    const AnsiString savepoint = Savepoint;
    connection.Execute("ROLLBACK TO SAVEPOINT " + savepoint);
    connection.Execute("RELEASE SAVEPOINT " + savepoint);
}

void TAnalyzedPlan::InOwnTransaction(IBaseConnection& connection, IBaseQuery& plan,
                                     const TStatement& explained)
{
    connection.StartTransaction();
    try {
        plan.Open(explained);
    } catch (...) {
        connection.RollbackQuietly();
        throw;
    }
    connection.Rollback();
}
