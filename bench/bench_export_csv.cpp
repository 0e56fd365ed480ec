// Exports a 1,000,000-row x 10-column PostgreSQL result to a CSV file and compares the time
// with psql's own "\copy (query) to file csv" of the same query in the same run. Prints the
// ratio (ours over psql's, the better of three runs each) and the process's peak memory.
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include "BenchServer.h"
#include "core/client/TClientFactory.h"
#include "editor/TCursorExportRows.h"
#include "editor/TResultsExport.h"

namespace
{

constexpr int Rounds = 3;
const char* const Query =
    "select i, i * 7 as b, 'name ' || i as c, i * 1.25 as d, (i % 2 = 0) as e, "
    "date '2020-01-01' + (i % 1000) as f, timestamp '2020-01-01' + i * interval '1 second' as g, "
    "md5(i::text) as h, 'quote \"' || i || '\", comma' as k, i::numeric / 3 as l "
    "from generate_series(1, 1000000) as s(i)";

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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGPASSWORD", QString::fromStdString(params.Password));
    psql.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    psql.start("psql", {"-h", QString::fromStdString(params.Server), "-p",
                        QString::number(params.Port), "-U", QString::fromStdString(params.User),
                        "-d", QString::fromStdString(params.Database), "-qc",
                        QString("\\copy (%1) to '%2' csv").arg(Query, path)});
    psql.waitForFinished(-1);
    if (psql.exitCode() != 0)
        std::fprintf(stderr, "psql: %s\n", psql.readAllStandardError().constData());
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto params = TestPostgreSQL();
    if (!params)
        return 1;
    QTemporaryDir dir;
    double ours = 1e18, theirs = 1e18;
    for (int round = 0; round < Rounds; ++round) {
        theirs = std::min(theirs, PsqlCopy(*params, dir.filePath("psql.csv")));
        ours = std::min(ours, OurExport(*params, dir.filePath("ours.csv")));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("export_csv_1m_ms: %.0f\n", ours);
    std::printf("psql_copy_csv_1m_ms: %.0f\n", theirs);
    std::printf("export_csv_1m_ratio: %.2f\n", ours / theirs);
    std::printf("export_csv_1m_peak_rss_mb: %.1f\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
