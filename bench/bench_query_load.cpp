// Loads a large mixed-type result from the test PostgreSQL into a data set through a
// TQuerySD and compares time and memory with psql fetching the same query to /dev/null, at
// 1M rows and at 5M. The memory ratio is the data set's bytes over the result's text bytes;
// psql's is its peak resident size over the same text (it holds the whole result too).
// Run under scripts/with-test-servers.sh.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

#include "BenchResult.h"
#include "BenchServer.h"
#include "core/EDatabaseError.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TQuerySD.h"

extern char** environ;

namespace
{

const char* const kQueryHead = R"sql(select i as c_int,
       i::bigint * 3000000000 as c_big,
       ((i % 100000) / 7.0)::numeric(12,2) as c_num,
       i / 3.0::float8 as c_float,
       'row text ' || i as c_text,
       ('v' || (i * 7))::varchar(20) as c_varchar,
       date '2000-01-01' + (i % 10000) as c_date,
       timestamp '2000-01-01 00:00:00' + i * interval '1 second' as c_ts,
       i % 2 = 0 as c_bool,
       case when i % 3 = 0 then null else i % 1000 end as c_nullable
from generate_series(1, )sql";

std::string QueryOf(int rows)
{
    return kQueryHead + std::to_string(rows) + ") as g(i)";
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Peak resident set size of this process, in bytes.
long PeakRss()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6) * 1024;
    return 0;
}

struct TPsqlRun {
    double Seconds = 0;
    long PeakRssBytes = 0;
};

// psql's own fetch of the query, output thrown away.
TPsqlRun RunPsql(const std::string& query)
{
    setenv("PGPASSWORD", Env("QDB_PG_PASSWORD").c_str(), 1);
    std::vector<std::string> args = {"psql",
                                     "-X",
                                     "-q",
                                     "-A",
                                     "-t",
                                     "-h",
                                     Env("QDB_PG_HOST"),
                                     "-p",
                                     Env("QDB_PG_PORT"),
                                     "-U",
                                     Env("QDB_PG_USER"),
                                     "-d",
                                     Env("QDB_PG_DATABASE"),
                                     "-o",
                                     "/dev/null",
                                     "-c",
                                     query};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "psql", nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start psql");
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("psql failed");
    return {SecondsSince(start), usage.ru_maxrss * 1024};
}

// Loads rows rows into a data set and prints their memory beside psql's; returns the load's
// seconds and psql's.
std::pair<double, double> Measure(TCustomConnection& connection, int rows, const char* label)
{
    const std::string query = QueryOf(rows);
    const TPsqlRun psqlFirst = RunPsql(query); // also warms the server
    TQuerySD load(&connection, false);
    const auto start = std::chrono::steady_clock::now();
    load.Open(query);
    const double ours = SecondsSince(start);
    const TPsqlRun psqlSecond = RunPsql(query);

    const TDataSet& data = *load.Dataset;
    const std::size_t textBytes = ResultTextBytes(data);
    const std::size_t memory = data.MemoryUsed();
    const long psqlRss = std::max(psqlFirst.PeakRssBytes, psqlSecond.PeakRssBytes);
    std::printf("result_text_bytes_%s: %zu\n", label, textBytes);
    std::printf("result_dataset_bytes_%s: %zu\n", label, memory);
    std::printf("result_memory_ratio_%s: %.3f\n", label, double(memory) / double(textBytes));
    std::printf("psql_result_memory_ratio_%s: %.3f\n", label, double(psqlRss) / double(textBytes));
    return {ours, std::min(psqlFirst.Seconds, psqlSecond.Seconds)};
}

} // namespace

int main()
{
    const std::optional<TConnectParams> server = TestPostgreSQL();
    if (!server)
        return 1;
    try {
        TCustomConnection connection(TClientKind::PostgreSQL, *server);
        connection.Open();
        const auto [ours, psql] = Measure(connection, 1000000, "1m");
        std::printf("query_load_seconds: %.3f\n", ours);
        std::printf("query_load_psql_seconds: %.3f\n", psql);
        std::printf("query_load_time_ratio: %.3f\n", ours / psql);
        Measure(connection, 5000000, "5m");
        std::printf("query_load_peak_rss_bytes: %ld\n", PeakRss());
    } catch (const std::exception& e) {
        std::cerr << "bench_query_load: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
