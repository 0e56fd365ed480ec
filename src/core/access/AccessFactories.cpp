/*
 * Builds the query or stored-procedure object for a connection's type and stores a share of it on
 * the connection. A query also gets the SQL syntax of the connection's server type, which a
 * data-source connection learns only from its driver. Oracle and MSSQL connection types get their
 * own classes, and all others use the SD ones.
 */
#include "core/access/AccessFactories.h"

#include "core/access/IBaseConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/access/TQueryMSSQL.h"
#include "core/access/TQueryOracle.h"
#include "core/access/TQuerySD.h"
#include "core/access/TStoredProcMSSQL.h"
#include "core/access/TStoredProcOracle.h"
#include "core/access/TStoredProcSD.h"

std::shared_ptr<IBaseQuery> NewQuery(TManagedConnection* connection, bool editable)
{
    TCustomConnection* component = connection->Connection->GetComponent();
    // Syntax follows the server type, not the connection type, so one SD query class can speak the
    // dialect of whichever server the data source reaches.
    const TSQLSyntax syntax = SQLSyntaxOf(connection->GetServerType());
    std::shared_ptr<IBaseQuery> query;
    switch (connection->ConnectionType) {
    case ctype::Oracle:
        query = std::make_shared<TQueryOracle>(component, editable, syntax);
        break;
    case ctype::MSSQL:
        query = std::make_shared<TQueryMSSQL>(component, editable, syntax);
        break;
    default:
        query = std::make_shared<TQuerySD>(component, editable, syntax);
        break;
    }
    // Overwrites the previous share, so the connection holds only the query made last; an older
    // one lives on only while others hold it.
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
