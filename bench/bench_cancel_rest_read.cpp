// Cancel in the "Running..." box that reads the rest of one SQL editor's result for another
// editor's statement, on the test PostgreSQL: once the box has read so many rows, Cancel is
// clicked; the time from the click to the waiting statement's end (the window given back), and
// the longest time the window did not answer from the click until the first editor's grid has
// taken every row read. The same Cancel after 100,000 rows is the peer, in the same run; the
// rows read are printed beside each figure.
#include <cstdio>
#include <memory>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "BenchClock.h"
#include "BenchServer.h"
#include "BenchSession.h"
#include "TBenchWorkbench.h"
#include "TUiTicker.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TStatusBar.h"
#include "core/data/TDataSet.h"
#include "core/data/TRestRead.h"
#include "core/ui/TStatementWait.h"

namespace
{

constexpr const char* Endless =
    "SELECT g, 'row ' || g FROM (SELECT generate_series(1, 100000000) AS g) s";

void Settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void CancelAfter(TStatusBar** bar, int rows, const char* name)
{
    const std::unique_ptr<T_ChildSQL> first(OpenEditorWindow(bar, Endless));
    first->actExecute->trigger();
    Settle(100);
    const std::unique_ptr<T_ChildSQL> second(OpenEditorWindow(bar, "SELECT 42"));
    QElapsedTimer clock;
    std::unique_ptr<TUiTicker> ticker;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const std::optional<int> read = TRestRead::RowsReadNow();
        if (!read || *read < rows || clock.isValid())
            return;
        clock.start();
        ticker = std::make_unique<TUiTicker>();
        TStatementWait::CancelRunning();
    });
    watch.start();
    second->actExecute->trigger();
    const double givenBackMs = clock.isValid() ? MsSince(clock) : -1;
    watch.stop();
    TDataSet& data = *first->GridModel->DataSet();
    while (first->GridModel->rowCount() < data.RecordCount())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    const double gapMs = ticker ? ticker->LongestGapMs() : -1;
    std::printf("cancel_rest_read_%s_ms: %.1f\n", name, givenBackMs);
    std::printf("cancel_rest_read_%s_ui_gap_ms: %.1f\n", name, gapMs);
    std::printf("cancel_rest_read_%s_rows: %d\n", name, data.RecordCount());
    std::fflush(stdout);
    first->Editor->setModified(false);
    second->Editor->setModified(false);
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<TConnectParams> server = TestPostgreSQL();
    if (!server)
        return 1;
    QApplication app(argc, argv);
    const TBenchWorkbench workbench;
    return TBenchWorkbench::Measure("bench_cancel_rest_read", [&] {
        ConnectCurrent(*server);
        TStatusBar statusBar;
        TStatusBar* bar = &statusBar;
        CancelAfter(&bar, 100000, "100k");
        CancelAfter(&bar, 10000000, "10m");
    });
}
