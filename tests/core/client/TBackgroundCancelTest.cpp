// A stop request travels beside its session on a thread of its own. The session's next command
// waits for it, since a request still on its way would stop that command instead; a session
// broken off waits for nothing.
#include "core/client/TBackgroundCancel.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

#include "core/client/TClientFactory.h"
#include "support/ClientRows.h"
#include "support/TestServers.h"

namespace
{

using namespace std::chrono_literals;

// A request that stays on its way until let go.
struct THeldRequest {
    std::promise<void> letGo;
    std::shared_future<void> released = letGo.get_future().share();
    std::atomic<int> sent = 0;

    std::function<void()> Request()
    {
        return [this, released = released] {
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
