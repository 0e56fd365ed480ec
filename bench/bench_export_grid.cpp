// What saving a grid's 10,000,000-row result costs beyond the rows the grid holds anyway (on
// the test PostgreSQL), and how long it takes:
// - the grid neither sorted nor filtered, its first 1000 rows read: the save writes the rows as
//   it reads the rest into the data set, as the save dialog does (grid_export_unsorted_10m_ms,
//   and grid_export_unsorted_10m_extra_mb: the peak resident memory the save added beyond what
//   the data set's rows grew by);
// - the same rows sorted by a caption, all read: the save writes the rows in the grid's order
//   (grid_export_sorted_10m_ms, grid_export_sorted_10m_extra_mb: the peak it added);
// - the peer, in the same run: the same result streamed from a cursor straight into a file, as
//   bench_export_csv does (cursor_export_10m_ms, cursor_export_10m_extra_mb).
// Run under scripts/with-test-servers.sh.
#include <cstdio>
#include <fstream>
#include <optional>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "BenchClock.h"
#include "BenchServer.h"
#include "ProcessMemory.h"
#include "childwin/TCursorExportRows.h"
#include "childwin/TDataGridProxy.h"
#include "childwin/TDataSetExportRows.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TGridRecords.h"
#include "childwin/TResultsExport.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TSQLQuery.h"
#include "core/client/TClientConnection.h"
#include "core/ui/TStatementWait.h"

namespace
{

constexpr int Rows = 10000000;

const AnsiString Query = "select g as id, 'row ' || g as label, g * 0.5 as amount from "
                         "generate_series(1, " +
                         std::to_string(Rows) + ") g";

// The peak resident memory starts again from what is resident now.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double Mb(long long kilobytes)
{
    return double(kilobytes) / 1024.0;
}

struct TMeasure {
    double Ms = 0;
    double ExtraMb = 0;
};

// Runs what prepares the save here, then the save the way the save dialog waits for it; the
// extra memory is the peak's growth less what the data set's rows grew by (none without one).
TMeasure Measure(const std::function<void()>& prepare, const std::function<void()>& save,
                 const TDataSet* data)
{
    const std::size_t rowsBefore = data ? data->MemoryUsed() : 0;
    ResetPeak();
    const long long before = StatusKilobytes("VmRSS");
    QElapsedTimer clock;
    clock.start();
    prepare();
    TStatementWait::Run(save);
    const double ms = MsSince(clock);
    const double grown = Mb(StatusKilobytes("VmHWM") - before);
    const double rows = data ? double(data->MemoryUsed() - rowsBefore) / (1024.0 * 1024.0) : 0;
    return {ms, grown - rows};
}

void Print(const char* name, const TMeasure& measure)
{
    std::printf("%s_ms: %.0f\n", name, measure.Ms);
    std::printf("%s_extra_mb: %.1f\n", name, measure.ExtraMb);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::optional<TConnectParams> server = TestPostgreSQL();
    if (!server)
        return 1;
    QTemporaryDir dir;
    TExportOptions options;
    options.Format = TExportFormat::Comma;
    const QString path = dir.filePath("saved.csv");

    const auto nothing = [] {};
    {
        TCustomConnection peer(TClientKind::PostgreSQL, *server);
        peer.Open();
        const auto save = [&] {
            TCursorExportRows rows(peer.Client().Open(Query));
            TResultsExport::ToFile(rows, options, path);
        };
        Print("cursor_export_10m", Measure(nothing, save, nullptr));
    }

    TCustomConnection connection(TClientKind::PostgreSQL, *server);
    connection.Open();
    TSQLQuery query(connection);
    query.SetSQL(Query);
    query.FetchOnOpen = false;
    query.Open();
    TDataSetTableModel model;
    model.SetDataSet(&query);
    TDataGridProxy view(&model, nullptr);
    // The grid is told of the rows once the save has read them, as the dialog holds it.
    query.DisableControls();
    const auto unsorted = [&] {
        TDataSetExportRows rows(query);
        TResultsExport::ToFile(rows, options, path);
    };
    Print("grid_export_unsorted_10m", Measure(nothing, unsorted, &query));
    query.EnableControls();

    view.sort(1, Qt::DescendingOrder);
    while (view.Arranging())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    std::vector<int> records;
    const auto order = [&] { records = TGridRecords(query, &view).Records(); };
    const auto sorted = [&] {
        TDataSetExportRows rows(query, std::move(records));
        TResultsExport::ToFile(rows, options, path);
    };
    Print("grid_export_sorted_10m", Measure(order, sorted, &query));
    return 0;
}
