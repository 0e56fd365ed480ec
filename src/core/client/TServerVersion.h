#pragma once

#include "core/AnsiString.h"

// The server's release as its client library reports it (PostgreSQL 15.18 -> 15, 18;
// MariaDB 10.11.9 -> 10, 11; Firebird 3.0.11 -> 3, 0).
struct TServerVersion {
    int Major = 0;
    int Minor = 0;
    AnsiString Text; // the server's own version text
};
