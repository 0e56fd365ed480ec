// Opens the tables window on schemas of 1,000 and 10,000 tables (and 100,000 on PostgreSQL)
// on the real PostgreSQL, MariaDB and Firebird servers. Per server it prints the time to open
// the window until its list is filled (at 100,000 the first open after making the tables and
// a second one), beside its peers: the statement that lists the tables read by the client
// layer alone, and the server's own command-line client (psql's \dt, the mariadb client's
// show full tables) listing the same schema; and how much slower selecting one table (all its tabs
// filled) is at 10,000 tables than at 1,000; selecting should cost the same however big the
// schema is. Each catalog read of a selection is timed on its own too, so the one that grows
// shows by name. Every table has 5 columns, a primary key and an index; every other table
// has a foreign key to the one before it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include "BenchClock.h"
#include "BenchServer.h"
#include "PeerClients.h"
#include "browser/T_ChildTables.h"
#include "childwin/TStatusBar.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/client/TFbConnection.h"
#include "core/client/TFbStatus.h"
#include "core/grid/VirtualGrid.h"
#include "core/settings/TConfig.h"
#include "core/settings/TSettingsStore.h"
#include "dialects/DialectFactory.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildTables.h"

namespace
{

constexpr const char* Schema = "bench_catalog";
constexpr int Selections = 15;

enum class TServer { PostgreSQL, MariaDB, Firebird };

std::optional<TConnectParams> MariaDB()
{
    if (Env("QDB_MY_PORT").empty())
        return std::nullopt;
    TConnectParams params;
    params.Server = Env("QDB_MY_HOST");
    params.Port = std::atoi(Env("QDB_MY_PORT").c_str());
    params.User = Env("QDB_MY_USER");
    params.Password = Env("QDB_MY_PASSWORD");
    params.Database = Env("QDB_MY_DATABASE");
    params.ApplicationName = "Quendralith";
    return params;
}

// Each DDL statement commits on its own; waiting for the disk at every commit made 10,000
// tables take ten minutes. The setting stays with the file, so one attachment sets it.
void TurnForcedWritesOff(const AnsiString& path)
{
    const AnsiString user = "SYSDBA";
    AnsiString block = {char(isc_dpb_version1), char(isc_dpb_user_name), char(user.size())};
    block += user;
    block += {char(isc_dpb_force_write), 1, 0};
    TFbStatus status;
    isc_db_handle db = 0;
    isc_attach_database(status.Vector(), 0, path.c_str(), &db, short(block.size()), block.data());
    status.Check();
    isc_detach_database(status.Vector(), &db);
    status.Check();
}

std::optional<TConnectParams> NewFirebirdDatabase()
{
    if (Env("QDB_FB_DIR").empty())
        return std::nullopt;
    TConnectParams params;
    params.Server = Env("QDB_FB_DIR") + "/" + Schema + ".fdb";
    params.User = "SYSDBA";
    params.Password = Env("QDB_FB_PASSWORD");
    params.ApplicationName = "Quendralith";
    std::filesystem::remove(params.Server);
    TFbConnection::CreateDatabase(params.Server, "SYSDBA");
    TurnForcedWritesOff(params.Server);
    return params;
}

double Since(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

AnsiString TableName(int number)
{
    char name[16];
    std::snprintf(name, sizeof name, "t_%06d", number);
    return name;
}

// The DDL of table `number`: the odd ones refer to the table before them. MariaDB takes the
// index in the CREATE TABLE, which saves rebuilding the table for it.
std::vector<AnsiString> TableDDL(int number, bool inlineIndex)
{
    const AnsiString name = TableName(number);
    const AnsiString index = "ix" + name.substr(1);
    AnsiString create = "CREATE TABLE " + name +
                        " (id INTEGER NOT NULL PRIMARY KEY, parent_id INTEGER, "
                        "name VARCHAR(40), amount NUMERIC(12,2), created TIMESTAMP";
    if (number % 2)
        create += ", FOREIGN KEY (parent_id) REFERENCES " + TableName(number - 1) + " (id)";
    if (inlineIndex)
        return {create + ", INDEX " + index + " (name))"};
    return {create + ")", "CREATE INDEX " + index + " ON " + name + " (name)"};
}

class TBench
{
  public:
    TBench(TServer server, std::string label) : server_(server), label_(std::move(label)) {}

    void Connect(const TConnectParams& params);
    // Creates the tables numbered from the current count up to `count`.
    void GrowTo(int count);
    double OpenWindow();
    // The peer of opening the window: the same catalog statement that lists the tables, run
    // and read to its end by the client layer alone.
    double ReadTableList();
    // The other peer: the server's own command-line client listing the schema's tables, its
    // output thrown away; nothing for Firebird, whose embedded engine has no such client here.
    std::optional<double> ClientListing() const;
    // The median time of a selection, and of each catalog read of one, in milliseconds.
    std::map<std::string, double> Select();
    void Print(const std::string& name, double value) const
    {
        std::cout << label_ << "_" << name << ": " << value << std::endl;
    }

  private:
    void Exec(const AnsiString& sql) { NewQuery(connection_, false)->ExecSQL(sql); }

    TServer server_;
    std::string label_;
    TConnectParams params_;
    TManagedConnection* connection_ = nullptr;
    int count_ = 0;
    TStatusBar statusBar_;
    TStatusBar* statusBarField_ = &statusBar_;
};

void TBench::Connect(const TConnectParams& params)
{
    params_ = params;
    TDatabaseManager* manager = TDatabaseManager::Instance();
    const auto [client, ctype, stype] =
        server_ == TServer::PostgreSQL
            ? std::tuple(TClientKind::PostgreSQL, ctype::PostgreSQL, stype::PostgreSQL)
        : server_ == TServer::MariaDB
            ? std::tuple(TClientKind::MySQL, ctype::MySQL, stype::MySQL)
            : std::tuple(TClientKind::Firebird, ctype::Firebird, stype::Firebird);
    TCustomConnection* component =
        manager->Own(std::make_unique<TCustomConnection>(client, params));
    component->Open();
    manager->AddConnection(component,
                           Attributes(ctype, stype, params.Server, params.User,
                                      server_ == TServer::Firebird ? "" : params.Database));
    connection_ = manager->GetCurrent();
    if (server_ == TServer::PostgreSQL) {
        Exec("SET client_min_messages = warning");
        Exec(std::string("DROP SCHEMA IF EXISTS ") + Schema + " CASCADE");
        Exec(std::string("CREATE SCHEMA ") + Schema);
        Exec(std::string("SET search_path TO ") + Schema);
        connection_->SQL->SetCurrentSchema(Schema);
    } else if (server_ == TServer::MariaDB) {
        Exec(std::string("DROP DATABASE IF EXISTS ") + Schema);
        Exec(std::string("CREATE DATABASE ") + Schema);
        Exec(std::string("USE ") + Schema);
        connection_->SQL->ReadCurrentUser();
    }
}

void TBench::GrowTo(int count)
{
    if (server_ != TServer::PostgreSQL) {
        for (; count_ < count; ++count_)
            for (const AnsiString& sql : TableDDL(count_, server_ == TServer::MariaDB))
                Exec(sql);
        return;
    }
    // A server-side loop per batch: one round trip per 500 tables, and few enough locks
    // held by each batch's transaction.
    constexpr int Batch = 500;
    for (; count_ < count; count_ += Batch) {
        AnsiString block = "DO $$ BEGIN\n";
        for (int number = count_; number < std::min(count, count_ + Batch); ++number)
            for (const AnsiString& sql : TableDDL(number, false))
                block += "EXECUTE '" + sql + "';\n";
        Exec(block + "END $$");
    }
    count_ = count;
    Exec("ANALYZE pg_catalog.pg_class");
}

double TBench::OpenWindow()
{
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<T_ChildTables> window(CreateChildTables(nullptr, &statusBarField_));
    if (window->ui->TablesList->GetRowCount() < count_)
        throw std::runtime_error(label_ + ": the tables list is short");
    const double elapsed = Since(clock);
    return elapsed;
}

double TBench::ReadTableList()
{
    const AnsiString sql =
        connection_->SQL->GetTablesSQL(false, connection_->GetConnection()->GetDatabaseName());
    QElapsedTimer clock;
    clock.start();
    const auto query = NewQuery(connection_, false);
    query->Open(sql);
    int rows = 0;
    for (query->First(); !query->Eof(); query->Next())
        rows += !query->GetFields()->Fields(0).AsString().empty();
    const double elapsed = Since(clock);
    if (rows < count_)
        throw std::runtime_error(label_ + ": the catalog statement lists too few tables");
    return elapsed;
}

std::optional<double> TBench::ClientListing() const
{
    QProcess client;
    if (server_ == TServer::PostgreSQL) {
        client.setProcessEnvironment(PeerEnvironment("PGPASSWORD", params_));
        client.setProgram("psql");
        client.setArguments(PsqlLogin(params_) << "-A"
                                               << "-t"
                                               << "-o"
                                               << "/dev/null"
                                               << "-c" << QString("\\dt %1.*").arg(Schema));
    } else if (server_ == TServer::MariaDB) {
        client.setProcessEnvironment(PeerEnvironment("MYSQL_PWD", params_));
        client.setProgram("mariadb");
        client.setArguments(QStringList{"--batch"}
                            << MariaDbLogin(params_) << "-e"
                            << QString("show full tables from %1").arg(Schema));
    } else
        return std::nullopt;
    client.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    client.start();
    client.waitForFinished(-1);
    const double elapsed = Since(clock);
    if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
        throw std::runtime_error(label_ + ": " + client.program().toStdString() +
                                 " failed: " + client.readAllStandardError().toStdString());
    return elapsed;
}

std::map<std::string, double> TBench::Select()
{
    std::unique_ptr<T_ChildTables> window(CreateChildTables(nullptr, &statusBarField_));
    window->resize(1000, 700);
    window->show();
    QApplication::processEvents();
    TVirtualGrid* list = window->ui->TablesList;
    std::map<AnsiString, int> rows;
    for (int row = 0; row < list->GetRowCount(); ++row)
        rows[list->GetCells(0, row)] = row;
    ISQL& sql = *connection_->SQL;
    Ui::T_ChildTables& ui = *window->ui;
    const std::vector<std::pair<std::string, std::function<void(const AnsiString&)>>> reads = {
        {"columns", [&](const AnsiString& t) { sql.FillColumns(ui.ColumnsGrid->Model(), t); }},
        {"indexes", [&](const AnsiString& t) { sql.FillIndexes(ui.IndexesGrid->Model(), t); }},
        {"constraints",
         [&](const AnsiString& t) { sql.FillConstraints(ui.ConstraintsGrid->Model(), t); }},
        {"references",
         [&](const AnsiString& t) { sql.FillReferences(ui.ReferencesGrid->Model(), t); }},
        {"dependencies",
         [&](const AnsiString& t) { sql.FillDependencies(ui.OthersGrid->Model(), t); }},
        {"statistics",
         [&](const AnsiString& t) { sql.FillStatistics(ui.StatisticsGrid->Model(), t, false); }},
        {"properties",
         [&](const AnsiString& t) { sql.ShowTableProperties(ui.InfoGrid->Model(), t); }},
        {"row_count", [&](const AnsiString& t) { sql.GetRowCount(t); }}};
    std::map<std::string, std::vector<double>> times;
    for (int selection = 0; selection <= Selections; ++selection) {
        // Odd and even tables in turn: with and without a foreign key.
        AnsiString name = TableName(100 + selection);
        if (server_ == TServer::Firebird)
            std::transform(name.begin(), name.end(), name.begin(), ::toupper);
        const auto row = rows.find(name);
        if (row == rows.end())
            throw std::runtime_error(label_ + ": " + name + " is not listed");
        QElapsedTimer clock;
        clock.start();
        list->SetIndex(row->second);
        QApplication::processEvents();
        const double elapsed = Since(clock);
        if (ui.ColumnsGrid->GetRowCount() != 5)
            throw std::runtime_error(label_ + ": " + name + " shows no columns");
        if (selection == 0)
            continue; // the first one warms the caches
        times["select"].push_back(elapsed);
        for (const auto& [read, run] : reads) {
            clock.restart();
            run(name);
            times[read].push_back(Since(clock));
        }
    }
    std::map<std::string, double> medians;
    for (const auto& [name, values] : times)
        medians[name] = Median(values);
    return medians;
}

void Run(TServer server, const std::string& label, const TConnectParams& params)
{
    TBench bench(server, label);
    bench.Connect(params);
    std::map<int, std::map<std::string, double>> selects;
    for (const int size : {1000, 10000}) {
        QElapsedTimer clock;
        clock.start();
        bench.GrowTo(size);
        std::cerr << label << ": " << size << " tables made in " << Since(clock) << " ms\n";
        const std::string k = std::to_string(size / 1000) + "k";
        const double open = bench.OpenWindow();
        if (size == 10000) {
            bench.Print("tables_open_10k_ms", open);
            bench.Print("tables_list_read_10k_ms", bench.ReadTableList());
            if (const auto client = bench.ClientListing())
                bench.Print("tables_list_client_10k_ms", *client);
        }
        selects[size] = bench.Select();
        for (const auto& [read, median] : selects[size])
            bench.Print(read == "select" ? "tables_select_" + k + "_ms"
                                         : "read_" + read + "_" + k + "_ms",
                        median);
    }
    bench.Print("tables_select_growth_ratio", selects[10000]["select"] / selects[1000]["select"]);
    if (server == TServer::PostgreSQL) {
        QElapsedTimer clock;
        clock.start();
        bench.GrowTo(100000);
        std::cerr << label << ": 100000 tables made in " << Since(clock) << " ms\n";
        bench.Print("tables_open_100k_first_ms", bench.OpenWindow());
        bench.Print("tables_open_100k_ms", bench.OpenWindow());
        bench.Print("tables_list_read_100k_ms", bench.ReadTableList());
        bench.Print("tables_list_client_100k_ms", *bench.ClientListing());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<TConnectParams> postgres = TestPostgreSQL();
    if (!postgres)
        return 1;
    QApplication app(argc, argv);
    QTemporaryDir settings;
    TSettingsStore::SetFolder(settings.path().toStdString());
    InstallDialectFactory();
    // One server, or all: bench_tables_catalog_size [postgresql|mariadb|firebird]
    const std::string only = argc > 1 ? argv[1] : "";
    int status = 0;
    const auto run = [&](TServer server, const std::string& label,
                         const std::function<std::optional<TConnectParams>()>& params) {
        if (!only.empty() && only != label)
            return;
        try {
            Run(server, label, *params());
        } catch (const std::exception& e) {
            std::cerr << label << ": " << e.what() << "\n";
            status = 1;
        }
        TDatabaseManager::ReleaseInstance();
    };
    run(TServer::PostgreSQL, "postgresql", [&] { return postgres; });
    run(TServer::MariaDB, "mariadb", MariaDB);
    run(TServer::Firebird, "firebird", NewFirebirdDatabase);
    TConfig::Instance()->Close();
    return status;
}
