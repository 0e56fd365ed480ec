#include "editor/TAnalyzedPlan.h"

#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"

void TAnalyzedPlan::Open(IBaseConnection& connection, IBaseQuery& plan, const AnsiString& text)
{
    const AnsiString sql = "EXPLAIN ANALYZE " + text;
    if (connection.InTransaction())
        InUsersTransaction(connection, plan, sql);
    else
        InOwnTransaction(connection, plan, sql);
}

void TAnalyzedPlan::InUsersTransaction(IBaseConnection& connection, IBaseQuery& plan,
                                       const AnsiString& sql)
{
    // On the connection: a statement of the plan's own query would close its lines.
    const AnsiString savepoint = Savepoint;
    connection.Execute("SAVEPOINT " + savepoint);
    try {
        plan.Open(sql);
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
                                     const AnsiString& sql)
{
    connection.StartTransaction();
    try {
        plan.Open(sql);
    } catch (...) {
        connection.RollbackQuietly();
        throw;
    }
    connection.Rollback();
}
