#pragma once

#include "core/access/ConnectionKinds.h"
#include "core/text/TStrings.h"

// Opens a connection of the given type with what the user typed, after closing the current
// one, and registers it with the connection manager. True when the connection is open;
// serverType then holds the kind of server found. Connect errors reach the caller.
bool OpenConnection(ConnectionType type, const AnsiString& user, const AnsiString& password,
                    const AnsiString& server, ConnectExtra extra, const AnsiString& database,
                    ServerType& serverType, int port);

// The kind of server behind an ODBC data source, from the driver text the data-source list
// records for it; 1 (other) when none is known.
ServerType ServerTypeFromDataSource(const AnsiString& dataSource);
// The ODBC data-source names: the user's first, then the system's.
void LoadDataSourceNames(TStrings* list);
// Remembers a server used with a connection type, to be offered again.
void RememberServer(ConnectionType type, const AnsiString& server);
void LoadRememberedServers(TStrings* list, ConnectionType type);
