// How fast a cancelled statement gives the program back: a long statement on the test
// PostgreSQL runs through a query backend on a worker thread, as the user-interface runs it,
// and this thread calls BreakExec; the time from that call to the statement's end, median of
// several runs. Run under scripts/with-test-servers.sh.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>
#include <vector>

#include "BenchServer.h"
#include "core/EDatabaseError.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TQuerySD.h"

namespace
{

constexpr int Runs = 7;

// One statement stopped after it has run for a while; milliseconds from BreakExec to its end.
double CancelLatency(TQuerySD& query)
{
    auto run = std::async(std::launch::async, [&] {
        try {
            query.ExecSQL("select pg_sleep(30)");
        } catch (const EDatabaseError&) {
            // The cancel's own error: what ends the statement.
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto cancelled = std::chrono::steady_clock::now();
    query.BreakExec();
    run.get();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cancelled)
        .count();
}

} // namespace

int main()
{
    const auto params = TestPostgreSQL();
    if (!params)
        return 1;
    TCustomConnection connection(TClientKind::PostgreSQL, *params);
    connection.Open();
    TQuerySD query(&connection, false);
    std::vector<double> latencies;
    for (int i = 0; i < Runs; ++i)
        latencies.push_back(CancelLatency(query));
    std::sort(latencies.begin(), latencies.end());
    std::printf("cancel_latency_ms: %.1f\n", latencies[Runs / 2]);
    std::printf("cancel_latency_max_ms: %.1f\n", latencies.back());
    return 0;
}
