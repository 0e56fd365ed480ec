// How fast a cancelled statement gives the program back: a long statement on each test
// server (PostgreSQL, MariaDB, Firebird's embedded engine) runs through a query backend on a
// worker thread, as the user-interface runs it, and this thread calls BreakExec; the time
// from that call to the statement's end, median and worst of several runs per server. The
// servers are each other's peers. Run under scripts/with-test-servers.sh.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "BenchServer.h"
#include "core/EDatabaseError.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TQuerySD.h"
#include "core/client/TFbConnection.h"
#include "core/client/TRequestThreads.h"

namespace
{

constexpr int Runs = 7;

struct TLongStatement {
    const char* Name;
    TClientKind Kind;
    const char* Sql;
};

// One statement stopped after it has run for a while; milliseconds from BreakExec to its end.
double CancelLatency(TQuerySD& query, const char* sql)
{
    auto run = std::async(std::launch::async, [&] {
        try {
            query.ExecSQL(sql);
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

void Measure(const TLongStatement& statement, const TConnectParams& params)
{
    TCustomConnection connection(statement.Kind, params);
    connection.Open();
    TQuerySD query(&connection, false);
    std::vector<double> latencies;
    for (int i = 0; i < Runs; ++i)
        latencies.push_back(CancelLatency(query, statement.Sql));
    std::sort(latencies.begin(), latencies.end());
    std::printf("cancel_latency%s_ms: %.1f\n", statement.Name, latencies[Runs / 2]);
    std::printf("cancel_latency%s_max_ms: %.1f\n", statement.Name, latencies.back());
}

// A new database file of the embedded engine in the test servers' folder.
TConnectParams NewFirebirdDatabase()
{
    const std::string path = Env("QDB_FB_DIR") + "/bench_cancel_latency.fdb";
    std::filesystem::remove(path);
    TFbConnection::CreateDatabase(path, "SYSDBA");
    TConnectParams params;
    params.Server = path;
    params.User = "SYSDBA";
    params.Password = Env("QDB_FB_PASSWORD");
    return params;
}

} // namespace

int main()
{
    const auto postgres = TestPostgreSQL();
    if (!postgres)
        return 1;
    // PostgreSQL keeps the names the figures had before the other servers joined.
    Measure({"", TClientKind::PostgreSQL, "select pg_sleep(30)"}, *postgres);
    Measure({"_mariadb", TClientKind::MySQL, "select sleep(30)"}, TestServer("QDB_MY"));
    Measure({"_firebird", TClientKind::Firebird,
             "execute block as declare n bigint = 0; begin "
             "while (n < 100000000000) do n = n + 1; end"},
            NewFirebirdDatabase());
    return TRequestThreads::ProgramEnds(0);
}
