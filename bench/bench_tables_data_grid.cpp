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
#include <QTemporaryDir>

#include "BenchServer.h"
#include "browser/T_ChildTables.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/grid/VirtualGrid.h"
#include "core/settings/TConfig.h"
#include "core/settings/TSettingsStore.h"
#include "dialects/DialectFactory.h"
#include "dialects/ISQL.h"
#include "editor/TStatusBar.h"
#include "ui_T_ChildTables.h"

namespace
{

constexpr const char* Schema = "bench_tables_grid";
constexpr int Rounds = 5;

void Exec(TManagedConnection* connection, const AnsiString& sql)
{
    NewQuery(connection, false)->ExecSQL(sql);
}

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
    QTemporaryDir settings;
    TSettingsStore::SetFolder(settings.path().toStdString());
    try {
        const TConnectParams& params = *server;
        InstallDialectFactory();
        TDatabaseManager* manager = TDatabaseManager::Instance();
        auto* component =
            manager->Own(std::make_unique<TCustomConnection>(TClientKind::PostgreSQL, params));
        component->Open();
        manager->AddConnection(component, Attributes(ctype::PostgreSQL, stype::PostgreSQL,
                                                     params.Server, params.User, params.Database));
        TManagedConnection* connection = manager->GetCurrent();
        Exec(connection, "SET client_min_messages = warning");
        Exec(connection, std::string("DROP SCHEMA IF EXISTS ") + Schema + " CASCADE");
        Exec(connection, std::string("CREATE SCHEMA ") + Schema);
        Exec(connection, std::string("SET search_path TO ") + Schema);
        Exec(connection, "CREATE TABLE big (id int PRIMARY KEY, name varchar(40), amount "
                         "numeric(12,2), created timestamp)");
        Exec(connection, "INSERT INTO big SELECT i, 'row number ' || i, i * 1.25, "
                         "timestamp '2020-01-01' + i * interval '1 minute' "
                         "FROM generate_series(1, 100000) AS g(i)");
        connection->SQL->SetCurrentSchema(Schema);

        TStatusBar statusBar;
        double best = 1e12;
        for (int round = 0; round < Rounds; ++round)
            best = std::min(best, OpenOnce(&statusBar));
        Exec(connection, std::string("DROP SCHEMA ") + Schema + " CASCADE");
        std::cout << "tables_data_grid_100k_ms: " << best << "\n";
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        TDatabaseManager::ReleaseInstance();
        return 1;
    }
    TDatabaseManager::ReleaseInstance();
    TConfig::Instance()->Close();
    return 0;
}
