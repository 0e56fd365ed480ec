// Opens a table of 100,000 rows in the tables window's data grid on the real PostgreSQL server
// and prints the time from selecting it in the list until the grid has shown its first rows,
// the detail tabs' catalog reads included. The rest of the rows page in as the grid scrolls.
#include <algorithm>
#include <cstdlib>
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
#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildTables.h"

namespace
{

constexpr const char* Schema = "bench_tables_grid";
constexpr int Rounds = 5;

// Milliseconds from the selection of the big table to its first rows painted in the grid.
double OpenOnce(TStatusBar* statusBar)
{
    std::unique_ptr<T_ChildTables> window(CreateChildTables(nullptr, &statusBar));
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
    window->ui->DBGrid->repaint();
    QApplication::processEvents();
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    if (window->ui->DBGrid->model()->rowCount() == 0)
        throw std::runtime_error("the data grid shows no rows");
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<TConnectParams> server = TestPostgreSQL();
    if (!server)
        return 1;
    QApplication app(argc, argv);
    const TBenchWorkbench workbench;
    return TBenchWorkbench::Measure("bench_tables_data_grid", [&] {
        TManagedConnection* connection = ConnectCurrent(*server);
        MakeBigTable(connection, Schema, 100000);
        connection->SQL->SetCurrentSchema(Schema);

        TStatusBar statusBar;
        double best = 1e12;
        for (int round = 0; round < Rounds; ++round)
            best = std::min(best, OpenOnce(&statusBar));
        Exec(connection, std::string("DROP SCHEMA ") + Schema + " CASCADE");
        std::cout << "tables_data_grid_100k_ms: " << best << "\n";
    });
}
