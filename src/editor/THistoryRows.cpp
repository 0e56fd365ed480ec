/*
 * Turns history entries, in the order given (newest first when they come from Entries), into what
 * the viewer lists: the database filter choices, the rows shown under a filter and a count, and a
 * statement's tool tip.
 */
#include "editor/THistoryRows.h"

#include <algorithm>

QStringList THistoryRows::FilterItems(const std::vector<THistoryFile::TEntry>& entries)
{
    QStringList items{AllDatabases};
    for (const THistoryFile::TEntry& entry : entries) {
        const QString database = QString::fromStdString(entry.Database);
        // contains with CaseInsensitive keeps only the first spelling met, so "Sales" followed by
        // "SALES" lists "Sales" alone.
        if (!items.contains(database, Qt::CaseInsensitive))
            items << database;
    }
    return items;
}

std::vector<THistoryFile::TEntry>
THistoryRows::Shown(const std::vector<THistoryFile::TEntry>& entries, const QString& database,
                    int count, bool ignoreIdentical)
{
    std::vector<THistoryFile::TEntry> rows;
    for (const THistoryFile::TEntry& entry : entries) {
        // The count check runs before any filter, so a count of 0 or less gives no rows at all.
        if (int(rows.size()) >= count)
            break;
        // This match is case-sensitive, unlike the filter list: an entry filed under "SALES" is
        // not shown for "Sales".
        if (database != AllDatabases && QString::fromStdString(entry.Database) != database)
            continue;
        // Only rows already kept are searched, and they are newer, so the newest copy of a
        // statement is the one shown.
        const bool repeated =
            ignoreIdentical && std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
                return row.Statement == entry.Statement;
            });
        if (!repeated)
            rows.push_back(entry);
    }
    return rows;
}

QString THistoryRows::Hint(const QString& statement)
{
    if (statement.isEmpty())
        return {};
    QString text = statement;
    text.replace('\t', "  ");
    text.remove('\r');
    QStringList lines = text.split('\n');
    // Sixteen lines or more keep the first 15 and add three "..." lines, 18 in all; exactly 15
    // lines stay whole.
    if (lines.size() > 15) {
        lines = lines.mid(0, 15);
        lines << "..."
              << "..."
              << "...";
    }
    // A 120-character line becomes its first 97 characters and "...", 100 in all.
    for (QString& line : lines)
        if (line.size() > 100)
            line = line.left(97) + "...";
    return lines.join("\r\n");
}
