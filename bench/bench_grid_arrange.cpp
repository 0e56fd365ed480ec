// How alive the SQL editor window stays while a large result reaches its grid or is sorted or
// filtered there, measured with a 20 ms timer ticking on the user-interface thread and the
// longest gap between two of its ticks (on the test PostgreSQL):
// - a 10,000,000-row result still arriving in one editor while a statement runs in another:
//   the running box reads the rest, and the rows reach the first editor's grid
//   (read_rest_for_other_window_ui_gap_max_ms), against Ctrl+End reading the same result in the
//   editor itself (ctrl_end_10m_ui_gap_ms);
// - a fully read 1,000,000-row result of five mixed columns sorted by a click on its text
//   column's caption, until the grid shows the order (grid_sort_1m_ui_gap_max_ms, and the time
//   grid_sort_1m_ms), against Qt's own sorting proxy sorting the same rows in a grid of its own
//   (qt_proxy_sort_1m_ms, which stops the window all along);
// - "ffff" typed key by key into the filter bar over the same rows, a key every 100 ms, until
//   the grid shows the rows left (grid_filter_1m_ui_gap_max_ms, and the time from the first key
//   grid_filter_1m_ms), against Ctrl+End reading the result (ctrl_end_1m_ui_gap_ms).
// Run under scripts/with-test-servers.sh.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>

#include "BenchClock.h"
#include "BenchServer.h"
#include "BenchSession.h"
#include "TBenchWorkbench.h"
#include "TUiTicker.h"
#include "childwin/TDataGridProxy.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TStatusBar.h"
#include "core/data/TDataSet.h"

namespace
{

constexpr int LongRows = 10000000;
constexpr int MixedRows = 1000000;
// Long enough for any wait to end.
constexpr qint64 LongestWaitMs = 600000;

QString LongQuery()
{
    return QString("select g from generate_series(1, %1) g").arg(LongRows);
}

QString MixedQuery()
{
    return QString("select g as id, 'row text ' || (g::bigint * 7919 % %1) as label, g % 2 = 0 as "
                   "flag, ((g % 100000) / 7.0)::numeric(12,2) as amount, case when g % 3 = 0 then "
                   "null else g % 1000 end as maybe from generate_series(1, %1) g")
        .arg(MixedRows);
}

void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

void WaitUntil(const std::function<bool()>& done, const char* what)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > LongestWaitMs)
            throw std::runtime_error(std::string("gave up waiting for ") + what);
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
}

void Run(T_ChildSQL* window, const QString& statement)
{
    QApplication::setActiveWindow(window);
    window->Editor->setText(statement);
    window->Editor->selectAll();
    window->actExecute->trigger();
    QApplication::processEvents();
}

QTableView* GridOf(T_ChildSQL* window)
{
    return window->findChild<QTableView*>("DBGrid");
}

// Ctrl+End in the window's grid, until every row is in it: the longest gap.
double CtrlEndGapMs(T_ChildSQL* window, int rows)
{
    QTableView* grid = GridOf(window);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QApplication::processEvents();
    TUiTicker ticker;
    Press(grid, Qt::Key_End, Qt::ControlModifier);
    WaitUntil([grid, rows] { return grid->model()->rowCount() == rows; }, "the last row");
    return ticker.LongestGapMs();
}

// The long result arriving in first, read to its end by the running box so that a statement
// in second can run: the longest gap until every row is in first's grid.
double ReadForOtherWindowGapMs(T_ChildSQL* first, T_ChildSQL* second)
{
    Run(first, LongQuery());
    if (first->GridModel->DataSet()->AllFetched())
        throw std::runtime_error("the long result was read whole at once");
    TUiTicker ticker;
    Run(second, "select 1");
    WaitUntil([first] { return first->GridView->rowCount() == LongRows; }, "the rows read aside");
    return ticker.LongestGapMs();
}

// A sort by the label column asked with a click on its caption: the longest gap, and the time
// until the grid shows the order.
double SortGapMs(T_ChildSQL* window, double& ms)
{
    QTableView* grid = GridOf(window);
    QElapsedTimer clock;
    clock.start();
    TUiTicker ticker;
    grid->horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
    WaitUntil([window] { return !window->GridView->Arranging(); }, "the order");
    ms = MsSince(clock);
    const double gap = ticker.LongestGapMs();
    grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    WaitUntil([window] { return !window->GridView->Arranging(); }, "the rows unsorted");
    return gap;
}

// Qt's own sorting proxy on the same rows, in a grid of its own: the time its sort takes.
double QtProxySortMs(T_ChildSQL* window)
{
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(window->GridModel);
    QTableView grid;
    grid.setModel(&proxy);
    grid.resize(800, 600);
    grid.show();
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    proxy.sort(1, Qt::AscendingOrder);
    QApplication::processEvents();
    return MsSince(clock);
}

// "ffff" typed into the filter bar a key every 100 ms: the longest gap, and the time from the
// first key until the grid shows the rows left.
double FilterGapMs(T_ChildSQL* window, double& ms)
{
    window->findChild<QAction*>("actFilter")->trigger();
    auto* bar = window->findChild<QLineEdit*>("edtFilterBar");
    bar->setFocus();
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    TUiTicker ticker;
    for (int key = 0; key < 4; ++key) {
        Press(bar, Qt::Key_F, Qt::NoModifier, "f");
        QElapsedTimer typing;
        typing.start();
        while (typing.elapsed() < 100)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    WaitUntil([window] { return !window->GridView->Arranging(); }, "the rows filtered");
    ms = MsSince(clock);
    if (window->GridView->rowCount() != 0)
        throw std::runtime_error("the filter left rows");
    return ticker.LongestGapMs();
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
    return TBenchWorkbench::Measure("bench_grid_arrange", [&] {
        ConnectCurrent(*server);
        T_ChildSQL* first = OpenEditorWindow(&bar, "");
        T_ChildSQL* second = OpenEditorWindow(&bar, "");
        QApplication::processEvents();

        Run(first, LongQuery());
        std::printf("ctrl_end_10m_ui_gap_ms: %.0f\n", CtrlEndGapMs(first, LongRows));
        std::printf("read_rest_for_other_window_ui_gap_max_ms: %.0f\n",
                    ReadForOtherWindowGapMs(first, second));
        delete second;

        Run(first, MixedQuery());
        std::printf("ctrl_end_1m_ui_gap_ms: %.0f\n", CtrlEndGapMs(first, MixedRows));
        double sortMs = 0;
        std::printf("grid_sort_1m_ui_gap_max_ms: %.0f\n", SortGapMs(first, sortMs));
        std::printf("grid_sort_1m_ms: %.0f\n", sortMs);
        std::printf("qt_proxy_sort_1m_ms: %.0f\n", QtProxySortMs(first));
        double filterMs = 0;
        std::printf("grid_filter_1m_ui_gap_max_ms: %.0f\n", FilterGapMs(first, filterMs));
        std::printf("grid_filter_1m_ms: %.0f\n", filterMs);
        delete first;
    });
}
