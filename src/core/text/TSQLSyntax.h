#pragma once

#include <cstdint>

// Whose rules a statement's text is read by: where its strings, quoted names and comments
// begin and end, and which signs mean something of their own. One per kind of server; the
// generic rules serve a server of unknown kind.
enum class TSQLSyntax : std::uint8_t {
    Generic,
    Oracle,
    MSSQL,
    MySQL,
    PostgreSQL,
    DB2,
    Sybase,
    Firebird
};
