#pragma once

#include <memory>

#include "core/access/Attributes.h"
#include "core/text/TSQLSyntax.h"

class ISQL;
class IBaseConnection;
class IBaseQuery;
class IBaseStoredProc;
class TCustomConnection;

// One opened connection: its identity and shared ownership of its dialect, its backend and
// the query and stored procedure made for it last. Entries never move once added, so the
// pointers that windows and dialects keep stay valid until exit. Members are declared so that
// destruction releases StoredProc, Query, Connection, then SQL.
class TManagedConnection
{
  public:
    ::ConnectionType ConnectionType = ctype::None;
    ::ServerType ServerType = stype::None;
    AnsiString Server;
    AnsiString User;
    AnsiString Database;
    // The port it was opened with (0: the client's default).
    int Port = 0;
    // The schema (Oracle, PostgreSQL) or database (MySQL, SQL Server) its catalog windows
    // browse, as switched to last; empty while the session is where its login put it.
    AnsiString Schema;
    std::shared_ptr<ISQL> SQL;
    std::shared_ptr<IBaseConnection> Connection;
    std::shared_ptr<IBaseQuery> Query;
    std::shared_ptr<IBaseStoredProc> StoredProc;

    ::ConnectionType GetConnectionType() const { return ConnectionType; }
    ::ServerType GetServerType() const { return ServerType; }
    std::shared_ptr<IBaseConnection> GetConnection() const { return Connection; }
    Attributes GetAttributes() const;
    // How this connection's session reads statement text now: where its strings and comments
    // begin and end, by its server's kind and the string settings the session last reported
    // (TClientConnection::SessionSyntax). Every reading of a statement meant for this session
    // asks here, each time anew: a statement may change it (TReadingChanges tells when).
    TSQLSyntax Syntax() const;

    // Takes the identity and makes the backend that the connection type asks for.
    void BindConnection(TCustomConnection* component, const Attributes& attrs);
};
