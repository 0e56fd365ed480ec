#pragma once

#include "core/AnsiString.h"

class IBaseConnection;
class IBaseQuery;
class TStatement;

// A PostgreSQL plan with the statement's measured run. EXPLAIN ANALYZE executes the
// statement, so it runs where whatever the statement changes is taken back at once: behind a
// savepoint inside the user's open transaction (the user's earlier work stays), or else in a
// transaction of its own that is always rolled back.
class TAnalyzedPlan
{
  public:
    static constexpr const char* Savepoint = "quendralith_plan";

    // Opens the plan lines of the statement on plan, a query of the connection.
    static void Open(IBaseConnection& connection, IBaseQuery& plan, const TStatement& statement);

  private:
    static void InUsersTransaction(IBaseConnection& connection, IBaseQuery& plan,
                                   const TStatement& explained);
    static void TakeBack(IBaseConnection& connection);
    static void InOwnTransaction(IBaseConnection& connection, IBaseQuery& plan,
                                 const TStatement& explained);
};
