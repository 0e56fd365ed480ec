// The time until the SQL editor shows the first rows of a SELECT of a whole table, on the test
// PostgreSQL for tables of 100,000, 1,000,000 and 10,000,000 rows and on the test MariaDB for
// 1,000,000 rows, against psql with FETCH_COUNT 1000 and "mariadb --quick" reading the same
// query in the same run. Connect is excluded on both sides: the editor's connection is open
// before its clock starts, and each peer client is started and has answered "select 1" before
// its clock starts; the peer's clock stops at its first row on its output, ours when the grid has
// painted its first rows. Medians of three, ours and the peer's interleaved. Run under
// scripts/with-test-servers.sh.
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>

#include "BenchClock.h"
#include "BenchServer.h"
#include "BenchSession.h"
#include "PeerClients.h"
#include "TGridPaintClock.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TStatusBar.h"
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

    double FirstRowsMs(const std::string& query)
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
        // The result is closed outside the clock, as the user's next statement closes it.
        window_->Editor->setText("select 1");
        window_->Editor->selectAll();
        window_->actExecute->trigger();
        QApplication::processEvents();
        return *ms;
    }

  private:
    T_ChildSQL* window_;
    QTableView* grid_ = nullptr;
};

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
