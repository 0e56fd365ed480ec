#include "support/TServerClient.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace
{

constexpr int WaitMs = 120000;
// Printed by the client itself between two statements, so nothing reaches the session.
constexpr const char* Parting = "--- qdb next statement ---";

QStringList Arguments(TServerClient::TKind kind, const TConnectParams& server)
{
    const QString host = QString::fromStdString(server.Server);
    const QString user = QString::fromStdString(server.User);
    const QString database = QString::fromStdString(server.Database);
    if (kind == TServerClient::TKind::Psql)
        return {"-X", "-q", "-A", "-t",    "-h", host, "-p", QString::number(server.Port),
                "-U", user, "-d", database};
    return {"--no-defaults",
            "--batch",
            "--skip-column-names",
            "--unbuffered",
            "--force",
            "--protocol=TCP",
            "-h",
            host,
            "-P",
            QString::number(server.Port),
            "-u",
            user,
            database};
}

// The mariadb client's batch output writes a backslash, tab, line feed and NUL of a value as
// escapes: read back, the line holds the values as they are.
AnsiString Unescaped(const AnsiString& line)
{
    AnsiString value;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] != '\\' || at + 1 == line.size()) {
            value += line[at];
            continue;
        }
        const char escaped = line[++at];
        value += escaped == 't' ? '\t' : escaped == 'n' ? '\n' : escaped == '0' ? '\0' : escaped;
    }
    return value;
}

} // namespace

std::vector<std::vector<AnsiString>> TServerClient::Run(TKind kind, const TConnectParams& server,
                                                        const std::vector<AnsiString>& statements,
                                                        AnsiString* errors)
{
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kind == TKind::Psql ? "PGPASSWORD" : "MYSQL_PWD",
                       QString::fromStdString(server.Password));
    client.setProcessEnvironment(environment);
    client.start(kind == TKind::Psql ? "psql" : "mariadb", Arguments(kind, server));
    if (!client.waitForStarted(WaitMs))
        throw std::runtime_error("the server's client does not start");
    const AnsiString echo = kind == TKind::Psql ? "\\echo " : "\\! echo ";
    AnsiString input;
    // A command of the client's own (psql's \set) ends at its line's end.
    for (const AnsiString& statement : statements)
        input += statement +
                 (statement.ends_with(";") || statement.starts_with("\\") ? "\n" : ";\n") + echo +
                 Parting + "\n";
    client.write(input.c_str(), qint64(input.size()));
    client.closeWriteChannel();
    if (!client.waitForFinished(WaitMs))
        throw std::runtime_error("the server's client does not end");
    if (errors)
        *errors = client.readAllStandardError().toStdString();
    std::vector<std::vector<AnsiString>> printed(1);
    for (const QString& line : QString::fromUtf8(client.readAllStandardOutput()).split('\n')) {
        if (line == Parting)
            printed.emplace_back();
        else
            printed.back().push_back(kind == TKind::MariaDb ? Unescaped(line.toStdString())
                                                            : line.toStdString());
    }
    printed.pop_back(); // the end of the last parting's line
    return printed;
}
