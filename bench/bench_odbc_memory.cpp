// The memory a large result costs read through ODBC (psqlODBC, data source "qdb_pg") against the
// native PostgreSQL client, the same query of 1,000,000 rows of about 110 bytes read to its end
// as a grid pages it, rows not kept. Each read runs in a process of its own, one after the
// other, so each peak is its own: the peak resident size over the size before the read
// (odbc_pg_read_peak_rss_ratio is ODBC's growth over the native one's, where the native one
// grows at all). The same driver told to read the whole result (UseDeclareFetch=0) shows what
// the paging saves (odbc_pg_paged_over_whole_result_growth). Run under
// scripts/with-test-servers.sh.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BenchServer.h"
#include "core/client/TClientCursor.h"
#include "core/client/TOdbcConnection.h"
#include "core/client/TPgConnection.h"

namespace
{

constexpr const char* Query = "select n, repeat('x', 100) from generate_series(1, 1000000) n";

// This process's resident size now, in bytes.
long ResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key)
        if (key == "VmRSS:" && status >> kb)
            return kb * 1024;
    return 0;
}

// Reads the query to its end; the number of rows read.
long ReadAll(TClientConnection& connection)
{
    auto cursor = connection.Open(Query);
    std::vector<TCellRef> row;
    long rows = 0;
    while (cursor->Fetch(row))
        ++rows;
    return rows;
}

// Runs the read in a child process; its peak resident size over its size before the read, or
// -1 when it failed.
long PeakGrowthBytes(const std::function<std::unique_ptr<TClientConnection>()>& connect)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        long before = -1;
        try {
            std::unique_ptr<TClientConnection> connection = connect();
            connection->Connect();
            before = ResidentBytes();
            if (const long rows = ReadAll(*connection); rows != 1000000) {
                std::fprintf(stderr, "bench_odbc_memory: %ld rows read\n", rows);
                before = -1;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_odbc_memory: %s\n", e.what());
        }
        const ssize_t written = write(pipeEnds[1], &before, sizeof before);
        _exit(written == sizeof before ? 0 : 1);
    }
    close(pipeEnds[1]);
    long before = -1;
    if (read(pipeEnds[0], &before, sizeof before) != sizeof before)
        before = -1;
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || status != 0 || before < 0) {
        std::fprintf(stderr, "bench_odbc_memory: a read failed (status %d)\n", status);
        return -1;
    }
    // The kernel's resident counters are approximate: a read that does not grow can show a peak
    // a little under the size before it.
    return std::max(0L, usage.ru_maxrss * 1024 - before);
}

} // namespace

int main()
{
    const std::optional<TConnectParams> pg = TestPostgreSQL();
    if (!pg)
        return 1;
    TConnectParams odbc;
    odbc.Server = "qdb_pg";
    odbc.User = pg->User;
    odbc.Password = pg->Password;
    TConnectParams odbcWhole = odbc;
    odbcWhole.Options = {{"UseDeclareFetch", "0"}};

    const long native = PeakGrowthBytes([&] { return std::make_unique<TPgConnection>(*pg); });
    const long paged = PeakGrowthBytes([&] { return std::make_unique<TOdbcConnection>(odbc); });
    const long whole =
        PeakGrowthBytes([&] { return std::make_unique<TOdbcConnection>(odbcWhole); });
    if (native < 0 || paged < 0 || whole < 0)
        return 1;
    std::printf("native_pg_read_1m_peak_rss_growth_bytes: %ld\n", native);
    std::printf("odbc_pg_read_1m_peak_rss_growth_bytes: %ld\n", paged);
    // The native client streams the rows, so its growth can be nothing at all.
    if (native > 0)
        std::printf("odbc_pg_read_1m_peak_rss_ratio: %.2f\n", double(paged) / double(native));
    std::printf("odbc_pg_whole_result_read_1m_peak_rss_growth_bytes: %ld\n", whole);
    if (whole > 0)
        std::printf("odbc_pg_paged_over_whole_result_growth: %.4f\n",
                    double(paged) / double(whole));
    return 0;
}
