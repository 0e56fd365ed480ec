// The time until the SQL editor shows the first rows of a SELECT of a whole table, on the test
// PostgreSQL for tables of 100,000, 1,000,000 and 10,000,000 rows and on the test MariaDB for
// 1,000,000 rows, against psql with FETCH_COUNT 1000 and "mariadb --quick" reading the same
// query in the same run. Connect is excluded on both sides: the editor's connection is open
// before its clock starts, and each peer client is started and has answered "select 1" before
// its clock starts; the peer's clock stops at its first row on its output, ours when the grid has
// painted its first rows. Medians of three, ours and the peer's interleaved. Run under
// scripts/with-test-servers.sh.
//
// Then a query calling a function of the user's (a plain SQL function) on tables of 1,000,000
// and 5,000,000 rows, outside a transaction, the same way against psql (first_rows_pg_routine_*;
// _flat is ours at 5M over ours at 1M), with the bytes of the server's temporary files the
// moment the first rows show (first_rows_pg_routine_temp_bytes); and the memory the program
// takes on to read that query's 5M rows to the end inside the user's transaction, over the
// same for the plain query of the same shape (first_rows_pg_routine_tx_memory_ratio), each
// read in a process of its own (this program started again) so the peaks are apart.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>

#include "BenchClock.h"
#include "BenchServer.h"
#include "BenchSession.h"
#include "PeerClients.h"
#include "ProcessMemory.h"
#include "TGridPaintClock.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TStatusBar.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/settings/TConfig.h"
#include "core/settings/TPreferences.h"
#include "core/settings/TSettingsStore.h"
#include "core/ui/ErrorBox.h"

namespace
{

constexpr int Rounds = 3;
constexpr int PeerWaitMs = 120000;
constexpr const char* Schema = "bench_first_rows";

struct TCase {
    std::string Name; // "pg_100k"
    std::string Table;
    int Rows;
};

// A command-line client started and connected before any clock starts: it reads statements
// on its standard input and prints each row on a line of its own.
class TPeer
{
  public:
    TPeer(const QString& program, const QStringList& args, const QProcessEnvironment& env)
    {
        process_.setProcessEnvironment(env);
        process_.start(program, args);
        if (!process_.waitForStarted())
            throw std::runtime_error(program.toStdString() + " does not start");
        FirstLineMs("select 1;");
        process_.readAllStandardOutput();
    }
    ~TPeer()
    {
        process_.kill();
        process_.waitForFinished();
    }
    TPeer(const TPeer&) = delete;
    TPeer& operator=(const TPeer&) = delete;

    // From sending the statement to its first row read.
    double FirstLineMs(const QString& statement)
    {
        QElapsedTimer clock;
        clock.start();
        process_.write((statement + "\n").toUtf8());
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(PeerWaitMs))
                throw std::runtime_error("the peer printed no row: " +
                                         process_.readAllStandardError().toStdString());
        return MsSince(clock);
    }

  private:
    QProcess process_;
};

double PsqlFirstRowMs(const TConnectParams& server, const std::string& query)
{
    TPeer psql("psql",
               PsqlLogin(server) << "-A"
                                 << "-t"
                                 << "-v"
                                 << "FETCH_COUNT=1000",
               PeerEnvironment("PGPASSWORD", server));
    return psql.FirstLineMs(QString::fromStdString(query + ";"));
}

double MariaDbFirstRowMs(const TConnectParams& server, const std::string& query)
{
    TPeer mariadb(
        "mariadb",
        QStringList{"--no-defaults", "--quick", "--unbuffered", "-B", "-N", "--protocol=TCP"}
            << MariaDbLogin(server) << QString::fromStdString(server.Database),
        PeerEnvironment("MYSQL_PWD", server));
    return mariadb.FirstLineMs(QString::fromStdString(query + ";"));
}

// An editor window on a connection, its query run as the user runs it with Execute.
void Print(const std::string& name, const std::string& peer, const std::vector<double>& ours,
           const std::vector<double>& theirs, std::map<std::string, double>& medians);

class TEditor
{
  public:
    explicit TEditor(TStatusBar** statusBar) : window_(OpenEditorWindow(statusBar, ""))
    {
        grid_ = window_->findChild<QTableView*>("DBGrid");
        // The window finishes opening (its completion lists are read) before any clock.
        QApplication::processEvents();
    }
    ~TEditor() { delete window_; }
    TEditor(const TEditor&) = delete;
    TEditor& operator=(const TEditor&) = delete;

    // atFirstRows runs as soon as the first rows are painted, before the result is closed.
    double FirstRowsMs(const std::string& query, const std::function<void()>& atFirstRows = {})
    {
        // Two editor windows are open: the one run is the active one, as the user's would be.
        QApplication::setActiveWindow(window_);
        window_->Editor->setFocus();
        window_->Editor->setText(QString::fromStdString(query));
        // The whole text selected runs, as the user's Ctrl+A before Execute.
        window_->Editor->selectAll();
        QElapsedTimer clock;
        clock.start();
        std::optional<double> ms;
        {
            // The result before ("select 1", see below) holds one row: the rows are there when
            // the grid holds more.
            TGridPaintClock painted(grid_, clock,
                                    [this] { return grid_->model()->rowCount() > 1; });
            window_->actExecute->trigger();
            QApplication::processEvents();
            ms = painted.Ms();
        }
        if (!ms)
            throw std::runtime_error("the grid shows no rows of " + query);
        if (atFirstRows)
            atFirstRows();
        // The result is closed outside the clock, as the user's next statement closes it.
        window_->Editor->setText("select 1");
        window_->Editor->selectAll();
        window_->actExecute->trigger();
        QApplication::processEvents();
        return *ms;
    }

    // Runs the query and reads it to its end with Ctrl+End in the grid, as the user would.
    void ReadToEnd(const std::string& query, int rows)
    {
        window_->Editor->setText(QString::fromStdString(query));
        window_->Editor->selectAll();
        window_->actExecute->trigger();
        QApplication::processEvents();
        grid_->setFocus();
        grid_->setCurrentIndex(grid_->model()->index(0, 0));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(grid_, &press);
        QElapsedTimer clock;
        clock.start();
        while (grid_->model()->rowCount() < rows && clock.elapsed() < 1200000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (grid_->model()->rowCount() != rows)
            throw std::runtime_error("the grid did not read the whole result of " + query);
    }

  private:
    T_ChildSQL* window_;
    QTableView* grid_ = nullptr;
};

const std::string RoutineTable1m = std::string(Schema) + ".rows_1m";
const std::string RoutineTable5m = std::string(Schema) + ".rows_5m";

std::string RoutineQuery(const std::string& table)
{
    return std::string("select ") + Schema + ".f(id), id from " + table;
}

// The plain query of the routine query's shape.
std::string PlainQuery(const std::string& table)
{
    return "select id + 1, id from " + table;
}

// The bytes of the server's temporary files now, asked through psql.
long long ServerTemporaryBytes(const TConnectParams& server)
{
    QProcess psql;
    psql.setProcessEnvironment(PeerEnvironment("PGPASSWORD", server));
    psql.start("psql", PsqlLogin(server) << "-A"
                                         << "-t"
                                         << "-c"
                                         << "select coalesce(sum(size), 0) from pg_ls_tmpdir()");
    if (!psql.waitForFinished(PeerWaitMs) || psql.exitCode() != 0)
        throw std::runtime_error("psql cannot list the temporary files: " +
                                 psql.readAllStandardError().toStdString());
    return psql.readAllStandardOutput().trimmed().toLongLong();
}

// In a process of its own: the kilobytes the program takes on from before the query runs to
// the peak while it reads the whole result in the user's transaction.
int MemoryRun(const TConnectParams& server, const std::string& query, int rows)
{
    auto* statusBar = new TStatusBar();
    TManagedConnection* connection = ConnectCurrent(server);
    TEditor editor(&statusBar);
    connection->GetConnection()->StartTransaction();
    const long long before = StatusKilobytes("VmRSS");
    editor.ReadToEnd(query, rows);
    std::printf("%lld\n", StatusKilobytes("VmHWM") - before);
    connection->GetConnection()->Rollback();
    return 0;
}

// The memory a read of query's rows took on, in kilobytes, read in this program started again.
double MemoryTakenKb(const std::string& query, int rows)
{
    QProcess run;
    run.start(QCoreApplication::applicationFilePath(),
              {"--memory", QString::fromStdString(query), QString::number(rows)});
    if (!run.waitForFinished(1800000) || run.exitCode() != 0)
        throw std::runtime_error("the memory run failed: " +
                                 run.readAllStandardError().toStdString());
    return run.readAllStandardOutput().trimmed().toDouble();
}

void MeasureRoutine(TEditor& editor, const TConnectParams& server)
{
    std::map<std::string, double> medians;
    long long temporaryBytes = 0;
    const auto noteTemporaryBytes = [&] {
        temporaryBytes = std::max(temporaryBytes, ServerTemporaryBytes(server));
    };
    for (const auto& [name, table] :
         {std::pair{"pg_routine_1m", RoutineTable1m}, std::pair{"pg_routine_5m", RoutineTable5m}}) {
        const std::string query = RoutineQuery(table);
        std::vector<double> ours, theirs;
        for (int round = 0; round < Rounds; ++round) {
            theirs.push_back(PsqlFirstRowMs(server, query));
            ours.push_back(editor.FirstRowsMs(query, noteTemporaryBytes));
        }
        Print(name, "psql", ours, theirs, medians);
    }
    std::printf("first_rows_pg_routine_flat: %.2f\n",
                medians["pg_routine_5m"] / medians["pg_routine_1m"]);
    std::printf("first_rows_pg_routine_temp_bytes: %lld\n", temporaryBytes);
    const double routineKb = MemoryTakenKb(RoutineQuery(RoutineTable5m), 5000000);
    const double plainKb = MemoryTakenKb(PlainQuery(RoutineTable5m), 5000000);
    std::printf("first_rows_pg_routine_tx_memory_mb: %.0f\n", routineKb / 1024);
    std::printf("first_rows_pg_plain_tx_memory_mb: %.0f\n", plainKb / 1024);
    std::printf("first_rows_pg_routine_tx_memory_ratio: %.2f\n", routineKb / plainKb);
}

void MakePgTables(TManagedConnection* connection, const std::vector<TCase>& cases)
{
    Exec(connection, "SET client_min_messages = warning");
    Exec(connection, std::string("DROP SCHEMA IF EXISTS ") + Schema + " CASCADE");
    Exec(connection, std::string("CREATE SCHEMA ") + Schema);
    for (const TCase& c : cases) {
        Exec(connection,
             "CREATE UNLOGGED TABLE " + c.Table +
                 " (id int, name varchar(40), amount numeric(12,2), created timestamp)");
        Exec(connection, "INSERT INTO " + c.Table +
                             " SELECT i, 'row number ' || i, i * 1.25, timestamp '2020-01-01' + i "
                             "* interval '1 minute' FROM generate_series(1, " +
                             std::to_string(c.Rows) + ") AS g(i)");
        // Hint bits set once, before either side reads.
        Exec(connection, "VACUUM " + c.Table);
    }
    Exec(connection, "CREATE UNLOGGED TABLE " + RoutineTable5m +
                         " AS SELECT i AS id FROM generate_series(1, 5000000) AS g(i)");
    Exec(connection, "VACUUM " + RoutineTable5m);
    Exec(connection, std::string("CREATE FUNCTION ") + Schema +
                         ".f(int) RETURNS int LANGUAGE sql AS 'select $1 + 1'");
}

void MakeMariaDbTable(TManagedConnection* connection, const TCase& c)
{
    Exec(connection, "DROP TABLE IF EXISTS " + c.Table);
    Exec(connection, "CREATE TABLE " + c.Table +
                         " (id int, name varchar(40), amount decimal(12,2), created datetime)");
    Exec(connection, "INSERT INTO " + c.Table +
                         " SELECT seq, concat('row number ', seq), seq * 1.25, "
                         "timestamp '2020-01-01 00:00:00' + interval seq minute FROM seq_1_to_" +
                         std::to_string(c.Rows));
}

void Print(const std::string& name, const std::string& peer, const std::vector<double>& ours,
           const std::vector<double>& theirs, std::map<std::string, double>& medians)
{
    const double our = Median(ours);
    const double their = Median(theirs);
    medians[name] = our;
    std::printf("first_rows_%s_ms: %.1f\n", name.c_str(), our);
    std::printf("%s_first_rows_%s_ms: %.1f\n", peer.c_str(), name.c_str(), their);
    std::printf("first_rows_%s_ratio: %.2f\n", name.c_str(), our / their);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // An error box would wait for a click no one gives: its text goes to the output instead.
    ErrorBox::SetHandler([](const AnsiString& message, const AnsiString&) {
        std::fprintf(stderr, "error box: %s\n", message.c_str());
    });
    const std::optional<TConnectParams> pg = TestPostgreSQL();
    if (!pg)
        return 1;
    if (argc == 4 && std::string(argv[1]) == "--memory") {
        QTemporaryDir memoryFolder;
        TSettingsStore::SetFolder(memoryFolder.path().toStdString() + "/config");
        TPreferences::Instance()->ProgramFolder = memoryFolder.path().toStdString() + "/";
        const int code = MemoryRun(*pg, argv[2], std::atoi(argv[3]));
        TDatabaseManager::ReleaseInstance();
        TConfig::Instance()->Close();
        return code;
    }
    const TConnectParams my = TestServer("QDB_MY");
    QTemporaryDir folder;
    TSettingsStore::SetFolder(folder.path().toStdString() + "/config");
    TPreferences::Instance()->ProgramFolder = folder.path().toStdString() + "/";
    const std::string schema = Schema;
    const std::vector<TCase> pgCases = {{"pg_100k", schema + ".rows_100k", 100000},
                                        {"pg_1m", schema + ".rows_1m", 1000000},
                                        {"pg_10m", schema + ".rows_10m", 10000000}};
    const TCase myCase = {"my_1m", "bench_first_rows_1m", 1000000};
    try {
        auto* statusBar = new TStatusBar();
        // One server after the other: an editor window runs on the connection current when it
        // opened.
        TManagedConnection* pgConnection = ConnectCurrent(*pg);
        MakePgTables(pgConnection, pgCases);
        std::map<std::string, double> medians;
        {
            TEditor pgEditor(&statusBar);
            for (const TCase& c : pgCases) {
                const std::string query = "select * from " + c.Table;
                std::vector<double> ours, theirs;
                for (int round = 0; round < Rounds; ++round) {
                    theirs.push_back(PsqlFirstRowMs(*pg, query));
                    ours.push_back(pgEditor.FirstRowsMs(query));
                }
                Print(c.Name, "psql", ours, theirs, medians);
            }
            MeasureRoutine(pgEditor, *pg);
        }
        std::printf("first_rows_pg_10m_over_100k: %.2f\n", medians["pg_10m"] / medians["pg_100k"]);
        Exec(pgConnection, std::string("DROP SCHEMA ") + Schema + " CASCADE");
        TManagedConnection* myConnection = ConnectCurrent(my, TClientKind::MySQL);
        MakeMariaDbTable(myConnection, myCase);
        TEditor myEditor(&statusBar);
        {
            const std::string query = "select * from " + myCase.Table;
            std::vector<double> ours, theirs;
            for (int round = 0; round < Rounds; ++round) {
                theirs.push_back(MariaDbFirstRowMs(my, query));
                ours.push_back(myEditor.FirstRowsMs(query));
            }
            Print(myCase.Name, "mariadb_quick", ours, theirs, medians);
        }
        Exec(myConnection, "DROP TABLE " + myCase.Table);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        TDatabaseManager::ReleaseInstance();
        return 1;
    }
    TDatabaseManager::ReleaseInstance();
    TConfig::Instance()->Close();
    return 0;
}
