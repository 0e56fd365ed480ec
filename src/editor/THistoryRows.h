#pragma once

#include <vector>

#include <QStringList>

#include "editor/THistoryFile.h"

// What the history viewer shows of the history file's entries.
class THistoryRows
{
  public:
    static constexpr const char* AllDatabases = "[All]";

    // "[All]", then each database once (letter case aside), newest first.
    static QStringList FilterItems(const std::vector<THistoryFile::TEntry>& entries);
    // At most count entries of the database (exactly, or any for "[All]"), newest first;
    // with ignoreIdentical only the newest of equal statements.
    static std::vector<THistoryFile::TEntry> Shown(const std::vector<THistoryFile::TEntry>& entries,
                                                   const QString& database, int count,
                                                   bool ignoreIdentical);
    // A statement as a tool tip: TABs as two blanks, at most 15 lines (then three of "..."),
    // lines longer than 100 characters cut to 97 and "...".
    static QString Hint(const QString& statement);
};
