#pragma once

#include <utility>
#include <vector>

#include "core/AnsiString.h"

// Everything a driver needs to reach a server.
//   PostgreSQL, MySQL: Server is the host (a leading "/" names a socket folder), Port 0 for
//                      the library's default.
//   Firebird:          Server is the database: "host:path", "host/port:path" or a bare file
//                      path, which opens the embedded engine in-process.
//   ODBC:              Server is the data-source name; Options are added as attributes of
//                      the connection string, every value in braces with "}" doubled.
// ConnectTimeout bounds how long a connect waits for the server, in seconds (0: as long as
// the library waits on its own).
struct TConnectParams {
    static constexpr int DefaultConnectTimeout = 15;

    AnsiString Server;
    AnsiString Database;
    AnsiString User;
    AnsiString Password;
    int Port = 0;
    AnsiString ApplicationName;
    int ConnectTimeout = DefaultConnectTimeout;
    std::vector<std::pair<AnsiString, AnsiString>> Options;
};
