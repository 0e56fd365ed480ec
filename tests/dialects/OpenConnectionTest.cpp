// Opening a connection as the connect dialog does, on the real servers and ODBC data
// sources: what each connection type reaches, what is remembered, what a failed connect
// leaves behind, and an equal connect taking over its earlier entry.
#include <chrono>
#include <gtest/gtest.h>
#include <typeindex>

#include <QTemporaryDir>

#include "DialectTestSupport.h"
#include "core/EDatabaseError.h"
#include "core/access/AccessFactories.h"
#include "core/access/Connect.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/settings/TConfig.h"
#include "core/settings/TSettingsStore.h"
#include "dialects/DialectFactory.h"
#include "dialects/TFirebird.h"
#include "dialects/TMySQL.h"
#include "dialects/TPostgreSQL.h"
#include "dialects/TStandard.h"
#include "support/TSilentServer.h"
#include "support/TestServers.h"

namespace
{

// Each test starts with an empty settings folder and a fresh database manager, so the remembered
// lists and preferences it checks hold only what its own connects wrote.
class OpenConnectionTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The temporary folder must exist, because the settings store is pointed at it next.
        ASSERT_TRUE(settings.isValid());
        TSettingsStore::SetFolder(settings.path().toStdString());
        // The config and the manager are released after the folder changes, so the next
        // `Instance()` calls start over from the temporary folder instead of keeping state from an
        // earlier test.
        TConfig::Instance()->Close();
        TDatabaseManager::ReleaseInstance();
        InstallDialectFactory();
    }
    void TearDown() override
    {
        // The steps run in reverse order of `SetUp`. The settings folder is cleared only after the
        // config is closed, so nothing is written back outside the temporary folder.
        TDatabaseManager::SetDialectFactory(nullptr);
        TDatabaseManager::ReleaseInstance();
        TConfig::Instance()->Close();
        TSettingsStore::SetFolder("");
    }

    // Every helper below runs against this entry, so each one follows whichever entry the last
    // connect left current.
    static TManagedConnection* Current() { return TDatabaseManager::Instance()->GetCurrent(); }

    // The first field of the first row of a statement on the current connection.
    static AnsiString Scalar(const AnsiString& statement)
    {
        // A new query on the current entry. In the failed-connect test this is what opens the
        // closed session again.
        auto query = NewQuery(Current(), false);
        query->Open(statement);
        return query->GetFields()->Fields(0).AsString();
    }

    static std::vector<AnsiString> Remembered(ConnectionType type)
    {
        // Reads the stored server list for one connection type. Because the folder is fresh for
        // each test, an empty result means this test stored nothing for that type.
        TStrings list;
        LoadRememberedServers(&list, type);
        return list.Lines();
    }

    // `typeid` on the dereferenced pointer gives the dialect's concrete class, not the static
    // `ISQL` type, so the tests can tell `TPostgreSQL` from `TStandard`.
    static std::type_index DialectClass() { return typeid(*Current()->SQL); }

    QTemporaryDir settings;
    // This is the server type that `OpenConnection` writes out. It starts at `None` so the tests
    // can check that it was set.
    ServerType found = stype::None;
};

} // namespace

TEST_F(OpenConnectionTest, PostgreSQLWithAndWithoutDatabaseOnItsPort)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    // Because the server is not on port 5432, the `inet_server_port()` check below proves that the
    // port argument was used rather than the default.
    ASSERT_NE(pg.Port, 5432) << "the test server should not sit on the default port";
    ASSERT_TRUE(OpenConnection(ctype::PostgreSQL, pg.User, pg.Password, pg.Server, 0, pg.Database,
                               found, pg.Port));
    EXPECT_EQ(found, stype::PostgreSQL);
    EXPECT_EQ(DialectClass(), std::type_index(typeid(TPostgreSQL)));
    EXPECT_EQ(Current()->ConnectionType, ctype::PostgreSQL);
    EXPECT_EQ(Current()->Server, pg.Server);
    EXPECT_EQ(Current()->User, pg.User);
    EXPECT_EQ(Current()->Database, pg.Database);
    EXPECT_EQ(Scalar("select current_database()"), pg.Database);
    EXPECT_EQ(Scalar("select inet_server_port()"), std::to_string(pg.Port));
    EXPECT_EQ(Scalar("select current_setting('application_name')"), "Quendralith");
    // The server is stored once, under its own connection type.
    EXPECT_EQ(Remembered(ctype::PostgreSQL), std::vector<AnsiString>{pg.Server});

    // Without a database the server's default applies: the one named like the user.
    try {
        // Makes sure a database named like the user exists, so a connect without a database has
        // somewhere to land. The error is swallowed when the database is already there.
        Current()->GetConnection()->Execute("create database " + pg.User);
    } catch (const EDatabaseError&) {
        // already there
    }
    TManagedConnection* withDatabase = Current();
    ASSERT_TRUE(
        OpenConnection(ctype::PostgreSQL, pg.User, pg.Password, pg.Server, 0, "", found, pg.Port));
    // A different database means a new entry rather than the reuse of the first one.
    EXPECT_NE(Current(), withDatabase);
    EXPECT_EQ(Current()->Database, "");
    EXPECT_EQ(Scalar("select current_database()"), pg.User);
    // Two connects to the same server still leave a single remembered entry.
    EXPECT_EQ(Remembered(ctype::PostgreSQL), std::vector<AnsiString>{pg.Server});
}

TEST_F(OpenConnectionTest, MariaDBWithoutDatabaseOpensMysql)
{
    QDB_NEED(my, TestServers::MariaDB());
    ASSERT_TRUE(
        OpenConnection(ctype::MySQL, my.User, my.Password, my.Server, 0, "", found, my.Port));
    EXPECT_EQ(found, stype::MySQL);
    EXPECT_EQ(DialectClass(), std::type_index(typeid(TMySQL)));
    EXPECT_EQ(Scalar("select database()"), "mysql");
    EXPECT_EQ(Current()->SQL->CurrentUser, "mysql");
    EXPECT_EQ(Remembered(ctype::MySQL), std::vector<AnsiString>{my.Server});
    // Remembered servers are kept per connection type, so a MySQL connect adds nothing to the
    // PostgreSQL list.
    EXPECT_TRUE(Remembered(ctype::PostgreSQL).empty());
}

TEST_F(OpenConnectionTest, FirebirdDatabaseFileOpensTheEmbeddedEngine)
{
    QDB_NEED(fb, TestServers::NewFirebirdDatabase("open_" + DialectTest::TestPrefix()));
    // For Firebird, the server argument is the database file and the port is 0. No separate
    // database name is passed.
    ASSERT_TRUE(OpenConnection(ctype::Firebird, fb.User, fb.Password, fb.Server, 0, "", found, 0));
    EXPECT_EQ(found, stype::Firebird);
    EXPECT_EQ(DialectClass(), std::type_index(typeid(TFirebird)));
    EXPECT_EQ(Current()->SQL->CurrentUser, "SYSDBA");
    EXPECT_EQ(Scalar("select mon$sql_dialect from mon$database"), "3");
    EXPECT_EQ(Remembered(ctype::Firebird), std::vector<AnsiString>{fb.Server});
}

TEST_F(OpenConnectionTest, ODBCSourcesFindTheirServerTypeAndAreNeverRemembered)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    QDB_NEED(my, TestServers::MariaDB());
    QDB_NEED(source, TestServers::OdbcDataSource("qdb_pg"));
    struct Case {
        const char* source;
        TConnectParams login;
        ServerType type;
        std::type_index dialect;
    };
    // The SQLite source has an empty login, and a driver not recognised as a known server ends as
    // `stype::Other` with the generic `TStandard` dialect.
    const Case cases[] = {
        {"qdb_pg", pg, stype::PostgreSQL, typeid(TPostgreSQL)},
        {"qdb_my", my, stype::MySQL, typeid(TMySQL)}, // "MariaDB Unicode" counts as MySQL
        {"qdb_sqlite", {}, stype::Other, typeid(TStandard)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ASSERT_TRUE(
            OpenConnection(ctype::ODBC, c.login.User, c.login.Password, c.source, 0, "", found, 0));
        EXPECT_EQ(found, c.type);
        EXPECT_EQ(Current()->ServerType, c.type);
        EXPECT_EQ(DialectClass(), c.dialect);
        EXPECT_EQ(Scalar("select 1"), "1");
    }
    // The manager holds one entry besides those the connects make; one successful connect leaves
    // two entries in the failed-connect test. So three distinct sources give four.
    EXPECT_EQ(TDatabaseManager::Instance()->Connections().size(), 4u);
    // ODBC sources are never stored, whatever server type they turn out to be.
    EXPECT_TRUE(Remembered(ctype::ODBC).empty());
}

TEST_F(OpenConnectionTest, FailedConnectLeavesTheCurrentEntryClosedAndCurrent)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    ASSERT_TRUE(OpenConnection(ctype::PostgreSQL, pg.User, pg.Password, pg.Server, 0, pg.Database,
                               found, pg.Port));
    // The entry pointer and the dialect's shared pointer are kept so that their identity can be
    // compared after the failed connect.
    TManagedConnection* before = Current();
    std::shared_ptr<ISQL> dialect = before->SQL;

    try {
        // A wrong password makes the server refuse. The server's own text is expected inside the
        // `EDatabaseError` message.
        OpenConnection(ctype::PostgreSQL, pg.User, "wrong password", "localhost", 0, pg.Database,
                       found, pg.Port);
        ADD_FAILURE() << "the connect succeeded";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("password authentication failed"), AnsiString::npos)
            << e.Message();
    }
    // The failed connect adds no entry (still two), keeps the same dialect object and leaves the
    // earlier entry current but disconnected.
    EXPECT_EQ(Current(), before);
    EXPECT_EQ(Current()->SQL, dialect);
    EXPECT_FALSE(before->Connection->GetComponent()->Connected());
    EXPECT_EQ(TDatabaseManager::Instance()->Connections().size(), 2u);
    EXPECT_EQ(Remembered(ctype::PostgreSQL), std::vector<AnsiString>{pg.Server});

    // Its windows go on working: the next statement opens it again.
    EXPECT_EQ(Scalar("select current_database()"), pg.Database);
}

// A server that never answers holds a connect only as long as the preference says; the
// preference is written with its default on first use.
TEST_F(OpenConnectionTest, ASilentServerIsGivenUpAfterTheConnectTimeoutPreference)
{
    // The section is opened anew on every call, so each read sees what is stored at that moment.
    const auto preferences = [] {
        return TConfig::Instance()->OpenSection("Environment\\Preferences");
    };
    // The block destroys the server, which leaves a port that no longer answers, so the first
    // connect fails without waiting for a timeout.
    int refusingPort = 0;
    {
        const TSilentServer closed;
        refusingPort = closed.Port();
    }
    EXPECT_THROW(
        OpenConnection(ctype::PostgreSQL, "qdb", "", "127.0.0.1", 0, "", found, refusingPort),
        EDatabaseError);
    // The `-1` fallback tells a missing key apart from a stored one. Reading 15 shows that the
    // first connect attempt wrote the default.
    EXPECT_EQ(preferences()->ReadInteger("ConnectTimeout", -1), 15);

    // Lowering the limit to 2 makes the expected message name 2 seconds and keeps each attempt
    // short.
    preferences()->WriteInteger("ConnectTimeout", 2);
    const TSilentServer silent;
    const AnsiString expected = "The server 127.0.0.1:" + std::to_string(silent.Port()) +
                                " did not answer within 2 seconds";
    // Both the PostgreSQL and the MySQL connect paths must honour the same preference.
    for (ConnectionType type : {ctype::PostgreSQL, ctype::MySQL}) {
        const auto started = std::chrono::steady_clock::now();
        try {
            OpenConnection(type, "qdb", "", "127.0.0.1", 0, "", found, silent.Port());
            ADD_FAILURE() << "a silent server was connected to";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(e.Message().find(expected), AnsiString::npos) << e.Message();
        }
        // The message names the limit that was used; the bound, far above it so load cannot
        // reach it, is below the default's 15 seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(12));
    }
}

// An ODBC data source whose driver text names Informix has no dialect: the connect ends with
// "Not defined database type" after its entry became current.
TEST_F(OpenConnectionTest, InformixDriverEndsWithNotDefinedDatabaseType)
{
    QDB_NEED(source, TestServers::OdbcDataSource("qdb_ifx"));
    TManagedConnection* before = Current();
    try {
        // Only the data source name is given, with an empty user and password.
        OpenConnection(ctype::ODBC, "", "", source, 0, "", found, 0);
        ADD_FAILURE() << "the connect succeeded";
    } catch (const EDatabaseError& e) {
        // `EDatabaseError` is caught first, so a failure of the connect itself is reported apart
        // from the dialect error expected below.
        ADD_FAILURE() << "the connect itself failed: " << e.Message();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Not defined database type");
    }
    // The connect got as far as making a new current entry with the Informix server type and the
    // source's name, but without a dialect.
    ASSERT_NE(Current(), nullptr);
    EXPECT_NE(Current(), before);
    EXPECT_EQ(Current()->ServerType, stype::Informix);
    EXPECT_EQ(Current()->Server, "qdb_ifx");
    EXPECT_FALSE(Current()->SQL);
    // A temporary table, so that the test runs again on the same database file.
    EXPECT_NO_THROW(Current()->GetConnection()->Execute("create temp table t (a int)"));
    EXPECT_TRUE(Remembered(ctype::ODBC).empty());
}

// A second connect with the same identity makes the earlier entry current again, with its
// dialect, working on the fresh session; the session it had is gone.
TEST_F(OpenConnectionTest, EqualConnectAdoptsTheFreshSession)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    QDB_NEED(my, TestServers::MariaDB());
    ASSERT_TRUE(OpenConnection(ctype::PostgreSQL, pg.User, pg.Password, pg.Server, 0, pg.Database,
                               found, pg.Port));
    // `SetCurrentSchema` gives the dialect state of its own. The backend pid identifies the first
    // session, so a replaced session can be detected.
    TManagedConnection* first = Current();
    std::shared_ptr<ISQL> dialect = first->SQL;
    dialect->SetCurrentSchema("public");
    const AnsiString firstPid = Scalar("select pg_backend_pid()");

    // A MySQL connect in between makes another entry current before the equal PostgreSQL connect
    // comes back.
    ASSERT_TRUE(
        OpenConnection(ctype::MySQL, my.User, my.Password, my.Server, 0, "", found, my.Port));
    ASSERT_TRUE(OpenConnection(ctype::PostgreSQL, pg.User, pg.Password, pg.Server, 0, pg.Database,
                               found, pg.Port));
    // The same entry and dialect object come back, and the count stays at three: the extra entry,
    // PostgreSQL and MySQL. So the equal connect made no new entry.
    EXPECT_EQ(Current(), first);
    EXPECT_EQ(Current()->SQL, dialect);
    EXPECT_EQ(TDatabaseManager::Instance()->Connections().size(), 3u);
    EXPECT_TRUE(first->Connection->GetComponent()->Connected());

    const AnsiString pid = Scalar("select pg_backend_pid()");
    EXPECT_NE(pid, firstPid);
    // The old backend no longer appears in `pg_stat_activity`, which shows its session was closed
    // rather than left open beside the new one.
    EXPECT_EQ(Scalar("select count(*) from pg_stat_activity where pid = " + firstPid), "0");

    // The table is made through the entry's connection, then listed through the dialect that was
    // kept. The pid staying the same shows that the dialect ran on the fresh session.
    const AnsiString table = "t_" + DialectTest::TestPrefix();
    first->GetConnection()->Execute("drop table if exists " + table);
    first->GetConnection()->Execute("create table " + table + " (a int)");
    TVirtualGridModel grid;
    grid.SetColCount(2);
    dialect->FillTables(&grid, false, "0");
    bool listed = false;
    for (int row = 0; row < grid.GetRowCount(); ++row)
        listed = listed || grid.GetCells(0, row) == table;
    EXPECT_TRUE(listed);
    EXPECT_EQ(Scalar("select pg_backend_pid()"), pid);
    // Cleanup goes through the kept dialect.
    dialect->DropTableObject(table, tkTable);
}

// The same on Firebird, whose cursors belong to their attachment: the dialect's catalog
// query has been used before the session is exchanged.
TEST_F(OpenConnectionTest, EqualConnectOnFirebirdKeepsItsDialectWorking)
{
    QDB_NEED(fb, TestServers::NewFirebirdDatabase("adopt_" + DialectTest::TestPrefix()));
    QDB_NEED(pg, TestServers::PostgreSQL());
    ASSERT_TRUE(OpenConnection(ctype::Firebird, fb.User, fb.Password, fb.Server, 0, "", found, 0));
    TManagedConnection* first = Current();
    first->GetConnection()->Execute("create table T_ADOPT (a int)");
    TVirtualGridModel grid;
    grid.SetColCount(2);
    first->SQL->FillTables(&grid, false, "0");
    // The new database file holds only the table just created, so exactly one row is expected.
    ASSERT_EQ(grid.GetRowCount(), 1);

    ASSERT_TRUE(OpenConnection(ctype::PostgreSQL, pg.User, pg.Password, pg.Server, 0, pg.Database,
                               found, pg.Port));
    // Repeats the Firebird connect after a PostgreSQL one, so the entry is taken over with a new
    // attachment.
    ASSERT_TRUE(OpenConnection(ctype::Firebird, fb.User, fb.Password, fb.Server, 0, "", found, 0));
    EXPECT_EQ(Current(), first);
    first->GetConnection()->Execute("create table T_ADOPT2 (a int)");
    grid.Clear();
    first->SQL->FillTables(&grid, false, "0");
    // Both tables are listed, which shows that the dialect's catalog query works on the new
    // attachment after having run on the old one.
    EXPECT_EQ(grid.GetRowCount(), 2);
}
