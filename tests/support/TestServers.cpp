/*
 * Reads test-server locations from environment variables and returns connection parameters, or
 * nothing when a server is absent. The PostgreSQL and MariaDB accessors read one prefix's HOST,
 * PORT, USER, PASSWORD and DATABASE variables. Each Firebird request makes a fresh embedded
 * database file. SelectPostgreSQLRelease rewrites the default QDB_PG variables from one release's
 * own set, so it must run before any accessor reads them.
 */
#include "support/TestServers.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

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
    // Only the port decides whether a server is present, so an empty host still yields parameters.
    if (Env((p + "_PORT").c_str()).empty())
        return std::nullopt;
    TConnectParams params;
    params.Server = Env((p + "_HOST").c_str());
    // atoi gives 0 for a port that is not a number, rather than failing.
    params.Port = std::atoi(Env((p + "_PORT").c_str()).c_str());
    params.User = Env((p + "_USER").c_str());
    params.Password = Env((p + "_PASSWORD").c_str());
    params.Database = Env((p + "_DATABASE").c_str());
    params.ApplicationName = "Quendralith";
    return params;
}

bool Started(const std::string& release)
{
    std::istringstream releases(Env("QDB_PG_RELEASES"));
    // Releases are separated by whitespace: "15 16" with release "16" matches the second word.
    for (std::string started; releases >> started;)
        if (started == release)
            return true;
    return false;
}

// Exit code ctest reads as "skipped".
constexpr int SkipCode = 77;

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
    // Removing any earlier file first means each call starts with an empty database.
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
    // A set ODBCINI is the only check, and the name passes through unchanged.
    return which;
}

bool SelectPostgreSQLRelease()
{
    const std::string release = Env("QDB_PG_RELEASE");
    if (release.empty())
        return true;
    if (!Started(release)) {
        std::cerr << "PostgreSQL " << release << " was not started for this test (run it under "
                  << "scripts/with-test-servers.sh --postgres " << release << ")\n";
        return false;
    }
    const std::string own = "QDB_PG" + release;
    for (const char* part : {"_PORT", "_SOCKET_DIR"})
        setenv((std::string("QDB_PG") + part).c_str(), Env((own + part).c_str()).c_str(), 1);
    setenv("ODBCINI", Env((own + "_ODBCINI").c_str()).c_str(), 1);
    return true;
}

int PostgreSQLRelease()
{
    // QDB_PG_RELEASE comes first, so it wins. Otherwise the first started release is used: "" + "
    // " + "15 16" gives 15, and both empty leave 0.
    std::istringstream releases(Env("QDB_PG_RELEASE") + " " + Env("QDB_PG_RELEASES"));
    int release = 0;
    releases >> release;
    return release;
}

bool ReleasesRequired()
{
    return Env("QDB_REQUIRE_PG_RELEASES") == "1";
}

int MissingReleaseExitCode()
{
    return ReleasesRequired() ? EXIT_FAILURE : SkipCode;
}

} // namespace TestServers
