// Opens tables in the tables window's data grid on the real PostgreSQL server and prints the time
// from selecting a table in the list until the grid has shown its first rows, the detail tabs'
// catalog reads included: a table of 100,000 rows, and a table of a million rows stored in no
// order of its key, read in its key's order (which a read stopped part-way is taken up again
// by), beside a copy of it without a key, read as the server stores it. Then what a statement
// of another window costs while the grid shows the first rows (the keyed read is stopped, the
// other read to its end first), and the first rows of the keyed read taken up again after it.
#include <algorithm>
#include <cstdlib>
#include <functional>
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
constexpr int LargeRows = 1000000;

double Milliseconds(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

// The big table's copies: "keyed", its rows stored in no order of its key, and "unkeyed", the
// same rows in the same order without a key.
void MakeLargeTables(TManagedConnection* connection, int rows)
{
    Exec(connection, "CREATE TABLE keyed (id int PRIMARY KEY, name varchar(40), amount "
                     "numeric(12,2), created timestamp)");
    Exec(connection, "INSERT INTO keyed SELECT i, 'row number ' || i, i * 1.25, "
                     "timestamp '2020-01-01' + i * interval '1 minute' "
                     "FROM generate_series(1, " +
                         std::to_string(rows) + ") AS g(i) ORDER BY random()");
    Exec(connection, "CREATE TABLE unkeyed AS SELECT * FROM keyed");
    Exec(connection, "ANALYZE keyed");
    Exec(connection, "ANALYZE unkeyed");
}

class TGridWindow
{
  public:
    explicit TGridWindow(TStatusBar* statusBar) : window_(CreateChildTables(nullptr, &statusBar))
    {
        window_->resize(1000, 700);
        window_->show();
        QApplication::processEvents();
    }

    // Milliseconds from the selection of the table to its first rows painted in the grid.
    double Select(const AnsiString& table)
    {
        TVirtualGrid* list = window_->ui->TablesList;
        int row = 0;
        while (row < list->GetRowCount() && list->GetCells(0, row) != table)
            ++row;
        const double elapsed = Milliseconds([&] {
            list->SetIndex(row);
            window_->ui->DBGrid->repaint();
            QApplication::processEvents();
        });
        if (Rows() == 0)
            throw std::runtime_error("the data grid shows no rows of " + table);
        return elapsed;
    }
    // Milliseconds from scrolling past the rows shown to the next rows painted.
    double ScrollOn()
    {
        const int before = Rows();
        const double elapsed = Milliseconds([&] {
            window_->ui->DBGrid->model()->fetchMore({});
            window_->ui->DBGrid->repaint();
            QApplication::processEvents();
        });
        if (Rows() <= before)
            throw std::runtime_error("scrolling on read no rows");
        return elapsed;
    }
    int Rows() const { return window_->ui->DBGrid->model()->rowCount(); }

  private:
    std::unique_ptr<T_ChildTables> window_;
};

struct TFigures {
    double Keyed = 1e12;
    double Unkeyed = 1e12;
    double StatementKeyed = 1e12;
    double StatementUnkeyed = 1e12;
    double ReadOn = 1e12;
};

// One round on the large tables: each opened, met by another window's statement, and the keyed
// one scrolled on after it.
void MeasureLarge(TManagedConnection* connection, TStatusBar* statusBar, TFigures& best)
{
    const auto statement = [&] { Exec(connection, "SELECT 1"); };
    {
        TGridWindow window(statusBar);
        best.Keyed = std::min(best.Keyed, window.Select("keyed"));
        best.StatementKeyed = std::min(best.StatementKeyed, Milliseconds(statement));
        best.ReadOn = std::min(best.ReadOn, window.ScrollOn());
    }
    TGridWindow window(statusBar);
    best.Unkeyed = std::min(best.Unkeyed, window.Select("unkeyed"));
    best.StatementUnkeyed = std::min(best.StatementUnkeyed, Milliseconds(statement));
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
        MakeLargeTables(connection, LargeRows);
        connection->SQL->SetCurrentSchema(Schema);

        TStatusBar statusBar;
        double best = 1e12;
        for (int round = 0; round < Rounds; ++round)
            best = std::min(best, TGridWindow(&statusBar).Select("big"));
        TFigures large;
        for (int round = 0; round < Rounds; ++round)
            MeasureLarge(connection, &statusBar, large);
        Exec(connection, std::string("DROP SCHEMA ") + Schema + " CASCADE");
        std::cout << "tables_data_grid_100k_ms: " << best << "\n"
                  << "tables_data_grid_1m_first_rows_key_order_ms: " << large.Keyed << "\n"
                  << "tables_data_grid_1m_first_rows_stored_order_ms: " << large.Unkeyed << "\n"
                  << "tables_data_grid_1m_statement_meets_key_order_read_ms: "
                  << large.StatementKeyed << "\n"
                  << "tables_data_grid_1m_statement_meets_stored_order_read_ms: "
                  << large.StatementUnkeyed << "\n"
                  << "tables_data_grid_1m_key_order_read_taken_up_ms: " << large.ReadOn << "\n";
    });
}
