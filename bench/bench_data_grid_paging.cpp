// Opens a table of 1,000,000 rows in the tables window's data grid on the real PostgreSQL
// server and pages through part of it while the tables list is refreshed and other queries run
// on the same connection between the pages. The rows stream on the user's session: the first
// statement run in between reads the rest of the grid's result first. Prints the process's peak
// resident memory, the rows the grid holds against the table's, and the slowest of the
// statements run in between (the first, which waits for the rest of the rows).
#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include "BenchServer.h"
#include "BenchSession.h"
#include "TBenchWorkbench.h"
#include "browser/T_ChildTables.h"
#include "childwin/TStatusBar.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/data/TDataSet.h"
#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildTables.h"

namespace
{

constexpr const char* Schema = "bench_grid_paging";
constexpr int TableRows = 1000000;
constexpr int Rounds = 20;
constexpr int PagesPerRound = 5;

double PeakRssMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// Milliseconds of what another window does between two scrolls of the grid.
double OthersRun(T_ChildTables& window, TManagedConnection* connection)
{
    QElapsedTimer clock;
    clock.start();
    window.actRefreshTables->trigger();
    std::shared_ptr<IBaseQuery> query = NewQuery(connection, false);
    query->Open("SELECT count(*) FROM pg_catalog.pg_class");
    Exec(connection, "UPDATE side SET n = n + 1");
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<TConnectParams> server = TestPostgreSQL();
    if (!server)
        return 1;
    QApplication app(argc, argv);
    const TBenchWorkbench workbench;
    return TBenchWorkbench::Measure("bench_data_grid_paging", [&] {
        TManagedConnection* connection = ConnectCurrent(*server);
        MakeBigTable(connection, Schema, TableRows);
        Exec(connection, "CREATE TABLE side (n int)");
        Exec(connection, "INSERT INTO side VALUES (0)");
        connection->SQL->SetCurrentSchema(Schema);

        TStatusBar statusBar;
        TStatusBar* bar = &statusBar;
        auto window = std::unique_ptr<T_ChildTables>(CreateChildTables(nullptr, &bar));
        window->resize(1000, 700);
        window->show();
        QApplication::processEvents();
        TVirtualGrid* list = window->ui->TablesList;
        int row = 0;
        while (row < list->GetRowCount() && list->GetCells(0, row) != "big")
            ++row;
        QElapsedTimer clock;
        clock.start();
        list->SetIndex(row);
        QApplication::processEvents();
        const double openMs = double(clock.nsecsElapsed()) / 1e6;

        QAbstractItemModel* grid = window->ui->DBGrid->model();
        double slowestOthers = 0;
        for (int round = 0; round < Rounds; ++round) {
            slowestOthers = std::max(slowestOthers, OthersRun(*window, connection));
            for (int page = 0; page < PagesPerRound && grid->canFetchMore({}); ++page)
                grid->fetchMore({});
        }
        const int held = window->DataQuery->Dataset->RecordCount();
        window.reset();
        Exec(connection, std::string("DROP SCHEMA ") + Schema + " CASCADE");
        std::cout << "data_grid_paging_peak_rss_mb: " << PeakRssMb() << "\n"
                  << "data_grid_paging_rows_held: " << held << "\n"
                  << "data_grid_paging_table_rows: " << TableRows << "\n"
                  << "data_grid_paging_open_ms: " << openMs << "\n"
                  << "data_grid_paging_slowest_interleaved_ms: " << slowestOthers << "\n";
    });
}
