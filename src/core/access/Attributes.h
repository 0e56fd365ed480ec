#pragma once

#include "core/settings/ConnectionKinds.h"

class TManagedConnection;

// The values that identify a connection: two servers on one host told apart by their ports
// are two connections.
struct Attributes {
    Attributes() = default;
    Attributes(::ConnectionType connectionType, ::ServerType serverType, AnsiString server,
               AnsiString user, AnsiString database, int port = 0)
        : ConnectionType(connectionType), ServerType(serverType), Server(std::move(server)),
          User(std::move(user)), Database(std::move(database)), Port(port)
    {
    }

    ::ConnectionType ConnectionType = ctype::None;
    ::ServerType ServerType = stype::None;
    AnsiString Server;
    AnsiString User;
    AnsiString Database;
    // As typed (0: the client's default).
    int Port = 0;
};

// True when both codes, the three texts (byte for byte) and the port are equal. Password and
// the extra choice take no part.
bool IsSameConnection(const Attributes& attrs, const TManagedConnection& connection);
