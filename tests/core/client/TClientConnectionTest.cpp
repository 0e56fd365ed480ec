#include <functional>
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

namespace
{
// A driver whose statement waits on a call of another session (the program's reading session
// under its user's session, say).
class TWaitingDriver : public TStubDriver
{
  public:
    std::function<void()> During;

  protected:
    std::int64_t DoExecute(const AnsiString& sql, const std::vector<TValue>& values) override
    {
        if (During)
            During();
        return TStubDriver::DoExecute(sql, values);
    }
};

int Count(const AnsiString& text, const AnsiString& part)
{
    int count = 0;
    for (auto at = text.find(part); at != AnsiString::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
} // namespace

// A lost session is told once, also when it breaks a call that another session's call waited
// on: the user reads that the next statement runs on a new session once, and of the rolled
// back transaction once.
TEST(TClientConnection, ALostSessionIsToldOnceThroughEveryCallThatWaitedOnIt)
{
    TStubDriver reader;
    TWaitingDriver user;
    user.Execute("start");
    user.inTransaction = true;
    reader.Execute("start");
    reader.inTransaction = true;
    reader.loseNext = true;
    user.During = [&reader] { reader.Execute("fetch"); };
    try {
        user.Execute("select 1");
        FAIL() << "the lost session is told";
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.ConnectionLost);
        EXPECT_EQ(Count(error.Message(), "The next statement runs on a new session"), 1)
            << error.Message();
        EXPECT_EQ(Count(error.Message(), "rolled back the open transaction"), 1) << error.Message();
    }
}
