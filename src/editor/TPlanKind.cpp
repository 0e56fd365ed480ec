/*
 * Maps a server and connection type to the way its plan is shown, with None for every server not
 * listed.
 */
#include "editor/TPlanKind.h"

TPlanKind::TKind TPlanKind::Of(ServerType server, ConnectionType connection)
{
    switch (server) {
    case stype::MySQL:
        return ResultsGrid;
    case stype::PostgreSQL:
        return PlanLines;
    case stype::Oracle:
    case stype::DB2:
        return Tree;
    case stype::MSSQL:
        return connection == ctype::MSSQL ? Tree : None;
    default:
        return None;
    }
}
