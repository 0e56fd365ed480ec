// A connect to a server that takes the connection and never answers is given up as soon as the
// user stops it (the wait's Cancel, its Disconnect), long before its time is up, and says so.
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

#include "core/EDatabaseError.h"
#include "core/client/TClientConnection.h"
#include "core/client/TClientFactory.h"
#include "support/TSilentServer.h"

namespace
{

struct TStopCase {
    const char* Name;
    TClientKind Kind;
    // How the user stops it, from another thread.
    void (*Stop)(TClientConnection& connection);
};

void PrintTo(const TStopCase& stop, std::ostream* out)
{
    *out << stop.Name;
}

const TStopCase Cases[] = {
    {"PostgreSQLCancel", TClientKind::PostgreSQL, [](TClientConnection& c) { c.Cancel(); }},
    {"PostgreSQLBreakOff", TClientKind::PostgreSQL, [](TClientConnection& c) { c.BreakOff(); }},
    {"MySQLCancel", TClientKind::MySQL, [](TClientConnection& c) { c.Cancel(); }},
    {"MySQLBreakOff", TClientKind::MySQL, [](TClientConnection& c) { c.BreakOff(); }},
};

class ConnectStop : public ::testing::TestWithParam<TStopCase>
{
};

} // namespace

TEST_P(ConnectStop, AConnectToASilentServerEndsWhenStopped)
{
    TSilentServer silent;
    TConnectParams params;
    params.Server = "127.0.0.1";
    params.Port = silent.Port();
    params.User = "qdb";
    params.ConnectTimeout = 60;
    const auto connection = CreateClientConnection(GetParam().Kind, params);
    std::atomic<bool> ended = false;
    const auto started = std::chrono::steady_clock::now();
    auto connect = std::async(std::launch::async, [&]() -> AnsiString {
        try {
            connection->Connect();
        } catch (const EDatabaseError& error) {
            ended = true;
            return error.Message();
        }
        ended = true;
        return "connected";
    });
    // A stop that comes before the connect has begun finds none to stop: the user's is asked
    // for again until the connect ends.
    while (!ended) {
        GetParam().Stop(*connection);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const AnsiString message = connect.get();
    const auto waited = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(message,
              "The connect to 127.0.0.1:" + std::to_string(silent.Port()) + " was cancelled.");
    // Far below the limit, so load cannot reach it; what it rules out is a connect that goes on
    // until its time is up.
    EXPECT_LT(waited, std::chrono::seconds(30));
    EXPECT_FALSE(connection->Connected());
}

INSTANTIATE_TEST_SUITE_P(Drivers, ConnectStop, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TStopCase>& info) {
                             return std::string(info.param.Name);
                         });
