#include "core/client/TClientLibrary.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <thread>
#include <vector>

#include <QTemporaryDir>

#include "core/EDatabaseError.h"
#include "core/access/Connect.h"
#include "core/access/TDatabaseManager.h"
#include "support/ChildRoles.h"
#include "support/TUnloadableLibraries.h"
#include "support/TestServers.h"

namespace
{

// A second handle on libpq, apart from the driver's, for a function the driver never calls.
constinit TClientLibrary TestPq("PostgreSQL", "libpq.so.5");

AnsiString LoadError(TClientLibrary& library)
{
    try {
        library.Load();
    } catch (const EDatabaseError& error) {
        return error.what();
    }
    return "<loaded>";
}

struct Kind {
    const char* Name; // as the connect error names it
    const char* File;
    ConnectionType Type;
};

// Each kind of connection the program opens, in the order the child tries them.
const std::vector<Kind>& Kinds()
{
    static const std::vector<Kind> kinds = {{"PostgreSQL", "libpq.so.5", ctype::PostgreSQL},
                                            {"MySQL", "libmariadb.so.3", ctype::MySQL},
                                            {"Firebird", "libfbclient.so.2", ctype::Firebird},
                                            {"ODBC", "libodbc.so.2", ctype::ODBC}};
    return kinds;
}

// What a connect of the kind to its test server says, as the connect dialog would show it:
// "connected", or the connect error.
AnsiString ConnectOutcome(const Kind& kind)
{
    AnsiString user, password, server, database;
    int port = 0;
    if (kind.Type == ctype::PostgreSQL || kind.Type == ctype::MySQL) {
        const auto params =
            kind.Type == ctype::PostgreSQL ? TestServers::PostgreSQL() : TestServers::MariaDB();
        if (params) {
            user = params->User;
            password = params->Password;
            server = params->Server;
            database = params->Database;
            port = params->Port;
        }
    } else if (kind.Type == ctype::Firebird) {
        if (const auto params = TestServers::NewFirebirdDatabase("clientlib_other_kinds")) {
            user = params->User;
            password = params->Password;
            server = params->Server;
        }
    } else {
        server = TestServers::OdbcDataSource("qdb_sqlite").value_or("");
    }
    try {
        ServerType serverType = stype::None;
        return OpenConnection(kind.Type, user, password, server, 0, database, serverType, port)
                   ? "connected"
                   : "not connected";
    } catch (const std::exception& error) {
        return error.what();
    }
}

// Connects once with each kind and writes "<kind>: <outcome>" per line, then lists the ODBC
// data sources as the connect dialog does.
const bool connectsRegistered = ChildRoles::Register("client-libraries", [] {
    for (const Kind& kind : Kinds())
        std::printf("%s: %s\n", kind.Name, ConnectOutcome(kind).c_str());
    try {
        TStrings sources;
        LoadDataSourceNames(&sources);
        std::printf("data sources: %d\n", sources.Count());
    } catch (const std::exception& error) {
        std::printf("data sources: %s\n", error.what());
    }
    std::fflush(stdout);
    TDatabaseManager::ReleaseInstance();
    return 0;
});

// The lines the child writes, with the given libraries unloadable.
std::vector<AnsiString> ChildLines(const std::vector<const char*>& unloadable)
{
    const TUnloadableLibraries libraries(unloadable);
    const QTemporaryDir config;
    auto child = ChildRoles::Start(
        "client-libraries", {libraries.Variable(), "QUENDRALITH_CONFIG_DIR=" + config.path()});
    std::vector<AnsiString> lines;
    for (QString line = ChildRoles::ReadLine(*child); !line.isEmpty();
         line = ChildRoles::ReadLine(*child))
        lines.push_back(line.toStdString());
    child->waitForFinished(-1);
    EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child->exitCode(), 0);
    return lines;
}

bool StartsWith(const AnsiString& text, const AnsiString& start)
{
    return text.compare(0, start.size(), start) == 0;
}

} // namespace

CLIENT_ENTRY_POINT(TestPq, int, PQlibVersion)

TEST(ClientLibrary, ALibraryNotInstalledIsADatabaseErrorNamingItEachTimeItIsNeeded)
{
    TClientLibrary absent("PostgreSQL", "libquendralith-absent.so.5");
    for (int attempt = 0; attempt < 2; ++attempt) {
        const AnsiString message = LoadError(absent);
        EXPECT_TRUE(StartsWith(message,
                               "PostgreSQL client library not found: libquendralith-absent.so.5 ("))
            << message;
        EXPECT_NE(message.find("cannot open shared object file"), AnsiString::npos) << message;
    }
}

TEST(ClientLibrary, AFunctionIsLookedUpOnceForEveryThreadAndAMissingOneIsNamed)
{
    std::vector<int> versions(8, 0);
    std::vector<std::thread> threads;
    for (int& version : versions)
        threads.emplace_back([&version] { version = PQlibVersion(); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_GE(versions[0], 100000) << "libpq 10 or later";
    EXPECT_EQ(std::count(versions.begin(), versions.end(), versions[0]), 8);

    try {
        TestPq.Symbol("PQnoSuchFunction");
        ADD_FAILURE() << "a function the library lacks was found";
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "The PostgreSQL client library libpq.so.5 has no "
                                   "PQnoSuchFunction: it is too old for this program");
    }
}

// The program links none of the client libraries: with every one unloadable it still runs, and
// each connect says which library it lacks; the data-source list says so too.
TEST(ClientLibrary, EveryConnectWithoutItsLibraryIsAConnectErrorNamingTheLibrary)
{
    std::vector<const char*> files;
    for (const Kind& kind : Kinds())
        files.push_back(kind.File);
    const std::vector<AnsiString> lines = ChildLines(files);
    ASSERT_EQ(lines.size(), Kinds().size() + 1);
    for (std::size_t i = 0; i < Kinds().size(); ++i) {
        const Kind& kind = Kinds()[i];
        EXPECT_TRUE(StartsWith(lines[i], AnsiString(kind.Name) + ": " + kind.Name +
                                             " client library not found: " + kind.File + " ("))
            << lines[i];
    }
    EXPECT_TRUE(
        StartsWith(lines.back(), "data sources: ODBC client library not found: libodbc.so.2 ("))
        << lines.back();
}

// A library missing costs only the connections that need it: without libpq, MySQL, Firebird
// and ODBC (its SQLite driver) connect as ever.
TEST(ClientLibrary, AMissingLibraryLeavesTheOtherKindsConnecting)
{
    QDB_NEED(mariadb, TestServers::MariaDB());
    QDB_NEED(sqlite, TestServers::OdbcDataSource("qdb_sqlite"));
    QDB_NEED(firebird, TestServers::NewFirebirdDatabase("clientlib_probe"));
    const std::vector<AnsiString> lines = ChildLines({"libpq.so.5"});
    ASSERT_GE(lines.size(), 4u);
    EXPECT_TRUE(StartsWith(lines[0], "PostgreSQL: PostgreSQL client library not found: libpq.so.5"))
        << lines[0];
    EXPECT_EQ(lines[1], "MySQL: connected");
    EXPECT_EQ(lines[2], "Firebird: connected");
    EXPECT_EQ(lines[3], "ODBC: connected");
}
