// A script of 100,000 single-row INSERTs run from the SQL editor (the whole text selected,
// Execute, OK to the count of statements and to the rows changed) on the test PostgreSQL and
// MariaDB, in statements per second, beside its peer: the same statements sent one by one in
// one transaction through the client layer alone, with no window; and the server's own client
// running the same script file in one transaction (psql -1 -f, the mariadb client reading it
// between START TRANSACTION and COMMIT), whose process start and connect count on its side.
// Medians of three rounds, the three runs of each round one after the other.
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "BenchClock.h"
#include "BenchServer.h"
#include "PeerClients.h"
#include "childwin/IUserPrompt.h"
#include "childwin/TStatusBar.h"
#include "childwin/TSynEdit.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/settings/TConfig.h"
#include "core/settings/TPreferences.h"
#include "core/settings/TSettingsStore.h"
#include "core/ui/ErrorBox.h"
#include "dialects/DialectFactory.h"
#include "editor/T_ChildSQL.h"

namespace
{

constexpr int Statements = 100000;
constexpr int Rounds = 3;

// Says OK to every question, as the user running the script does.
class TAgreeingPrompt : public IUserPrompt
{
  public:
    bool Confirm(const AnsiString&, const AnsiString&, TButtons) override { return true; }
    TChoice Choose(const AnsiString&, const AnsiString&) override { return TChoice::Yes; }
    // A question about the tab's file (none comes up here) leaves things as they are.
    int ChooseAction(const AnsiString&, const AnsiString&,
                     const std::vector<AnsiString>& buttons) override
    {
        return int(buttons.size()) - 1;
    }
    AnsiString ChooseOpenFile() override { return {}; }
    AnsiString ChooseSaveFile(const AnsiString&) override { return {}; }
    bool AskName(AnsiString&, const AnsiString&, const AnsiString&) override { return false; }
};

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

AnsiString Insert(int i)
{
    return "INSERT INTO bench_script (id, name, amount) VALUES (" + std::to_string(i) + ", 'row " +
           std::to_string(i) + "', " + std::to_string(i % 1000) + ".25);";
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TManagedConnection* Connect(TClientKind client, ConnectionType ctype, ServerType stype,
                            const TConnectParams& params)
{
    TDatabaseManager* manager = TDatabaseManager::Instance();
    TCustomConnection* component =
        manager->Own(std::make_unique<TCustomConnection>(client, params));
    component->Open();
    manager->AddConnection(component,
                           Attributes(ctype, stype, params.Server, params.User, params.Database));
    return manager->GetCurrent();
}

void FreshTable(TManagedConnection* connection)
{
    NewQuery(connection, false)->ExecSQL("DROP TABLE IF EXISTS bench_script");
    NewQuery(connection, false)
        ->ExecSQL("CREATE TABLE bench_script (id INTEGER PRIMARY KEY, name VARCHAR(40), "
                  "amount NUMERIC(12,2))");
    if (connection->GetConnection()->InTransaction())
        connection->GetConnection()->Commit();
}

int CountRows(TManagedConnection* connection)
{
    const auto query = NewQuery(connection, false);
    query->Open("SELECT COUNT(*) FROM bench_script");
    return std::stoi(query->GetFields()->Fields(0).AsString());
}

// Statements per second through the client layer alone, in one transaction.
double ClientRate(TManagedConnection* connection)
{
    FreshTable(connection);
    IBaseConnection& session = *connection->GetConnection();
    const auto query = NewQuery(connection, false);
    const auto start = std::chrono::steady_clock::now();
    session.StartTransaction();
    for (int i = 0; i < Statements; ++i)
        query->ExecSQL(Insert(i));
    session.Commit();
    return Statements / Seconds(start);
}

// Statements per second run from the editor; negative when rows went missing or it failed.
double EditorRate(TManagedConnection* connection, const QString& script)
{
    FreshTable(connection);
    TStatusBar statusBar;
    TStatusBar* statusBarField = &statusBar;
    auto prompt = std::make_shared<TAgreeingPrompt>();
    T_ChildSQL* window = T_ChildWin::Create<T_ChildSQL>(nullptr, &statusBarField, prompt);
    window->resize(900, 600);
    window->show();
    QApplication::processEvents();
    window->Editor->setText(script);
    window->Editor->selectAll();
    bool failed = false;
    const auto previous = ErrorBox::SetHandler([&](const AnsiString& message, const AnsiString&) {
        std::fprintf(stderr, "error: %s\n", message.c_str());
        failed = true;
    });
    const auto start = std::chrono::steady_clock::now();
    window->findChild<QAction*>("actExecute")->trigger();
    const double seconds = Seconds(start);
    ErrorBox::SetHandler(previous);
    window->close();
    QApplication::processEvents();
    if (failed || CountRows(connection) != Statements)
        return -1;
    return Statements / seconds;
}

// The server's own client running the script: its program, arguments and environment, and
// what it reads on its standard input.
struct TPeerRun {
    QString Program;
    QStringList Arguments;
    QProcessEnvironment Environment;
    QString Input;
};

TPeerRun PsqlRun(const TConnectParams& server, const QString& scriptFile)
{
    return {"psql",
            PsqlLogin(server) << "-v"
                              << "ON_ERROR_STOP=1"
                              << "-1"
                              << "-f" << scriptFile,
            PeerEnvironment("PGPASSWORD", server), "/dev/null"};
}

TPeerRun MariaDbRun(const TConnectParams& server, const QString& transactionFile)
{
    return {"mariadb",
            QStringList{"--no-defaults", "-B", "--protocol=TCP"}
                << MariaDbLogin(server) << QString::fromStdString(server.Database),
            PeerEnvironment("MYSQL_PWD", server), transactionFile};
}

// Statements per second of the peer client; negative when it failed or rows went missing.
double PeerRate(TManagedConnection* connection, const TPeerRun& peer)
{
    FreshTable(connection);
    QProcess process;
    process.setProcessEnvironment(peer.Environment);
    process.setStandardInputFile(peer.Input);
    const auto start = std::chrono::steady_clock::now();
    process.start(peer.Program, peer.Arguments);
    const bool finished = process.waitForFinished(-1);
    const double seconds = Seconds(start);
    if (!finished || process.exitCode() != 0) {
        std::fprintf(stderr, "%s: %s\n", peer.Program.toUtf8().constData(),
                     process.readAllStandardError().constData());
        return -1;
    }
    if (CountRows(connection) != Statements)
        return -1;
    return Statements / seconds;
}

void WriteFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        throw std::runtime_error("cannot write " + path.toStdString());
}

void Run(const char* label, TClientKind client, ConnectionType ctype, ServerType stype,
         const TConnectParams& params, const QString& script, const TPeerRun& peer,
         const char* ratioName)
{
    TManagedConnection* connection = Connect(client, ctype, stype, params);
    // Rounds interleaved, so that what the server does once (its first log files, say) and a
    // change of the machine's load fall on each alike.
    std::vector<double> editor, layer, peers;
    for (int round = 0; round < Rounds; ++round) {
        editor.push_back(EditorRate(connection, script));
        layer.push_back(ClientRate(connection));
        peers.push_back(PeerRate(connection, peer));
    }
    const double ours = Median(editor);
    const double theirs = Median(peers);
    std::printf("script_statements_per_s_%s: %.0f\n", label, ours);
    std::printf("client_statements_per_s_%s: %.0f\n", label, Median(layer));
    std::printf("%s_statements_per_s_%s: %.0f\n", peer.Program.toUtf8().constData(), label, theirs);
    std::printf("%s: %.2f\n", ratioName, ours / theirs);
    NewQuery(connection, false)->ExecSQL("DROP TABLE bench_script");
    if (connection->GetConnection()->InTransaction())
        connection->GetConnection()->Commit();
    TDatabaseManager::ReleaseInstance();
}

} // namespace

int main(int argc, char* argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::optional<TConnectParams> postgres = TestPostgreSQL();
    const std::optional<TConnectParams> mariadb = MariaDB();
    if (!postgres || !mariadb)
        return 1;
    QApplication application(argc, argv);
    QTemporaryDir folder;
    TSettingsStore::SetFolder(folder.path().toStdString() + "/config");
    TPreferences::Instance()->UserFolder = folder.path().toStdString() + "/user/";
    InstallDialectFactory();
    QString script;
    for (int i = 0; i < Statements; ++i)
        script += QString::fromStdString(Insert(i)) + "\n";
    const QString scriptFile = folder.filePath("script.sql");
    const QString transactionFile = folder.filePath("transaction.sql");
    WriteFile(scriptFile, script);
    WriteFile(transactionFile, "START TRANSACTION;\n" + script + "COMMIT;\n");
    Run("postgresql", TClientKind::PostgreSQL, ctype::PostgreSQL, stype::PostgreSQL, *postgres,
        script, PsqlRun(*postgres, scriptFile), "script_pg_vs_psql_ratio");
    Run("mariadb", TClientKind::MySQL, ctype::MySQL, stype::MySQL, *mariadb, script,
        MariaDbRun(*mariadb, transactionFile), "script_my_vs_client_ratio");
    TConfig::Instance()->Close();
    return 0;
}
