// A stop request travels beside its session on a thread of its own. The session's next command
// waits for it, since a request still on its way would stop that command instead; a session
// broken off waits for nothing. The program's end stops every request still on its way and
// waits for it, before the statics it may use go, and a quit while one hangs on a host that
// says nothing still ends at once.
#include "core/client/TBackgroundCancel.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <future>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QString>

#include "core/client/TClientFactory.h"
#include "core/client/TRequestThreads.h"
#include "support/ChildRoles.h"
#include "support/ClientRows.h"
#include "support/TChildProgram.h"
#include "support/TPausingProxy.h"
#include "support/TSilentServer.h"
#include "support/TestServers.h"

namespace
{

using namespace std::chrono_literals;

// A request that stays on its way until let go.
struct THeldRequest {
    std::promise<void> letGo;
    std::shared_future<void> released = letGo.get_future().share();
    std::atomic<int> sent = 0;

    std::function<void(TConnectStop&)> Request()
    {
        return [this, released = released](TConnectStop&) {
            ++sent;
            released.wait();
        };
    }
};

} // namespace

TEST(TBackgroundCancel, AWaitEndsWhenTheRequestHasArrivedOrItsSessionIsBrokenOff)
{
    TBackgroundCancel canceller;
    canceller.Wait(); // nothing on its way

    THeldRequest first;
    canceller.Start(first.Request());
    auto waiting = std::async(std::launch::async, [&] { canceller.Wait(); });
    EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout) << "the request is on its way";
    first.letGo.set_value();
    EXPECT_EQ(waiting.wait_for(10s), std::future_status::ready);

    THeldRequest unanswered;
    canceller.Start(unanswered.Request());
    while (unanswered.sent == 0)
        std::this_thread::sleep_for(1ms);
    waiting = std::async(std::launch::async, [&] { canceller.Wait(); });
    EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
    canceller.Abandon();
    EXPECT_EQ(waiting.wait_for(10s), std::future_status::ready) << "a broken-off session waits not";

    // A later request is sent, beside the one still on its way, and waited for.
    THeldRequest later;
    canceller.Start(later.Request());
    while (later.sent == 0)
        std::this_thread::sleep_for(1ms);
    later.letGo.set_value();
    canceller.Wait();
    unanswered.letGo.set_value();
}

namespace
{

struct TServerCase {
    const char* Name;
    TClientKind Kind;
    // A statement that answers "0" unless a stop reached it while it ran.
    const char* Sleep;
};

void PrintTo(const TServerCase& server, std::ostream* out)
{
    *out << server.Name;
}

class LateStopTest : public ::testing::TestWithParam<TServerCase>
{
};

} // namespace

// A Cancel pressed as its statement ends finds nothing running: its request, still on its way as
// the next statement starts, must not stop that one.
TEST_P(LateStopTest, ACancelThatFindsNoStatementStopsNotTheNextOne)
{
    QDB_NEED(params, GetParam().Kind == TClientKind::PostgreSQL ? TestServers::PostgreSQL()
                                                                : TestServers::MariaDB());
    const auto connection = CreateClientConnection(GetParam().Kind, params);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(FirstCell(*connection, "select 1"), "1");
        connection->Cancel();
        AnsiString answer;
        EXPECT_NO_THROW(answer = FirstCell(*connection, GetParam().Sleep));
        EXPECT_EQ(answer, "0");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, LateStopTest,
    ::testing::Values(TServerCase{"pg", TClientKind::PostgreSQL, "select 0 from pg_sleep(0.3)"},
                      TServerCase{"my", TClientKind::MySQL, "select sleep(0.3)"}),
    [](const auto& info) { return std::string(info.param.Name); });

namespace
{

// A request that waits for an answer from a host that takes the session and says nothing, as a
// connect does, till the stop comes.
std::function<void(TConnectStop&)> WaitingForSilentHost(const TSilentServer& host,
                                                        std::atomic<int>& waiting,
                                                        std::atomic<int>& stopped)
{
    return [port = host.Port(), &waiting, &stopped](TConnectStop& stop) {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ++waiting;
        stopped += stop.Wait(socket, POLLIN, -1).Stopped;
        ::close(socket);
    };
}

} // namespace

// The program's end stops each request that waits for its server, and waits for it: every one
// has ended when it returns; one started as the program ends is stopped at once.
TEST(TRequestThreads, TheEndStopsEveryRequestWaitingForItsServerAndWaitsForIt)
{
    const TSilentServer host;
    std::atomic<int> waiting = 0;
    std::atomic<int> stopped = 0;
    std::atomic<int> ended = 0;
    TRequestThreads threads;
    std::vector<std::unique_ptr<TBackgroundCancel>> requests;
    for (int request = 0; request < 3; ++request) {
        requests.push_back(std::make_unique<TBackgroundCancel>(threads));
        requests.back()->Start(
            [wait = WaitingForSilentHost(host, waiting, stopped), &ended](TConnectStop& stop) {
                wait(stop);
                ++ended;
            });
    }
    while (waiting < 3)
        std::this_thread::sleep_for(1ms);
    auto end = std::async(std::launch::async, [&] { return threads.EndAll(); });
    ASSERT_EQ(end.wait_for(60s), std::future_status::ready) << "the end waits for the host";
    EXPECT_TRUE(end.get());
    EXPECT_EQ(stopped, 3);
    EXPECT_EQ(ended, 3) << "a request's thread outlives the end";

    TBackgroundCancel late(threads);
    late.Start(WaitingForSilentHost(host, waiting, stopped));
    late.Wait();
    EXPECT_EQ(stopped, 4) << "a request started as the program ends is not stopped";
}

// A request inside a call that nothing stops is given a short while, then left to the
// process's end: the program's end does not wait for it.
TEST(TRequestThreads, TheEndLeavesARequestThatCannotBeStopped)
{
    THeldRequest held;
    {
        TRequestThreads threads;
        TBackgroundCancel canceller(threads);
        canceller.Start(held.Request());
        while (held.sent == 0)
            std::this_thread::sleep_for(1ms);
        auto end = std::async(std::launch::async, [&] { return threads.EndAll(); });
        ASSERT_EQ(end.wait_for(60s), std::future_status::ready);
        EXPECT_FALSE(end.get()) << "a request still on its way counts as ended";
    }
    held.letGo.set_value();
}

namespace
{

// The program on a MariaDB session through a relay that then takes no new session, as a host
// that stopped: a Cancel's request waits for the server's greeting when the program ends.
const bool stopOnStoppedHostRegistered = ChildRoles::Register("stop-on-stopped-host", [] {
    const std::optional<TConnectParams> server = TestServers::MariaDB();
    if (!server)
        return 1;
    // The relay stays till the process ends, holding the request's session.
    auto* relay = new TPausingProxy(server->Server, server->Port);
    TConnectParams params = *server;
    params.Server = "127.0.0.1";
    params.Port = relay->Port();
    const auto connection = CreateClientConnection(TClientKind::MySQL, params);
    connection->Connect();
    relay->HoldNewSessions();
    connection->Cancel();
    while (relay->HeldSessions() == 0)
        std::this_thread::sleep_for(1ms);
    std::printf("request on its way\n");
    // What the program's main does as it returns, told.
    std::printf("requests ended: %s\n", TRequestThreads::Program().EndAll() ? "all" : "not all");
    std::fflush(stdout);
    return 0;
});

} // namespace

// A quit while a stop request waits for a host that took its session and says nothing ends the
// program at once: the request is stopped and waited for before its statics go.
TEST(TRequestThreads, AQuitWhileAStopRequestWaitsForAStoppedHostEnds)
{
    QDB_NEED(server, TestServers::MariaDB());
    ASSERT_TRUE(stopOnStoppedHostRegistered);
    TChildProgram program("stop-on-stopped-host", {});
    ASSERT_TRUE(program.ReadUntil("requests ended")) << program.Output().toStdString();
    EXPECT_EQ(program.Lines().last().toStdString(), "requests ended: all")
        << "the request was not stopped";
    EXPECT_TRUE(program.Ended()) << "the program still runs a minute later";
    EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.Process().exitCode(), 0) << program.Output().toStdString();
}
