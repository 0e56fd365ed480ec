#pragma once

#include <functional>

#include "core/settings/ConnectionKinds.h"
#include "core/text/TStrings.h"

// Readies a database before a connect to it (installed by a layer above this one, such as the
// first run's demo, whose file is made in the background); raises why it cannot be readied.
using ConnectPreparer = std::function<void(ConnectionType type, const AnsiString& server)>;
// Replaces the preparer; an empty one readies nothing.
void SetConnectPreparer(ConnectPreparer preparer);

// Where a connect's wait for the server runs (installed by a layer above this one: the
// statement wait, so that the window lives on and shows the running box while a server that
// does not answer is waited for); an empty one connects right on the caller's thread.
// unstoppable is empty for a connect the wait can stop, else what to tell the user who asks
// to stop one that cannot be (its library connects in one blocking call) and how it ends.
using ConnectWait =
    std::function<void(const std::function<void()>& connect, const AnsiString& unstoppable)>;
void SetConnectWait(ConnectWait wait);

// Opens a connection of the given type with what the user typed, after readying its database
// and closing the current one, and registers it with the connection manager. True when the
// connection is open; serverType then holds the kind of server found. Connect errors reach the
// caller.
bool OpenConnection(ConnectionType type, const AnsiString& user, const AnsiString& password,
                    const AnsiString& server, ConnectExtra extra, const AnsiString& database,
                    ServerType& serverType, int port);

// The kind of server behind an ODBC data source, from the driver text the data-source list
// records for it; 1 (other) when none is known.
ServerType ServerTypeFromDataSource(const AnsiString& dataSource);
// What the wait of a connect that cannot be stopped tells the user who asks to stop it: that it
// cannot be, and that it ends by its time limit of seconds (0: when the client library gives up).
AnsiString UnstoppableConnectNotice(int seconds);
// The ODBC data-source names: the user's first, then the system's.
void LoadDataSourceNames(TStrings* list);
// Remembers a server used with a connection type, to be offered again.
void RememberServer(ConnectionType type, const AnsiString& server);
void LoadRememberedServers(TStrings* list, ConnectionType type);
