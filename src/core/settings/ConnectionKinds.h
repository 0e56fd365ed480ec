#pragma once

#include <cstdint>

#include "core/AnsiString.h"
#include "core/text/TSQLSyntax.h"

// How a connection is made: which client library and backend classes serve it.
using ConnectionType = std::uint8_t;
// What kind of server is at the other end: which dialect, templates, windows and actions.
using ServerType = std::uint8_t;
// The position chosen in the connect dialog's extra list (connect mode, authentication).
using ConnectExtra = int;

namespace ctype
{
constexpr ConnectionType Oracle = 0;
constexpr ConnectionType MSSQL = 1;
constexpr ConnectionType DB2 = 2;
constexpr ConnectionType Sybase = 3;
constexpr ConnectionType Firebird = 4;
constexpr ConnectionType PostgreSQL = 5;
constexpr ConnectionType MySQL = 6;
constexpr ConnectionType ODBC = 7;
constexpr ConnectionType BDE = 8;
constexpr ConnectionType Unknown = 9; // a name that matches no display name; made as ODBC
constexpr ConnectionType None = 255;  // the connection manager's empty first entry
} // namespace ctype

namespace stype
{
constexpr ServerType None = 0;
constexpr ServerType Other = 1;
constexpr ServerType Oracle = 2;
constexpr ServerType MSSQL = 3;
constexpr ServerType MySQL = 4;
constexpr ServerType PostgreSQL = 5;
constexpr ServerType DB2 = 6;
constexpr ServerType Sybase = 7;
constexpr ServerType Firebird = 8;
constexpr ServerType Informix = 9;
} // namespace stype

// "Oracle", "MSSQL Server", ... "<Using BDE>" for 0 to 8; the empty text for any other code.
AnsiString ConnectionTypeName(ConnectionType type);
// The first code of 0 to 8 whose name equals the text exactly; 9 when none does.
ConnectionType ConnectionTypeFromName(const AnsiString& name);
// Whether a connection of the type is made to a port the user names (PostgreSQL, MySQL); the
// others reach a file, a data source or a service, and their port is 0.
bool HasPort(ConnectionType type);
// The rules the server's statement text is read by; the generic ones for a kind without its own.
TSQLSyntax SQLSyntaxOf(ServerType server);
// The kind of server as people call it: "PostgreSQL", "MySQL", "Firebird", ... "ODBC" for a
// server of no known kind; the empty text for none.
AnsiString ServerTypeName(ServerType type);
// The kind of server and the way to it: "PostgreSQL", "MySQL through ODBC"; empty for none.
AnsiString ServerKindName(ServerType server, ConnectionType connection);
// The kind of server after a name, as window captions and prompts tell two places apart that
// read alike: " (PostgreSQL)", " (MySQL through ODBC)"; the empty text for no kind.
AnsiString ServerKindText(ServerType server, ConnectionType connection);
