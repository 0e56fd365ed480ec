// How alive the program stays while it works for the user, measured with a 20 ms timer ticking
// on the user-interface thread and the longest gap between two of its ticks:
// - a 3-second statement run from the SQL editor window with Execute (ui_tick_gap_max_ms);
// - Ctrl+End in the SQL editor's grid on a result of 1,000,000 rows of ten mixed columns, on
//   the test PostgreSQL and MariaDB: the time from the key to the last row painted, against the
//   data layer's own read of the same result after its first page in the same run, rounds
//   interleaved, medians of three (grid_fetch_to_end_1m_ratio_pg, _my; the gap is
//   grid_fetch_to_end_ui_gap_max_ms, the larger server's median);
// - the same result read to its end from Execute (Ctrl+End as soon as the first rows show, the
//   clock stopped when the last row is painted) against the client library alone reading it
//   with PQexec or mysql_use_result in a program of its own (peer_library_read), medians of
//   three (read_to_end_1m_vs_library_pg, _my);
// - a result whose one cell holds 10 MB of text: the run, the grid painted, a click on the
//   cell and one in the grid's empty space (huge_cell_ui_gap_max_ms).
// Run under scripts/with-test-servers.sh.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QTableView>
#include <QTimer>

#include "BenchClock.h"
#include "BenchServer.h"
#include "BenchSession.h"
#include "TBenchWorkbench.h"
#include "TGridPaintClock.h"
#include "TUiTicker.h"
#include "childwin/TStatusBar.h"
#include "childwin/TSynEdit.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/data/TDataSet.h"
#include "core/ui/ErrorBox.h"
#include "editor/T_ChildSQL.h"

namespace
{

constexpr int Rounds = 3;
constexpr int ResultRows = 1000000;
constexpr const char* FetchTable = "bench_fetch_to_end";

void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

void Click(QWidget* target, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Whether the grid shows the last row of a result of rows rows.
bool LastRowShown(const QTableView& grid, int rows)
{
    if (grid.model()->rowCount() != rows)
        return false;
    const int lastAt = grid.rowViewportPosition(rows - 1);
    return lastAt >= 0 && lastAt < grid.viewport()->height();
}

// The one server's table, its editor window and its figures.
struct TFetchCase {
    const char* Name; // "pg"
    TClientKind Kind;
    TConnectParams Server;
    std::vector<std::string> Creation;
    std::vector<double> Ours, Layer, Gaps, FromRun, Library;
};

std::vector<std::string> PgCreation()
{
    return {"SET client_min_messages = warning", std::string("DROP TABLE IF EXISTS ") + FetchTable,
            std::string("CREATE UNLOGGED TABLE ") + FetchTable +
                " (id int, big bigint, amount numeric(12,2), ratio float8, label text, code "
                "varchar(20), day date, at timestamp, flag boolean, maybe int)",
            std::string("INSERT INTO ") + FetchTable +
                " SELECT i, i::bigint * 3000000000, ((i % 100000) / 7.0)::numeric(12,2), i / "
                "3.0::float8, 'row text ' || i, ('v' || (i * 7))::varchar(20), date "
                "'2000-01-01' + (i % 10000), timestamp '2000-01-01' + i * interval '1 second', i "
                "% 2 = 0, CASE WHEN i % 3 = 0 THEN NULL ELSE i % 1000 END FROM "
                "generate_series(1, " +
                std::to_string(ResultRows) + ") AS g(i)",
            std::string("VACUUM ") + FetchTable};
}

std::vector<std::string> MyCreation()
{
    return {std::string("DROP TABLE IF EXISTS ") + FetchTable,
            std::string("CREATE TABLE ") + FetchTable +
                " (id int, big bigint, amount decimal(12,2), ratio double, label text, code "
                "varchar(20), day date, at datetime, flag boolean, maybe int)",
            std::string("INSERT INTO ") + FetchTable +
                " SELECT seq, seq * 3000000000, (seq % 100000) / 7.0, seq / 3.0, concat('row "
                "text ', seq), concat('v', seq * 7), date '2000-01-01' + interval (seq % 10000) "
                "day, timestamp '2000-01-01 00:00:00' + interval seq second, seq % 2 = 0, "
                "if(seq % 3 = 0, NULL, seq % 1000) FROM seq_1_to_" +
                std::to_string(ResultRows)};
}

std::string FetchQuery()
{
    return std::string("select * from ") + FetchTable;
}

// The data layer alone: the result opened as the editor opens it, then read to its end.
double DataLayerReadMs(TManagedConnection* connection)
{
    std::shared_ptr<IBaseQuery> query = NewQuery(connection, false);
    query->Dataset->FetchOnOpen = false;
    query->Open(FetchQuery());
    QElapsedTimer clock;
    clock.start();
    query->Dataset->FetchAll();
    const double ms = MsSince(clock);
    if (query->Dataset->RecordCount() != ResultRows)
        throw std::runtime_error("the data layer read " +
                                 std::to_string(query->Dataset->RecordCount()) + " rows");
    return ms;
}

// The client library's own read of the result to its end, in a program linked to it alone.
double LibraryReadMs(const char* kind)
{
    QProcess reader;
    reader.start(QDir(QCoreApplication::applicationDirPath()).filePath("peer_library_read"),
                 {kind, QString::fromStdString(FetchQuery())});
    if (!reader.waitForFinished(600000) || reader.exitCode() != 0)
        throw std::runtime_error("peer_library_read failed: " +
                                 reader.readAllStandardError().toStdString());
    const QStringList figures = QString::fromUtf8(reader.readAllStandardOutput()).split(' ');
    if (figures.size() < 2 || figures[1].toInt() != ResultRows)
        throw std::runtime_error("peer_library_read read no whole result");
    return figures[0].toDouble();
}

// Ctrl+End in the editor's grid on the result just run; the longest gap goes to gap, the time
// from Execute to the last row painted to fromRun.
double WindowFetchToEndMs(T_ChildSQL* window, double& gap, double& fromRun)
{
    window->Editor->setText(QString::fromStdString(FetchQuery()));
    window->Editor->selectAll();
    QElapsedTimer run;
    run.start();
    window->actExecute->trigger();
    QApplication::processEvents();
    auto* grid = window->findChild<QTableView*>("DBGrid");
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    const double beforeKey = MsSince(run);
    TGridPaintClock painted(grid, clock, [grid] { return LastRowShown(*grid, ResultRows); });
    TUiTicker ticker;
    Press(grid, Qt::Key_End, Qt::ControlModifier);
    while (!painted.Ms() && clock.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    gap = ticker.LongestGapMs();
    if (!painted.Ms())
        throw std::runtime_error("the grid did not reach its last row");
    fromRun = beforeKey + *painted.Ms();
    // The result is closed outside the clock, as the user's next statement closes it.
    window->Editor->setText("select 1");
    window->Editor->selectAll();
    window->actExecute->trigger();
    QApplication::processEvents();
    return *painted.Ms();
}

void MeasureFetchToEnd(TFetchCase& server, TStatusBar** statusBar)
{
    TManagedConnection* connection = ConnectCurrent(server.Server, server.Kind);
    for (const std::string& statement : server.Creation)
        Exec(connection, statement);
    T_ChildSQL* window = OpenEditorWindow(statusBar, "");
    QApplication::processEvents();
    for (int round = 0; round < Rounds; ++round) {
        server.Layer.push_back(DataLayerReadMs(connection));
        server.Library.push_back(LibraryReadMs(server.Name));
        double gap = 0, fromRun = 0;
        server.Ours.push_back(WindowFetchToEndMs(window, gap, fromRun));
        server.Gaps.push_back(gap);
        server.FromRun.push_back(fromRun);
    }
    delete window;
    Exec(connection, std::string("DROP TABLE ") + FetchTable);
    const double ours = Median(server.Ours);
    const double layer = Median(server.Layer);
    std::printf("grid_fetch_to_end_1m_%s_ms: %.0f\n", server.Name, ours);
    std::printf("data_layer_read_1m_%s_ms: %.0f\n", server.Name, layer);
    std::printf("grid_fetch_to_end_1m_ratio_%s: %.2f\n", server.Name, ours / layer);
    std::printf("grid_fetch_to_end_ui_gap_%s_ms: %.0f\n", server.Name, Median(server.Gaps));
    const double fromRun = Median(server.FromRun);
    const double library = Median(server.Library);
    std::printf("read_to_end_1m_%s_ms: %.0f\n", server.Name, fromRun);
    std::printf("library_read_to_end_1m_%s_ms: %.0f\n", server.Name, library);
    std::printf("read_to_end_1m_vs_library_%s: %.2f\n", server.Name, fromRun / library);
}

// The 3-second statement.
double StatementGapMs(TStatusBar** statusBar)
{
    T_ChildSQL* window = OpenEditorWindow(statusBar, "select pg_sleep(3)");
    QApplication::processEvents();
    TUiTicker ticker;
    window->actExecute->trigger();
    const double gap = ticker.LongestGapMs();
    delete window;
    return gap;
}

// The 10 MB cell: run, painted, clicked, and a click beside it in the grid's empty space.
double HugeCellGapMs(TStatusBar** statusBar)
{
    T_ChildSQL* window =
        OpenEditorWindow(statusBar, "select repeat('0123456789abcdef', 655360) as huge");
    QApplication::processEvents();
    auto* grid = window->findChild<QTableView*>("DBGrid");
    TUiTicker ticker;
    window->Editor->selectAll();
    window->actExecute->trigger();
    QApplication::processEvents();
    QWidget* cells = grid->viewport();
    const QRect cell = grid->visualRect(grid->model()->index(0, 0));
    Click(cells, cell.center());
    QApplication::processEvents();
    Click(cells, QPoint(cell.center().x(), cells->height() - 5));
    QApplication::processEvents();
    cells->repaint();
    QApplication::processEvents();
    const double gap = ticker.LongestGapMs();
    delete window;
    return gap;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::optional<TConnectParams> server = TestPostgreSQL();
    if (!server)
        return 1;
    const TBenchWorkbench workbench;
    auto statusBar = std::make_unique<TStatusBar>();
    TStatusBar* bar = statusBar.get();
    return TBenchWorkbench::Measure("bench_ui_tick_gap", [&] {
        ConnectCurrent(*server);
        std::printf("ui_tick_gap_max_ms: %.0f\n", StatementGapMs(&bar));
        std::printf("huge_cell_ui_gap_max_ms: %.0f\n", HugeCellGapMs(&bar));
        std::vector<TFetchCase> servers = {
            {"pg", TClientKind::PostgreSQL, *server, PgCreation(), {}, {}, {}, {}, {}},
            {"my", TClientKind::MySQL, TestServer("QDB_MY"), MyCreation(), {}, {}, {}, {}, {}}};
        double gap = 0;
        for (TFetchCase& fetch : servers) {
            MeasureFetchToEnd(fetch, &bar);
            gap = std::max(gap, Median(fetch.Gaps));
        }
        std::printf("grid_fetch_to_end_ui_gap_max_ms: %.0f\n", gap);
    });
}
