#pragma once

#include <ostream>

#include "core/client/TClientKind.h"
#include "core/settings/ConnectionKinds.h"

// A server the SQL editor suites compare the editor with its own client on, named in the cases'
// names.
struct TEditorServer {
    const char* Name;
    TClientKind Kind;
    ConnectionType Connection;
    ServerType Type;
};

inline void PrintTo(const TEditorServer& server, std::ostream* out)
{
    *out << server.Name;
}
