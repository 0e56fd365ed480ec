#include "support/TestServers.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "core/EDatabaseError.h"
#include "core/client/TFbConnection.h"

namespace
{

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::optional<TConnectParams> FromEnv(const char* prefix)
{
    const std::string p = prefix;
    if (Env((p + "_PORT").c_str()).empty())
        return std::nullopt;
    TConnectParams params;
    params.Server = Env((p + "_HOST").c_str());
    params.Port = std::atoi(Env((p + "_PORT").c_str()).c_str());
    params.User = Env((p + "_USER").c_str());
    params.Password = Env((p + "_PASSWORD").c_str());
    params.Database = Env((p + "_DATABASE").c_str());
    params.ApplicationName = "Quendralith";
    return params;
}

} // namespace

namespace TestServers
{

bool Required()
{
    return Env("QDB_REQUIRE_SERVERS") == "1";
}

std::optional<TConnectParams> PostgreSQL()
{
    return FromEnv("QDB_PG");
}

std::optional<TConnectParams> MariaDB()
{
    return FromEnv("QDB_MY");
}

std::optional<TConnectParams> NewFirebirdDatabase(const std::string& name)
{
    const std::string dir = Env("QDB_FB_DIR");
    if (dir.empty())
        return std::nullopt;
    const std::string path = dir + "/" + name + ".fdb";
    std::filesystem::remove(path);

    TConnectParams params;
    params.Server = path;
    params.User = "SYSDBA";
    params.Password = Env("QDB_FB_PASSWORD");
    params.ApplicationName = "Quendralith";

    // Embedded engine: a path without a host creates the file in-process, no server needed.
    try {
        TFbConnection::CreateDatabase(path, "SYSDBA");
    } catch (const EDatabaseError& e) {
        // Say why, or the test only reports a missing server.
        std::cerr << "Firebird test database " << path << ": " << e.what() << '\n';
        return std::nullopt;
    }
    return params;
}

std::optional<std::string> OdbcDataSource(const std::string& which)
{
    if (Env("ODBCINI").empty())
        return std::nullopt;
    return which;
}

} // namespace TestServers
