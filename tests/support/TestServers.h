#pragma once

#include <optional>
#include <string>

#include "core/client/TConnectParams.h"

// Where the test servers started by scripts/test-servers.sh are. Each accessor returns the
// parameters, or nothing when the server is not running. Under the project's test command
// (QDB_REQUIRE_SERVERS=1) a missing server fails the test; run by hand without the servers,
// the test is skipped.
namespace TestServers
{

std::optional<TConnectParams> PostgreSQL();
std::optional<TConnectParams> MariaDB();
// A new, empty Firebird database file in the test folder, created for the caller.
std::optional<TConnectParams> NewFirebirdDatabase(const std::string& name);
// ODBC data-source names written for the run: "qdb_pg", "qdb_my", "qdb_sqlite", "qdb_ifx".
std::optional<std::string> OdbcDataSource(const std::string& which);

bool Required();

// A test registered for one PostgreSQL release (QDB_PG_RELEASE, set by the release matrix)
// talks to that release's server: its address and ODBC list replace the default ones in this
// process's environment, before any test reads them. False, having said why, when the
// release was not started.
bool SelectPostgreSQLRelease();
// The PostgreSQL release the tests talk to, as the test servers were started; 0 when unknown
// (a server started by hand).
int PostgreSQLRelease();
// True when the test command asks for every release (QDB_REQUIRE_PG_RELEASES=1): a test that
// needs a release not started then fails instead of being skipped.
bool ReleasesRequired();
// How a program whose release was not started ends: skipped when run by hand, failed when the
// test command asks for every release (QDB_REQUIRE_PG_RELEASES=1).
int MissingReleaseExitCode();

} // namespace TestServers

// Use at the top of a test: QDB_NEED(params, TestServers::PostgreSQL());
#define QDB_NEED(var, expr)                                                                        \
    auto var##_opt = (expr);                                                                       \
    if (!var##_opt) {                                                                              \
        if (TestServers::Required())                                                               \
            FAIL() << "test server missing: " #expr;                                               \
        GTEST_SKIP() << "test server not running: " #expr;                                         \
    }                                                                                              \
    auto var = *var##_opt
