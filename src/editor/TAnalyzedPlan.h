#pragma once

#include "core/AnsiString.h"

class IBaseConnection;
class IBaseQuery;

// A PostgreSQL plan with the statement's measured run. EXPLAIN ANALYZE executes the
// statement, so it runs where whatever the statement changes is taken back at once: behind a
// savepoint inside the user's open transaction (the user's earlier work stays), or else in a
// transaction of its own that is always rolled back.
class TAnalyzedPlan
{
  public:
    static constexpr const char* Savepoint = "quendralith_plan";

    // Opens the plan lines of text on plan, a query of the connection.
    static void Open(IBaseConnection& connection, IBaseQuery& plan, const AnsiString& text);

  private:
    static void InUsersTransaction(IBaseConnection& connection, IBaseQuery& plan,
                                   const AnsiString& sql);
    static void TakeBack(IBaseConnection& connection);
    static void InOwnTransaction(IBaseConnection& connection, IBaseQuery& plan,
                                 const AnsiString& sql);
};
