// The access factories: which query, stored-procedure and dialect class each kind of
// connection gets, what the connection keeps of them, and what a server type without a
// dialect leaves behind.
#include "dialects/DialectFactory.h"

#include <gtest/gtest.h>
#include <typeindex>

#include "DialectTestSupport.h"
#include "MsScriptedServer.h"
#include "core/EDatabaseError.h"
#include "core/Exception.h"
#include "core/access/AccessFactories.h"
#include "core/access/TDatabaseManager.h"
#include "core/access/TQueryMSSQL.h"
#include "core/access/TQueryOracle.h"
#include "core/access/TQuerySD.h"
#include "core/access/TStoredProcMSSQL.h"
#include "core/access/TStoredProcOracle.h"
#include "core/access/TStoredProcSD.h"
#include "dialects/TDB2.h"
#include "dialects/TFirebird.h"
#include "dialects/TMsSQL.h"
#include "dialects/TMySQL.h"
#include "dialects/TOracle.h"
#include "dialects/TPostgreSQL.h"
#include "dialects/TStandard.h"
#include "dialects/TSybase.h"
#include "support/RegisterConnection.h"
#include "support/TScriptedConnection.h"
#include "support/TestServers.h"

using DialectTest::AddScriptedEntry;

namespace
{

// A server text of its own per case, so no two cases share an entry.
AnsiString Name(AnsiString head, int code)
{
    // The head is taken by value, so each call starts from the caller's text, and the code is
    // appended as decimal digits: "s" with 3 gives "s3", so cases with different codes never share
    // a server text.
    return head.append(std::to_string(code));
}

// Every test starts and ends with a released manager and no dialect factory set, so entries and a
// factory left by one test cannot reach the next.
class DialectFactoryTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Releasing the instance first means the test's first Instance() call gets a manager
        // holding none of an earlier test's entries.
        TDatabaseManager::ReleaseInstance();
        TDatabaseManager::SetDialectFactory(nullptr);
    }
    void TearDown() override
    {
        // The same reset runs after each test, so a test that fails halfway still leaves no entry
        // or factory behind.
        TDatabaseManager::SetDialectFactory(nullptr);
        TDatabaseManager::ReleaseInstance();
    }

    // A new entry over a real server's component, made current as a connect makes it.
    TManagedConnection* AddServerEntry(TClientKind kind, const TConnectParams& params,
                                       ConnectionType type, ServerType server)
    {
        RegisterConnection(kind, params,
                           {type, server, params.Server, params.User, params.Database});
        // The registration made the new entry current, so GetCurrent returns it rather than an
        // older entry.
        return TDatabaseManager::Instance()->GetCurrent();
    }

    // Makes the dialect and checks its class, its catalog query's class, and that the
    // catalog query is the connection's last query and the dialect is bound to the entry.
    void ExpectDialect(TManagedConnection* entry, std::type_index dialect,
                       std::type_index catalogQuery)
    {
        // A failed ASSERT here returns only from this helper; the calling loop goes on to its next
        // case.
        CreateDialect(entry);
        ASSERT_TRUE(entry->SQL);
        // Comparing type_index values asks for the exact class, so a class derived from the
        // expected one fails the check.
        EXPECT_EQ(std::type_index(typeid(*entry->SQL)), dialect);
        ASSERT_TRUE(entry->SQL->Query);
        EXPECT_EQ(std::type_index(typeid(*entry->SQL->Query)), catalogQuery);
        // The dialect's catalog query and the connection's query must be the same object, not two
        // queries of the same class.
        EXPECT_EQ(entry->SQL->Query, entry->Query);
        EXPECT_EQ(entry->SQL->Connection, entry);
    }
};

} // namespace

TEST_F(DialectFactoryTest, TwoNewQueriesAreDistinctAndTheConnectionKeepsTheSecond)
{
    TScriptedConnection* driver = nullptr;
    TManagedConnection* entry = AddScriptedEntry(ctype::ODBC, stype::Other, &driver);
    driver->On("select 1").Returns({TScriptedConnection::Column("n", ftInteger)}, {{"1"}});

    // The flag given to NewQuery becomes the query's Editable value, as the checks below show.
    std::shared_ptr<IBaseQuery> first = NewQuery(entry, false);
    std::shared_ptr<IBaseQuery> second = NewQuery(entry, true);
    EXPECT_NE(first, second);
    EXPECT_EQ(entry->Query, second);
    // Only the test's first pointer still holds the replaced query; that query must keep working
    // on its own.
    EXPECT_EQ(first.use_count(), 1); // only its holder keeps the first now
    EXPECT_FALSE(first->Editable);
    EXPECT_TRUE(second->Editable);
    // The replaced query still runs statements, read here from the scripted "select 1" answer.
    ASSERT_TRUE(first->Open("select 1"));
    EXPECT_EQ(first->FieldByName("n")->AsString(), "1");

    std::shared_ptr<IBaseStoredProc> proc = NewStoredProc(entry);
    EXPECT_EQ(entry->StoredProc, proc);
    // Each call makes a new procedure; after this line the connection holds that one, and the test
    // still holds proc.
    EXPECT_NE(NewStoredProc(entry), proc);
    EXPECT_EQ(entry->Query, second); // a stored procedure leaves the query alone
}

TEST_F(DialectFactoryTest, BackendsFollowTheConnectionType)
{
    struct Case {
        ConnectionType type;
        std::type_index query;
        std::type_index proc;
    };
    // Only Oracle and MSSQL get classes of their own; every other type, even one outside the named
    // ones, gets TQuerySD and TStoredProcSD.
    const Case cases[] = {
        {ctype::Oracle, typeid(TQueryOracle), typeid(TStoredProcOracle)},
        {ctype::MSSQL, typeid(TQueryMSSQL), typeid(TStoredProcMSSQL)},
        {ctype::DB2, typeid(TQuerySD), typeid(TStoredProcSD)},
        {ctype::PostgreSQL, typeid(TQuerySD), typeid(TStoredProcSD)},
        {ctype::ODBC, typeid(TQuerySD), typeid(TStoredProcSD)},
        {9, typeid(TQuerySD), typeid(TStoredProcSD)}, // a name that matched no type
    };
    for (const Case& c : cases) {
        TScriptedConnection* driver = nullptr;
        TManagedConnection* entry =
            AddScriptedEntry(c.type, stype::Other, &driver, Name("server", c.type));
        // The connection type is printed with a failure to tell which case broke.
        EXPECT_EQ(std::type_index(typeid(*NewQuery(entry, false))), c.query) << int(c.type);
        EXPECT_EQ(std::type_index(typeid(*NewStoredProc(entry))), c.proc) << int(c.type);
    }
}

// The servers that cannot run here, on the scripted driver.
TEST_F(DialectFactoryTest, EachServerTypeWithoutATestServerMakesItsClass)
{
    struct Case {
        ConnectionType type;
        ServerType server;
        std::type_index dialect;
        std::type_index query;
        // Only the Oracle case has a user query to answer here.
        const char* userQuery; // what the dialect reads its user with, if anything
    };
    const Case cases[] = {
        {ctype::ODBC, stype::Other, typeid(TStandard), typeid(TQuerySD), nullptr},
        {ctype::Oracle, stype::Oracle, typeid(TOracle), typeid(TQueryOracle),
         "SELECT USER, UID FROM DUAL"},
        {ctype::MSSQL, stype::MSSQL, typeid(TMsSQL), typeid(TQueryMSSQL), nullptr},
        {ctype::DB2, stype::DB2, typeid(TDB2), typeid(TQuerySD), nullptr},
        {ctype::Sybase, stype::Sybase, typeid(TSybase), typeid(TQuerySD), nullptr},
    };
    for (const Case& c : cases) {
        // The server type labels every failure inside this iteration.
        SCOPED_TRACE(int(c.server));
        TScriptedConnection* driver = nullptr;
        TManagedConnection* entry =
            AddScriptedEntry(c.type, c.server, &driver, Name("s", c.server));
        if (c.userQuery)
            driver->On(c.userQuery)
                .Returns({TScriptedConnection::Column("USER", ftString)}, {{"U"}});
        // What a SQL Server dialect reads when it is made; Oracle's user query is answered above.
        MsScriptedServer::AnswerConnect(*driver);
        ExpectDialect(entry, c.dialect, c.query);
    }
}

TEST_F(DialectFactoryTest, ServerTypeWithoutADialectRaisesBeforeAnythingIsMade)
{
    // Besides the two named types with no dialect, a plain number outside the named ones takes the
    // same path.
    for (ServerType server : {stype::None, stype::Informix, ServerType(10)}) {
        TScriptedConnection* driver = nullptr;
        TManagedConnection* entry =
            AddScriptedEntry(ctype::ODBC, server, &driver, Name("x", server));
        // The query is taken before the call so the test can show that a failed CreateDialect
        // leaves the connection's query in place.
        std::shared_ptr<IBaseQuery> before = NewQuery(entry, false);
        try {
            CreateDialect(entry);
            ADD_FAILURE() << "no exception for server type " << int(server);
        } catch (const EDatabaseError&) {
            ADD_FAILURE() << "a client error in place of the program's own";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Not defined database type");
        }
        // After the failure the connection holds no dialect, its query is unchanged, and the
        // driver recorded no statement.
        EXPECT_FALSE(entry->SQL);
        EXPECT_EQ(entry->Query, before);
        EXPECT_TRUE(driver->Statements.empty());
    }
}

// A dialect whose first catalog read fails is not kept; its catalog query stays the
// connection's query.
TEST_F(DialectFactoryTest, DialectThatCannotReadItsUserIsNotKept)
{
    TScriptedConnection* driver = nullptr;
    TManagedConnection* entry = AddScriptedEntry(ctype::PostgreSQL, stype::PostgreSQL, &driver);
    // With nothing scripted, Strict makes the dialect's first statement fail, which the expected
    // EDatabaseError and the single recorded statement bear out.
    driver->Strict = true;
    EXPECT_THROW(CreateDialect(entry), EDatabaseError);
    EXPECT_FALSE(entry->SQL);
    ASSERT_TRUE(entry->Query);
    // Exactly one statement ran, so making the dialect stops at its first failed read.
    EXPECT_EQ(driver->Statements.size(), 1u);
}

TEST_F(DialectFactoryTest, PostgreSQLServerMakesItsDialect)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    TManagedConnection* entry =
        AddServerEntry(TClientKind::PostgreSQL, params, ctype::PostgreSQL, stype::PostgreSQL);
    ExpectDialect(entry, typeid(TPostgreSQL), typeid(TQuerySD));
    // The dialect's user read from the live server matches the user the test connected as.
    EXPECT_EQ(entry->SQL->CurrentUser, params.User);
    // Version is filled, so at least one catalog read succeeded while the dialect was made.
    EXPECT_NE(entry->SQL->Version, "");
}

TEST_F(DialectFactoryTest, MariaDBServerMakesTheMySQLDialect)
{
    QDB_NEED(params, TestServers::MariaDB());
    TManagedConnection* entry =
        AddServerEntry(TClientKind::MySQL, params, ctype::MySQL, stype::MySQL);
    ExpectDialect(entry, typeid(TMySQL), typeid(TQuerySD));
    // For this dialect, CurrentUser is compared with the connect parameters' Database, not with
    // User.
    EXPECT_EQ(entry->SQL->CurrentUser, params.Database);
}

TEST_F(DialectFactoryTest, FirebirdDatabaseMakesItsDialect)
{
    QDB_NEED(params, TestServers::NewFirebirdDatabase("factory_" + DialectTest::TestPrefix()));
    TManagedConnection* entry =
        AddServerEntry(TClientKind::Firebird, params, ctype::Firebird, stype::Firebird);
    ExpectDialect(entry, typeid(TFirebird), typeid(TQuerySD));
    // The expected user is SYSDBA whatever user the connect parameters name.
    EXPECT_EQ(entry->SQL->CurrentUser, "SYSDBA");
}

TEST_F(DialectFactoryTest, PostgreSQLThroughODBCMakesItsDialectOnTheODBCQuery)
{
    QDB_NEED(server, TestServers::PostgreSQL());
    QDB_NEED(source, TestServers::OdbcDataSource("qdb_pg"));
    // Over ODBC the server text is the data source name; user and password come from the
    // PostgreSQL server's parameters, and the database is left unset.
    TConnectParams params;
    params.Server = source;
    params.User = server.User;
    params.Password = server.Password;
    TManagedConnection* entry =
        AddServerEntry(TClientKind::ODBC, params, ctype::ODBC, stype::PostgreSQL);
    // The dialect class follows the server type while the query class follows the ODBC connection
    // type.
    ExpectDialect(entry, typeid(TPostgreSQL), typeid(TQuerySD));
    EXPECT_EQ(entry->SQL->CurrentUser, server.User);
    EXPECT_NE(entry->SQL->Version, "");
}
