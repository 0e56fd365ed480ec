// A connection serves one caller at a time and enforces it itself: a second thread's call
// while one runs is refused without touching the session, the work of a statement wait keeps
// the session its own between its calls, and a session whose server does not answer can be
// broken off from another thread.
#include <future>
#include <gtest/gtest.h>
#include <thread>

#include "core/EConnectionBusy.h"
#include "core/client/TCallGate.h"
#include "core/client/TClientFactory.h"
#include "support/ClientRows.h"
#include "support/TestServers.h"

namespace
{

struct TServer {
    const char* Name;
    TClientKind Kind;
    const char* Sleep; // a statement that runs for a second
    const char* LongSleep;
};

class OneCallerTest : public ::testing::TestWithParam<TServer>
{
  protected:
    std::optional<TConnectParams> Params() const
    {
        return GetParam().Kind == TClientKind::PostgreSQL ? TestServers::PostgreSQL()
                                                          : TestServers::MariaDB();
    }

    // Waits until another thread is inside a call of the connection.
    static void UntilBusy(TClientConnection& connection)
    {
        while (!connection.Gate()->Busy())
            std::this_thread::yield();
    }
};

} // namespace

TEST_P(OneCallerTest, ASecondCallerIsRefusedUntilTheWorkOfTheFirstHasEnded)
{
    QDB_NEED(params, Params());
    const auto connection = CreateClientConnection(GetParam().Kind, params);
    connection->StartTransaction();
    auto earlier = connection->Open("select 1 union all select 2");

    std::promise<void> refusalsDone;
    auto worker = std::async(std::launch::async, [&] {
        TCallGate::TWork work;
        TCallGate::TWork::TScope scope(work);
        connection->Execute(GetParam().Sleep);
        // Between two calls of the work the session is still its own.
        refusalsDone.get_future().wait();
        return FirstCell(*connection, "select 'second'");
    });
    UntilBusy(*connection);
    EXPECT_THROW(connection->Execute("select 1"), EConnectionBusy);
    EXPECT_THROW(connection->Open("select 1"), EConnectionBusy);
    std::vector<TCellRef> row;
    EXPECT_THROW(earlier->Fetch(row), EConnectionBusy);
    EXPECT_THROW(connection->Commit(), EConnectionBusy);
    // Asking about the state neither waits nor fails: it answers what the last call left.
    EXPECT_TRUE(connection->InTransaction());
    EXPECT_TRUE(connection->Connected());
    refusalsDone.set_value();
    EXPECT_EQ(worker.get(), "second");

    // The work has ended: the session is free again, and nothing the refused calls did shows.
    EXPECT_EQ(FirstCell(*connection, "select 'free'"), "free");
    EXPECT_TRUE(connection->InTransaction());
    connection->Rollback();
}

TEST_P(OneCallerTest, DisconnectEndsACallWaitingForTheServerAndTheNextCallConnectsAgain)
{
    QDB_NEED(params, Params());
    const auto connection = CreateClientConnection(GetParam().Kind, params);
    connection->Connect();
    connection->StartTransaction();
    TCallGate::TWork work;
    auto worker = std::async(std::launch::async, [&] {
        TCallGate::TWork::TScope scope(work);
        try {
            connection->Execute(GetParam().LongSleep);
        } catch (const EDatabaseError& error) {
            return error;
        }
        return EDatabaseError("the call ended without an error");
    });
    UntilBusy(*connection);
    work.Abort();
    const EDatabaseError error = worker.get();
    EXPECT_TRUE(error.ConnectionLost);
    EXPECT_NE(error.Message().find("The connection was closed because the server did not answer."),
              AnsiString::npos)
        << error.Message();
    EXPECT_NE(error.Message().find("rolled back the open transaction"), AnsiString::npos)
        << error.Message();
    EXPECT_FALSE(connection->Connected());
    EXPECT_EQ(FirstCell(*connection, "select 'again'"), "again");
    EXPECT_FALSE(connection->InTransaction());
}

INSTANTIATE_TEST_SUITE_P(Servers, OneCallerTest,
                         ::testing::Values(TServer{"PostgreSQL", TClientKind::PostgreSQL,
                                                   "select pg_sleep(1)", "select pg_sleep(60)"},
                                           TServer{"MariaDB", TClientKind::MySQL, "select sleep(1)",
                                                   "select sleep(60)"}),
                         [](const auto& info) { return std::string(info.param.Name); });
