#pragma once

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "core/client/TConnectParams.h"

// The benchmarks run against the test PostgreSQL that scripts/with-test-servers.sh starts.

inline std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Where the test PostgreSQL is; nothing (and a hint on stderr) outside the server script.
inline std::optional<TConnectParams> TestPostgreSQL()
{
    if (Env("QDB_PG_PORT").empty()) {
        std::cerr << "run under scripts/with-test-servers.sh\n";
        return std::nullopt;
    }
    TConnectParams params;
    params.Server = Env("QDB_PG_HOST");
    params.Port = std::atoi(Env("QDB_PG_PORT").c_str());
    params.User = Env("QDB_PG_USER");
    params.Password = Env("QDB_PG_PASSWORD");
    params.Database = Env("QDB_PG_DATABASE");
    params.ApplicationName = "Quendralith";
    return params;
}
