/*
 * Checks the IBaseConnection backends wrapped around one TCustomConnection: how the Oracle and SQL
 * Server backends take major and minor numbers from the version text, which database name each
 * backend reports, how TConnectionSD handles transactions and reopening, and which backend
 * BindConnection picks for each connection type. StubComponent pairs a stub driver, kept by raw
 * pointer for inspection, with the component that owns it.
 */
#include <gtest/gtest.h>

#include "core/Exception.h"
#include "core/access/TConnectionMSSQL.h"
#include "core/access/TConnectionOracle.h"
#include "core/access/TConnectionSD.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "support/TStubDriver.h"

namespace
{

struct StubComponent {
    explicit StubComponent(AnsiString versionText, TConnectParams params = {})
    {
        auto stub = std::make_unique<TStubDriver>(std::move(params));
        stub->version = {7, 8, std::move(versionText)};
        // The raw pointer is taken before the unique_ptr moves into the component; it stays valid
        // for as long as the component owns the driver.
        driver = stub.get();
        component = std::make_unique<TCustomConnection>(std::move(stub));
    }
    TStubDriver* driver;
    std::unique_ptr<TCustomConnection> component;
};

} // namespace

TEST(ConnectionBackends, VersionTextsOfOracleAndSqlServer)
{
    struct Case {
        const char* text;
        int major;
        int minor;
    } cases[] = {
        {"10.2.0.1.0", 10, 2},
        {"9.2.0.1.0", 9, 2},
        {"08.00.2039", 8, 0},
        {"Microsoft SQL Server 15.00.2000", 15, 0}, // an ODBC driver's product and version
    };
    for (const Case& c : cases) {
        StubComponent oracle(c.text);
        TConnectionOracle backend(oracle.component.get());
        EXPECT_EQ(backend.GetMajorVersion(), c.major) << c.text;
        EXPECT_EQ(backend.GetMinorVersion(), c.minor) << c.text;
        // The SQL Server backend reads the same texts to the same major numbers.
        TConnectionMSSQL mssql(oracle.component.get());
        EXPECT_EQ(mssql.GetMajorVersion(), c.major) << c.text;
    }
    StubComponent ten("10.2.0.1.0");
    TConnectionOracle backend(ten.component.get());
    // Both numbers are compared in order: 10.2 is at least 9.2 and 10.2, but not 10.3 or 11.0.
    EXPECT_TRUE(backend.ServerVersionAtLeast(9, 2));
    EXPECT_TRUE(backend.ServerVersionAtLeast(10, 2));
    EXPECT_FALSE(backend.ServerVersionAtLeast(10, 3));
    EXPECT_FALSE(backend.ServerVersionAtLeast(11, 0));
}

TEST(ConnectionBackends, VersionTextWithoutDotsFailsTheConversion)
{
    StubComponent none("10");
    TConnectionOracle noDot(none.component.get());
    // "10" has no dot, so reading the major number already throws.
    EXPECT_THROW(noDot.GetMajorVersion(), Exception);

    StubComponent one("10.2");
    TConnectionOracle oneDot(one.component.get());
    EXPECT_EQ(oneDot.GetMajorVersion(), 10);
    try {
        // With one dot the major reads as 10, but the minor part comes out empty and fails integer
        // conversion with the message checked below.
        oneDot.GetMinorVersion();
        FAIL() << "no conversion error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "'' is not a valid integer value");
    }
}

TEST(ConnectionBackends, DatabaseNamesAndExecute)
{
    TConnectParams params;
    params.Database = "master";
    StubComponent stub("15.0", params);
    stub.component->DatabaseName = "DB{GUID}";

    // Each backend takes its name from a different place: Oracle reports an empty one, SQL Server
    // the connect parameters' Database, and SD the component's DatabaseName.
    EXPECT_EQ(TConnectionOracle(stub.component.get()).GetDatabaseName(), "");
    EXPECT_EQ(TConnectionMSSQL(stub.component.get()).GetDatabaseName(), "master");
    TConnectionSD sd(stub.component.get());
    EXPECT_EQ(sd.GetDatabaseName(), "DB{GUID}");
    // SD takes the numbers the driver reports (7 and 8), not the "15.0" text.
    EXPECT_EQ(sd.GetMajorVersion(), 7);
    EXPECT_EQ(sd.GetMinorVersion(), 8);
    // SD returns 1 whatever count the driver gives.
    EXPECT_EQ(sd.Execute("create table t (a int)"), 1); // the count is not reported

    EXPECT_FALSE(sd.InTransaction());
    sd.StartTransaction();
    EXPECT_TRUE(sd.InTransaction());
    sd.Rollback();
    EXPECT_FALSE(sd.InTransaction());
    sd.Close();
    EXPECT_FALSE(stub.component->Connected());
    sd.Execute("select 1"); // a closed connection opens again for the next statement
    // The first connect comes from the earlier statement, and the second from reopening after
    // Close.
    EXPECT_EQ(stub.driver->connects, 2);
}

TEST(ConnectionBackends, BindConnectionChoosesTheBackendByConnectionType)
{
    StubComponent stub("1.0");
    // DB2, ODBC and Unknown fall to the SD backend, as the third check shows.
    for (ConnectionType type :
         {ctype::Oracle, ctype::MSSQL, ctype::DB2, ctype::ODBC, ctype::Unknown}) {
        TManagedConnection entry;
        entry.BindConnection(stub.component.get(), {type, stype::Other, "s", "u", "d"});
        IBaseConnection* backend = entry.Connection.get();
        EXPECT_EQ(dynamic_cast<TConnectionOracle*>(backend) != nullptr, type == ctype::Oracle);
        EXPECT_EQ(dynamic_cast<TConnectionMSSQL*>(backend) != nullptr, type == ctype::MSSQL);
        EXPECT_EQ(dynamic_cast<TConnectionSD*>(backend) != nullptr,
                  type != ctype::Oracle && type != ctype::MSSQL);
        EXPECT_EQ(entry.Server, "s");
        EXPECT_EQ(entry.GetConnectionType(), type);
    }
}
