#pragma once

#include "core/settings/ConnectionKinds.h"

// Where the editor shows the plan of a statement on a connection: MySQL's in the results
// grid, PostgreSQL's lines in a list, Oracle's, DB2's and SQL Server's as a tree. SQL
// Server's needs the session of its own connection type, which keeps SHOWPLAN_ALL between
// statements; other connections to it have no plan.
class TPlanKind
{
  public:
    enum TKind { None, ResultsGrid, PlanLines, Tree };

    static TKind Of(ServerType server, ConnectionType connection);
};
