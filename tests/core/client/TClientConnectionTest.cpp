#include <gtest/gtest.h>

#include "core/EDatabaseError.h"
#include "support/TStubDriver.h"

TEST(TClientConnection, ClosedConnectionReopensOnNextStatementAndLostOneIsClosed)
{
    TStubDriver driver;
    EXPECT_FALSE(driver.InTransaction()); // closed: no transaction, no reconnect
    EXPECT_EQ(driver.connects, 0);

    EXPECT_EQ(driver.Execute("update t set a = 1"), 3);
    EXPECT_EQ(driver.RowsAffected(), 3);
    EXPECT_EQ(driver.connects, 1);

    driver.Disconnect();
    EXPECT_FALSE(driver.Connected());
    EXPECT_EQ(driver.ServerVersion().Minor, 2);
    EXPECT_EQ(driver.connects, 2);

    driver.loseNext = true;
    EXPECT_THROW(driver.Execute("select 1"), EDatabaseError);
    EXPECT_FALSE(driver.Connected());
    driver.Execute("select 1");
    EXPECT_EQ(driver.connects, 3);
}

TEST(TClientConnection, VersionIsAskedOncePerSession)
{
    TStubDriver driver;
    EXPECT_EQ(driver.ServerVersion().Text, "1.2");
    driver.version = {3, 4, "3.4"};
    EXPECT_EQ(driver.ServerVersion().Text, "1.2");
    driver.Disconnect();
    EXPECT_EQ(driver.ServerVersion().Text, "3.4");
}
