#pragma once

#include <functional>

#include "core/AnsiString.h"

class TManagedConnection;

// The schema or database the catalog windows of a connection browse: switched in the
// databases box, kept with the saved desktop and switched to again when it is reopened.
class TBrowsedSchema
{
  public:
    // Oracle and PostgreSQL switch the dialect's schema; SQL Server and MySQL run "use" on the
    // connection's session. The connection remembers the name. A PostgreSQL schema the server
    // no longer has is an error, and the former one stays browsed: new objects must never go
    // wherever the session's search path puts them.
    static void Switch(TManagedConnection& connection, const AnsiString& name);
    // Before a saved window opens on the connection: the schema or database saved with it; for
    // a window saved without one, on a connection not yet switched, what a connect chooses
    // (PostgreSQL's "public"), which a PostgreSQL window whose schema is gone browses too.
    static void Restore(TManagedConnection& connection, const AnsiString& saved);
    // Runs a connect (the connect dialog, a recent connection) keeping what the connections
    // browse: an entry that takes over a fresh session (the same connection opened again),
    // which is where its login puts it, browses its schema or database again, so that its
    // windows go on showing theirs. One gone meanwhile is reported.
    static void KeepAcross(const std::function<void()>& connect);
};
