#pragma once

#include "core/settings/ConnectionKinds.h"

class TManagedConnection;

// The five values that identify a connection.
struct Attributes {
    Attributes() = default;
    Attributes(::ConnectionType connectionType, ::ServerType serverType, AnsiString server,
               AnsiString user, AnsiString database)
        : ConnectionType(connectionType), ServerType(serverType), Server(std::move(server)),
          User(std::move(user)), Database(std::move(database))
    {
    }

    ::ConnectionType ConnectionType = ctype::None;
    ::ServerType ServerType = stype::None;
    AnsiString Server;
    AnsiString User;
    AnsiString Database;
};

// True when both codes and the three texts are equal, byte for byte. Password, port and
// the extra choice take no part.
bool IsSameConnection(const Attributes& attrs, const TManagedConnection& connection);
