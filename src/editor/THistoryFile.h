#pragma once

#include <vector>

#include "core/AnsiString.h"

// "history.txt" in the user's data folder: three lines per statement that was run, newest
// first: the time as a day number written with ".", the connection of the window that ran
// it, and the statement on one line (backslash, CR and LF written as \\, \r and \n, so any
// text, UTF-8 included, comes back as it was). Owner-only, rewritten whole and atomically.
class THistoryFile
{
  public:
    struct TEntry {
        double Time = 0;
        AnsiString Database;
        AnsiString Statement;
    };

    explicit THistoryFile(AnsiString path);
    // The user folder's history.txt.
    static AnsiString DefaultPath();

    // Puts the entry first and keeps the newest maxEntries. Raises Exception when the file
    // cannot be written.
    void Add(const TEntry& entry, int maxEntries) const;
    // Whole entries, newest first; a line that is no time stamp, or an incomplete last entry,
    // is left out. No file: none.
    std::vector<TEntry> Entries() const;
    // Removes the first entry equal to entry.
    void Remove(const TEntry& entry) const;

    // How an entry names the connection that ran it: user@server, and /database when set.
    static AnsiString ConnectionCaption(const AnsiString& user, const AnsiString& server,
                                        const AnsiString& database);
    static AnsiString OneLine(const AnsiString& statement);
    static AnsiString FromOneLine(const AnsiString& line);

  private:
    void Write(const std::vector<TEntry>& entries) const;

    AnsiString path_;
};
