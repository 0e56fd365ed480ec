#include <QFile>

#include "core/Exception.h"
#include "core/settings/AtomicFile.h"
#include "core/settings/TPreferences.h"
#include "core/text/DateTimeNumbers.h"
#include "editor/THistoryFile.h"

THistoryFile::THistoryFile(AnsiString path) : path_(std::move(path)) {}

AnsiString THistoryFile::DefaultPath()
{
    return TPreferences::Instance()->UserFolder + "history.txt";
}

AnsiString THistoryFile::ConnectionCaption(const AnsiString& user, const AnsiString& server,
                                           const AnsiString& database)
{
    return user + "@" + server + (database.empty() ? "" : "/" + database);
}

AnsiString THistoryFile::OneLine(const AnsiString& statement)
{
    AnsiString line;
    line.reserve(statement.size());
    for (const char c : statement) {
        if (c == '\\')
            line += "\\\\";
        else if (c == '\r')
            line += "\\r";
        else if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
    return line;
}

AnsiString THistoryFile::FromOneLine(const AnsiString& line)
{
    AnsiString text;
    text.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 == line.size()) {
            text += line[i];
            continue;
        }
        const char next = line[++i];
        text += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return text;
}

std::vector<THistoryFile::TEntry> THistoryFile::Entries() const
{
    QFile file(QString::fromStdString(path_));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    // The line end after the last line starts no line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    std::vector<TEntry> entries;
    for (qsizetype i = 0; i + 2 < lines.size(); i += 3) {
        const auto time = DateTimeNumbers::ParseNumber(QString::fromLatin1(lines[i]).trimmed());
        if (!time)
            continue;
        entries.push_back(
            {*time, lines[i + 1].trimmed().toStdString(), FromOneLine(lines[i + 2].toStdString())});
    }
    return entries;
}

void THistoryFile::Add(const TEntry& entry, int maxEntries) const
{
    std::vector<TEntry> entries = Entries();
    entries.insert(entries.begin(), entry);
    if (int(entries.size()) > maxEntries)
        entries.resize(std::size_t(std::max(maxEntries, 0)));
    Write(entries);
}

void THistoryFile::Remove(const TEntry& entry) const
{
    std::vector<TEntry> entries = Entries();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->Time == entry.Time && it->Statement == entry.Statement) {
            entries.erase(it);
            Write(entries);
            return;
        }
}

void THistoryFile::Write(const std::vector<TEntry>& entries) const
{
    QByteArray data;
    for (const TEntry& entry : entries) {
        data += DateTimeNumbers::FormatGeneral(entry.Time).toLatin1() + "\r\n";
        data += QByteArray::fromStdString(entry.Database) + "\r\n";
        data += QByteArray::fromStdString(OneLine(entry.Statement)) + "\r\n";
    }
    AtomicFile::Save(path_, data);
}
