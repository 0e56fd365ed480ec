#pragma once

#include <vector>

#include "core/AnsiString.h"

class QByteArray;

// "history.txt" in the user's data folder: three lines per statement that was run: the time
// as a day number written with ".", the connection of the window that ran it, and the
// statement on one line (backslash, CR and LF written as \\, \r and \n, so any text, UTF-8
// included, comes back as it was). Owner-only. Each run appends its entry, so its cost does
// not grow with the file; entries are kept in the order they were run, and read newest first.
// A reader skips what is damaged and picks up at the next whole entry.
class THistoryFile
{
  public:
    // A statement is kept up to this many bytes, with a mark saying it was cut.
    static constexpr std::size_t StoredStatementBytes = 64 * 1024;

    struct TEntry {
        double Time = 0;
        AnsiString Database;
        AnsiString Statement;
    };

    explicit THistoryFile(AnsiString path);
    // The user folder's history.txt.
    static AnsiString DefaultPath();

    // Appends the entry; once the file holds twice maxEntries, it is cut to the newest
    // maxEntries. Raises Exception naming the file and the reason when it cannot be written,
    // with the file as it was.
    void Add(const TEntry& entry, int maxEntries) const;
    // Whole entries, newest first; what is damaged is left out. No file: none.
    std::vector<TEntry> Entries() const;
    // Removes the first entry equal to entry.
    void Remove(const TEntry& entry) const;

    // How an entry names the connection that ran it: user@server, and /database when set.
    static AnsiString ConnectionCaption(const AnsiString& user, const AnsiString& server,
                                        const AnsiString& database);
    // The statement as an entry keeps it: past StoredStatementBytes it is cut, on a character
    // boundary, and ends with a line saying how long it was.
    static AnsiString StoredStatement(const AnsiString& statement);
    static AnsiString OneLine(const AnsiString& statement);
    static AnsiString FromOneLine(const AnsiString& line);

  private:
    class TLockedFile;
    static AnsiString EntryText(const TEntry& entry);
    // The entries of the file's bytes in file order, resynchronising after damage.
    static std::vector<TEntry> Parse(const QByteArray& bytes);
    void Rewrite(const std::vector<TEntry>& entries) const;

    AnsiString path_;
};
