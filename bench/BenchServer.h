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

// A server the test servers script started, from its variables ("QDB_PG", "QDB_MY").
inline TConnectParams TestServer(const std::string& prefix)
{
    TConnectParams params;
    params.Server = Env((prefix + "_HOST").c_str());
    params.Port = std::atoi(Env((prefix + "_PORT").c_str()).c_str());
    params.User = Env((prefix + "_USER").c_str());
    params.Password = Env((prefix + "_PASSWORD").c_str());
    params.Database = Env((prefix + "_DATABASE").c_str());
    params.ApplicationName = "Quendralith";
    return params;
}

// Where the test PostgreSQL is; nothing (and a hint on stderr) outside the server script.
inline std::optional<TConnectParams> TestPostgreSQL()
{
    if (Env("QDB_PG_PORT").empty()) {
        std::cerr << "run under scripts/with-test-servers.sh\n";
        return std::nullopt;
    }
    return TestServer("QDB_PG");
}
