/*
 * Builds the query or stored-procedure object that fits a connection's type and stores a share of
 * it on that connection. Oracle and MSSQL connection types get their own classes, and every other
 * type falls to the SD classes. Both functions first take the connection's component and hand it
 * to the new object.
 */
#include "core/AccessFactories.h"

#include "core/IBaseConnection.h"
#include "core/TManagedConnection.h"
#include "core/TQueryMSSQL.h"
#include "core/TQueryOracle.h"
#include "core/TQuerySD.h"
#include "core/TStoredProcMSSQL.h"
#include "core/TStoredProcOracle.h"
#include "core/TStoredProcSD.h"

std::shared_ptr<IBaseQuery> NewQuery(TManagedConnection* connection, bool editable)
{
    TCustomConnection* component = connection->Connection->GetComponent();
    std::shared_ptr<IBaseQuery> query;
    // Any connection type not named here, the data-source types included, is served by the SD
    // backend.
    switch (connection->ConnectionType) {
    case ctype::Oracle:
        query = std::make_shared<TQueryOracle>(component, editable);
        break;
    case ctype::MSSQL:
        query = std::make_shared<TQueryMSSQL>(component, editable);
        break;
    default:
        query = std::make_shared<TQuerySD>(component, editable);
        break;
    }
    // Replaces the connection's previous share, so it holds only the query made last; the returned
    // share belongs to the caller.
    connection->Query = query;
    return query;
}

std::shared_ptr<IBaseStoredProc> NewStoredProc(TManagedConnection* connection)
{
    TCustomConnection* component = connection->Connection->GetComponent();
    std::shared_ptr<IBaseStoredProc> proc;
    switch (connection->ConnectionType) {
    case ctype::Oracle:
        proc = std::make_shared<TStoredProcOracle>(component);
        break;
    case ctype::MSSQL:
        proc = std::make_shared<TStoredProcMSSQL>(component);
        break;
    default:
        proc = std::make_shared<TStoredProcSD>(component);
        break;
    }
    connection->StoredProc = proc;
    return proc;
}
