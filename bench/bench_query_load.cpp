// Loads a large mixed-type result from the test PostgreSQL into a data set through a
// TQuerySD and compares time and memory with psql fetching the same query to /dev/null.
// Run under scripts/with-test-servers.sh.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "BenchServer.h"
#include "core/EDatabaseError.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TQuerySD.h"

extern char** environ;

namespace
{

const char* const kQuery = R"sql(select i as c_int,
       i::bigint * 3000000000 as c_big,
       ((i % 100000) / 7.0)::numeric(12,2) as c_num,
       i / 3.0::float8 as c_float,
       'row text ' || i as c_text,
       ('v' || (i * 7))::varchar(20) as c_varchar,
       date '2000-01-01' + (i % 10000) as c_date,
       timestamp '2000-01-01 00:00:00' + i * interval '1 second' as c_ts,
       i % 2 = 0 as c_bool,
       case when i % 3 = 0 then null else i % 1000 end as c_nullable
from generate_series(1, 1000000) as g(i))sql";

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

// psql's own fetch of the query, output thrown away; its wall time in seconds.
double PsqlSeconds()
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
                                     kQuery};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "psql", nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start psql");
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("psql failed");
    return SecondsSince(start);
}

} // namespace

int main()
{
    const std::optional<TConnectParams> server = TestPostgreSQL();
    if (!server)
        return 1;
    try {
        const TConnectParams& params = *server;
        TCustomConnection connection(TClientKind::PostgreSQL, params);
        connection.Open();

        const double psqlFirst = PsqlSeconds(); // also warms the server
        TQuerySD query(&connection, false);
        const auto start = std::chrono::steady_clock::now();
        query.Open(kQuery);
        const double ours = SecondsSince(start);
        const double psql = std::min(psqlFirst, PsqlSeconds());

        const TDataSet& data = *query.Dataset;
        std::size_t textBytes = 0;
        for (int row = 0; row < data.RowCount(); ++row)
            for (int column = 0; column < data.FieldCount(); ++column)
                textBytes += data.Cell(row, column).size();
        const std::size_t memory = data.MemoryUsed();

        std::printf("query_load_rows: %d\n", data.RowCount());
        std::printf("query_load_columns: %d\n", data.FieldCount());
        std::printf("query_load_seconds: %.3f\n", ours);
        std::printf("query_load_psql_seconds: %.3f\n", psql);
        std::printf("query_load_text_bytes: %zu\n", textBytes);
        std::printf("query_load_dataset_bytes: %zu\n", memory);
        std::printf("query_load_peak_rss_bytes: %ld\n", PeakRss());
        std::printf("query_load_time_ratio: %.3f\n", ours / psql);
        std::printf("query_load_memory_ratio: %.3f\n", double(memory) / double(textBytes));
    } catch (const std::exception& e) {
        std::cerr << "bench_query_load: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
