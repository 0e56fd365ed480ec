// What a result still streaming costs when something meets it, on the real PostgreSQL server,
// each figure beside its own baseline taken in the same run:
//   next_statement_after_pending_10m_ms  a statement in the SQL editor whose last result still
//                                        has 10,000,000 rows to come (baseline: the same
//                                        statement in a window with nothing pending);
//   rollback_with_pending_10m_ms         Rollback of a transaction while such a result comes
//                                        (baseline: Rollback with nothing pending), and the
//                                        resident memory after it against before it;
//   tables_window_3m_then_statement_ms   a statement in the SQL editor while the tables window
//                                        shows a table of 3,000,000 rows (baseline: the same
//                                        statement before the table is shown), and the memory.
#include <iostream>
#include <memory>
#include <string>

#include <QApplication>
#include <QElapsedTimer>

#include "BenchServer.h"
#include "BenchSession.h"
#include "ProcessMemory.h"
#include "TBenchWorkbench.h"
#include "browser/T_ChildTables.h"
#include "childwin/TStatusBar.h"
#include "core/access/IBaseConnection.h"
#include "core/data/TDataSet.h"
#include "core/grid/VirtualGrid.h"
#include "core/ui/TStatementWait.h"
#include "ui_T_ChildTables.h"

namespace
{

constexpr const char* Schema = "bench_result_life";
constexpr const char* Pending = "SELECT g, 'row ' || g FROM generate_series(1, 10000000) g";
constexpr const char* Answer = "SELECT 42";

double Ms(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// Milliseconds of a run of the window's text.
double RunMs(T_ChildSQL& window, const char* text)
{
    window.Editor->setText(text);
    QElapsedTimer clock;
    clock.start();
    window.actExecute->trigger();
    QApplication::processEvents();
    return Ms(clock);
}

double RollbackMs(IBaseConnection& server)
{
    QElapsedTimer clock;
    clock.start();
    TStatementWait::Run([&] { server.Rollback(); });
    QApplication::processEvents();
    return Ms(clock);
}

double ResidentMb()
{
    return double(StatusKilobytes("VmRSS")) / 1024.0;
}

void NextStatement(TStatusBar** bar)
{
    const std::unique_ptr<T_ChildSQL> window(OpenEditorWindow(bar, ""));
    RunMs(*window, Answer);
    const double alone = RunMs(*window, Answer);
    RunMs(*window, Pending);
    const double afterPending = RunMs(*window, Answer);
    std::cout << "next_statement_after_pending_10m_ms: " << afterPending << "\n"
              << "next_statement_alone_ms: " << alone << "\n";
}

void Rollback(TStatusBar** bar, IBaseConnection& server)
{
    const std::unique_ptr<T_ChildSQL> window(OpenEditorWindow(bar, ""));
    TStatementWait::Run([&] { server.StartTransaction(); });
    const double alone = RollbackMs(server);
    TStatementWait::Run([&] { server.StartTransaction(); });
    RunMs(*window, Pending);
    const double before = ResidentMb();
    const double pending = RollbackMs(server);
    std::cout << "rollback_with_pending_10m_ms: " << pending << "\n"
              << "rollback_alone_ms: " << alone << "\n"
              << "rollback_with_pending_memory_growth: " << ResidentMb() / before << "\n";
}

void TablesWindow(TStatusBar** bar)
{
    const std::unique_ptr<T_ChildSQL> editor(OpenEditorWindow(bar, ""));
    RunMs(*editor, Answer);
    const double alone = RunMs(*editor, Answer);
    auto tables = std::unique_ptr<T_ChildTables>(CreateChildTables(nullptr, bar));
    tables->resize(1000, 700);
    tables->show();
    QApplication::processEvents();
    TVirtualGrid* list = tables->ui->TablesList;
    for (int row = 0; row < list->GetRowCount(); ++row)
        if (list->GetCells(0, row) == "big")
            list->SetIndex(row);
    QApplication::processEvents();
    const double before = ResidentMb();
    const double beside = RunMs(*editor, Answer);
    std::cout << "tables_window_3m_then_statement_ms: " << beside << "\n"
              << "tables_window_statement_alone_ms: " << alone << "\n"
              << "tables_window_3m_then_statement_memory_growth: " << ResidentMb() / before << "\n"
              << "tables_window_rows_read: " << tables->DataQuery->Dataset->RowsFetched() << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<TConnectParams> server = TestPostgreSQL();
    if (!server)
        return 1;
    QApplication app(argc, argv);
    const TBenchWorkbench workbench;
    return TBenchWorkbench::Measure("bench_result_life", [&] {
        TManagedConnection* connection = ConnectCurrent(*server);
        MakeBigTable(connection, Schema, 3000000);
        connection->SQL->SetCurrentSchema(Schema);
        TStatusBar statusBar;
        TStatusBar* bar = &statusBar;
        NextStatement(&bar);
        Rollback(&bar, *connection->Connection);
        TablesWindow(&bar);
        Exec(connection, std::string("DROP SCHEMA ") + Schema + " CASCADE");
    });
}
