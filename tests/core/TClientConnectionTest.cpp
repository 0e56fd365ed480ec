/*
 * Checks TClientConnection's connect-on-demand rules through a driver subclass that counts
 * DoConnect calls and can make its next execute fail with a lost connection: a closed connection
 * is opened by the next statement or version query, and a lost one is left closed.
 */
#include "core/client/TClientConnection.h"

#include <gtest/gtest.h>

#include "core/EDatabaseError.h"

namespace
{

// A driver that counts connects and can pretend the session was lost.
class CountingDriver : public TClientConnection
{
  public:
    CountingDriver() : TClientConnection({}) {}
    int connects = 0;
    bool open = false;
    bool loseNext = false;
    // Every parameter index gets the same "?" placeholder.
    AnsiString Placeholder(int) const override { return "?"; }

  protected:
    // The comma operator runs both steps, counting the connect and marking the session open.
    void DoConnect() override { ++connects, open = true; }
    void DoDisconnect() override { open = false; }
    bool DoConnected() const override { return open; }
    bool DoInTransaction() override { return false; }
    void DoStartTransaction() override {}
    void DoCommit() override {}
    void DoRollback() override {}
    std::int64_t DoExecute(const AnsiString&, const std::vector<TValue>&) override
    {
        if (loseNext) {
            loseNext = false;
            // Flagging ConnectionLost is what makes the caller see the connection as closed
            // afterwards.
            EDatabaseError e("server closed the connection unexpectedly");
            e.ConnectionLost = true;
            throw e;
        }
        // Every statement reports 3 rows, which is what Execute and RowsAffected are checked
        // against.
        return 3;
    }
    std::unique_ptr<TClientCursor> DoOpen(const AnsiString&, const std::vector<TValue>&) override
    {
        return nullptr;
    }
    TServerVersion DoServerVersion() override { return {1, 2, "1.2"}; }
    std::vector<TClientParam> DoDescribeProcedure(const AnsiString&) override { return {}; }
    void DoCallProcedure(const AnsiString&, std::vector<TClientParam>&) override {}
};

} // namespace

TEST(TClientConnection, ClosedConnectionReopensOnNextStatementAndLostOneIsClosed)
{
    CountingDriver driver;
    // Asking about a transaction on a closed connection neither reports one nor connects.
    EXPECT_FALSE(driver.InTransaction()); // closed: no transaction, no reconnect
    EXPECT_EQ(driver.connects, 0);

    EXPECT_EQ(driver.Execute("update t set a = 1"), 3);
    EXPECT_EQ(driver.RowsAffected(), 3);
    EXPECT_EQ(driver.connects, 1);

    driver.Disconnect();
    EXPECT_FALSE(driver.Connected());
    // The version query reconnects after Disconnect, bringing the count to 2.
    EXPECT_EQ(driver.ServerVersion().Minor, 2);
    EXPECT_EQ(driver.connects, 2);

    driver.loseNext = true;
    // After the lost-connection error the connection is closed, and the next statement opens it
    // again, which is the third connect.
    EXPECT_THROW(driver.Execute("select 1"), EDatabaseError);
    EXPECT_FALSE(driver.Connected());
    driver.Execute("select 1");
    EXPECT_EQ(driver.connects, 3);
}
