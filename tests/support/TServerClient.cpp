#include "support/TServerClient.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace
{

constexpr int WaitMs = 120000;
// Printed by the client itself between two statements, so nothing reaches the session.
constexpr const char* Parting = "--- qdb next statement ---";

// A line mariadb prints about a statement after it, asked with --show-warnings.
bool IsMariaDbWarning(const QString& line)
{
    return line.startsWith("Warning (Code ") || line.startsWith("Note (Code ") ||
           line.startsWith("Error (Code ");
}

// What psql printed on its error output, statement by statement, errors left out: an error's
// message and the lines after it (its position, detail, hint, context) up to the next notice.
std::vector<std::vector<AnsiString>> PsqlSaid(const QString& errorOutput)
{
    std::vector<std::vector<AnsiString>> said(1);
    bool inError = false;
    for (const QString& line : errorOutput.split('\n')) {
        if (line == Parting) {
            said.emplace_back();
            inError = false;
            continue;
        }
        if (line.contains(QRegularExpression("^(psql:[^ ]* )?ERROR:  ")))
            inError = true;
        else if (line.contains(QRegularExpression("^(psql:[^ ]* )?[A-Z]+:  ")))
            inError = false;
        if (!inError && !line.isEmpty())
            said.back().push_back(line.toStdString());
    }
    return said;
}

QStringList Arguments(TServerClient::TKind kind, const TConnectParams& server, bool said,
                      bool counts)
{
    const QString host = QString::fromStdString(server.Server);
    const QString user = QString::fromStdString(server.User);
    const QString database = QString::fromStdString(server.Database);
    if (kind == TServerClient::TKind::IsqlFb)
        return {"-q", "-ch", "UTF8", "-user", user, host};
    if (kind == TServerClient::TKind::Psql) {
        QStringList arguments = {
            "-X", "-A", "-t", "-h",    host, "-p", QString::number(server.Port),
            "-U", user, "-d", database};
        // Quiet, psql leaves its command tags out.
        if (!counts)
            arguments.insert(1, "-q");
        return arguments;
    }
    QStringList arguments = {"--no-defaults",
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
    // After --no-defaults, which comes first or not at all.
    if (said)
        arguments.insert(1, "--show-warnings");
    return arguments;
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

// isql's input: its terminator made "^" (an execute block holds ";"), rows listed one value a
// line, and after each statement a row of its own that parts it from the next.
AnsiString IsqlInput(const std::vector<AnsiString>& statements, bool counts)
{
    const AnsiString count = counts ? "SET COUNT ON^\n" : "";
    AnsiString input = "SET TERM ^ ;\nSET LIST ON^\n" + count;
    for (const AnsiString& statement : statements)
        input += statement + (statement.ends_with("^") ? "\n" : "^\n") +
                 "SET COUNT OFF^\nSELECT '" + Parting + "' AS QDB_PARTING FROM RDB$DATABASE^\n" +
                 count;
    return input;
}

// isql's list of values, "NAME   value" a line and rows parted by blank lines, as one line a row
// (values parted by "|"); its counts ("Records affected: 2") kept where asked for.
std::vector<std::vector<AnsiString>> IsqlPrinted(const QString& output, bool counts)
{
    std::vector<std::vector<AnsiString>> printed(1);
    AnsiString row;
    bool inRow = false;
    const auto endRow = [&] {
        if (inRow)
            printed.back().push_back(row);
        row.clear();
        inRow = false;
    };
    for (const QString& line : output.split('\n')) {
        if (line.trimmed().isEmpty()) {
            endRow();
        } else if (line.startsWith("QDB_PARTING ")) {
            endRow();
            printed.emplace_back();
        } else if (line.startsWith("Records affected: ")) {
            endRow();
            if (counts)
                printed.back().push_back(line.toStdString());
        } else {
            const int blank = int(line.indexOf(' '));
            const QString value = blank < 0 ? QString() : line.mid(blank).trimmed();
            row += (inRow ? "|" : "") + value.toStdString();
            inRow = true;
        }
    }
    endRow();
    printed.pop_back(); // after the last parting
    return printed;
}

std::vector<std::vector<AnsiString>> RunIsql(QProcess& client,
                                             const std::vector<AnsiString>& statements,
                                             AnsiString* errors, bool counts)
{
    const AnsiString input = IsqlInput(statements, counts);
    client.write(input.c_str(), qint64(input.size()));
    client.closeWriteChannel();
    if (!client.waitForFinished(WaitMs))
        throw std::runtime_error("the server's client does not end");
    if (errors)
        *errors = QString::fromUtf8(client.readAllStandardError()).toStdString();
    return IsqlPrinted(QString::fromUtf8(client.readAllStandardOutput()), counts);
}

const char* ProgramOf(TServerClient::TKind kind)
{
    switch (kind) {
    case TServerClient::TKind::Psql:
        return "psql";
    case TServerClient::TKind::MariaDb:
        return "mariadb";
    default:
        return "isql-fb";
    }
}

const char* PasswordVariableOf(TServerClient::TKind kind)
{
    switch (kind) {
    case TServerClient::TKind::Psql:
        return "PGPASSWORD";
    case TServerClient::TKind::MariaDb:
        return "MYSQL_PWD";
    default:
        return "ISC_PASSWORD";
    }
}

} // namespace

std::vector<std::vector<AnsiString>> TServerClient::Run(TKind kind, const TConnectParams& server,
                                                        const std::vector<AnsiString>& statements,
                                                        AnsiString* errors,
                                                        std::vector<std::vector<AnsiString>>* said,
                                                        bool counts)
{
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(PasswordVariableOf(kind), QString::fromStdString(server.Password));
    client.setProcessEnvironment(environment);
    client.start(ProgramOf(kind), Arguments(kind, server, said, counts));
    if (!client.waitForStarted(WaitMs))
        throw std::runtime_error("the server's client does not start");
    if (kind == TKind::IsqlFb)
        return RunIsql(client, statements, errors, counts);
    const AnsiString echo = kind == TKind::Psql ? "\\echo " : "\\! echo ";
    // The parting on the error output too, where psql prints what the server says.
    const AnsiString warn = kind == TKind::Psql ? "\\warn " : "\\! echo >&2 ";
    AnsiString input;
    // A command of the client's own (psql's \set) ends at its line's end.
    for (const AnsiString& statement : statements)
        input += statement +
                 (statement.ends_with(";") || statement.starts_with("\\") ? "\n" : ";\n") + echo +
                 Parting + "\n" + warn + Parting + "\n";
    client.write(input.c_str(), qint64(input.size()));
    client.closeWriteChannel();
    if (!client.waitForFinished(WaitMs))
        throw std::runtime_error("the server's client does not end");
    const QString errorOutput = QString::fromUtf8(client.readAllStandardError());
    if (errors)
        *errors = QString(errorOutput).remove(QString(Parting) + "\n").toStdString();
    if (said && kind == TKind::Psql)
        *said = PsqlSaid(errorOutput);
    std::vector<std::vector<AnsiString>> printed(1);
    // mariadb prints a statement's warnings after its rows but flushes them only with the next
    // statement's output, after the parting that the shell printed meanwhile.
    if (said && kind == TKind::MariaDb)
        said->clear();
    for (const QString& line : QString::fromUtf8(client.readAllStandardOutput()).split('\n')) {
        if (line == Parting) {
            printed.emplace_back();
            if (said && kind == TKind::MariaDb)
                said->emplace_back();
        } else if (said && kind == TKind::MariaDb && IsMariaDbWarning(line)) {
            if (!said->empty())
                said->back().push_back(line.toStdString());
        } else {
            printed.back().push_back(kind == TKind::MariaDb ? Unescaped(line.toStdString())
                                                            : line.toStdString());
        }
    }
    printed.pop_back(); // the end of the last parting's line
    return printed;
}
