// Exports a 1,000,000-row x 10-column PostgreSQL result to a CSV file and compares the time
// with psql's own "\copy (query) to file csv" of the same query in the same run. Both sides
// are timed without their start-up: ours from the statement's start on an open connection
// to the file's commit, psql's as its "\timing" reports the copy (connected already). Prints
// the ratio (ours over psql's, the best of five runs each, interleaved), the processor time
// each side's client spent on its best run (psql's with its start), and the peak memory.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "BenchServer.h"
#include "PeerClients.h"
#include "childwin/TCursorExportRows.h"
#include "childwin/TResultsExport.h"
#include "core/client/TClientFactory.h"

namespace
{

constexpr int Rounds = 5;
const char* const Query =
    "select i, i * 7 as b, 'name ' || i as c, i * 1.25 as d, (i % 2 = 0) as e, "
    "date '2020-01-01' + (i % 1000) as f, timestamp '2020-01-01' + i * interval '1 second' as g, "
    "md5(i::text) as h, 'quote \"' || i || '\", comma' as k, i::numeric / 3 as l "
    "from generate_series(1, 1000000) as s(i)";

// Processor time, user and system, of this process or of its ended children.
double CpuMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct TRun {
    double Ms = 1e18;
    double CpuMs = 0;
    void Keep(double ms, double cpuMs)
    {
        if (ms < Ms)
            *this = {ms, cpuMs};
    }
};

double OurExport(const TConnectParams& params, const QString& path)
{
    auto connection = CreateClientConnection(TClientKind::PostgreSQL, params);
    connection->Connect();
    QElapsedTimer clock;
    clock.start();
    TCursorExportRows rows(connection->Open(Query));
    TExportOptions options;
    options.Format = TExportFormat::Comma;
    TResultsExport::ToFile(rows, options, path);
    return double(clock.nsecsElapsed()) / 1e6;
}

double PsqlCopy(const TConnectParams& params, const QString& path)
{
    QProcess psql;
    psql.setProcessEnvironment(PeerEnvironment("PGPASSWORD", params));
    psql.start("psql", PsqlLogin(params)
                           << "-c"
                           << "\\timing on"
                           << "-c" << QString("\\copy (%1) to '%2' csv").arg(Query, path));
    psql.waitForFinished(-1);
    const QString output = QString::fromUtf8(psql.readAllStandardOutput());
    const QRegularExpressionMatch time = QRegularExpression(R"(Time: ([0-9.]+) ms)").match(output);
    if (psql.exitCode() != 0 || !time.hasMatch()) {
        std::fprintf(stderr, "psql: %s%s\n", psql.readAllStandardError().constData(),
                     output.toUtf8().constData());
        std::exit(1);
    }
    return time.captured(1).toDouble();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto params = TestPostgreSQL();
    if (!params)
        return 1;
    QTemporaryDir dir;
    TRun ours, theirs;
    for (int round = 0; round < Rounds; ++round) {
        double cpu = CpuMs(RUSAGE_CHILDREN);
        const double psqlMs = PsqlCopy(*params, dir.filePath("psql.csv"));
        theirs.Keep(psqlMs, CpuMs(RUSAGE_CHILDREN) - cpu);
        cpu = CpuMs(RUSAGE_SELF);
        const double ourMs = OurExport(*params, dir.filePath("ours.csv"));
        ours.Keep(ourMs, CpuMs(RUSAGE_SELF) - cpu);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("export_csv_1m_ms: %.0f\n", ours.Ms);
    std::printf("psql_copy_csv_1m_ms: %.0f\n", theirs.Ms);
    std::printf("export_csv_1m_ratio: %.2f\n", ours.Ms / theirs.Ms);
    std::printf("export_csv_1m_cpu_ms: %.0f\n", ours.CpuMs);
    std::printf("psql_copy_csv_1m_cpu_ms: %.0f\n", theirs.CpuMs);
    std::printf("export_csv_1m_peak_rss_mb: %.1f\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
