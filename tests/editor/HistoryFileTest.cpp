/*
 * Checks the SQL history file and the helpers around it. Entries are written as three CRLF-ended
 * lines: a day-number time, the connection caption, and the statement folded onto one line. They
 * are appended in place, read back newest first, and cut to the maximum once they reach twice it.
 * Each test works on history.txt under a data folder in its own temporary directory, and the
 * helpers write damaged bytes in place, read the raw bytes and compare inodes to tell an append
 * from a rewrite. Later tests cover hand edits, killed writers, huge statements, two processes
 * appending at once, full disks, captions and the viewer's row filtering and hints.
 */
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "core/text/TextRoutines.h"
#include "editor/THistoryFile.h"
#include "editor/THistoryRows.h"
#include "support/TSmallDisk.h"

namespace
{

class HistoryFileTest : public ::testing::Test
{
  protected:
    // The fixture never makes the data folder: tests that write raw bytes create it first, and the
    // others expect the first Add to create it.
    AnsiString Path() const { return folder.path().toStdString() + "/data/history.txt"; }
    // What a hand edit leaves, written in place.
    void WriteBytes(const QByteArray& bytes) const
    {
        // ReadWrite plus resize(0) truncates the same file rather than replacing it, so the inode
        // stays and the later inode checks still compare the same file.
        QFile file(QString::fromStdString(Path()));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.resize(0);
        file.write(bytes);
    }
    static ino_t InodeOf(const AnsiString& path)
    {
        struct stat info {
        };
        // 0 stands for a file that cannot be stat'ed, so two missing files would compare equal.
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }
    // Gives "(no error)" when nothing is thrown, so an expected failure that never came shows up
    // in the string comparison.
    static AnsiString MessageOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "(no error)";
    }
    QByteArray Bytes() const
    {
        QFile file(QString::fromStdString(Path()));
        // An empty array when the file cannot be opened, the same as for a file with no bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Removed with everything in it when the fixture ends, so each test starts with no history
    // file.
    QTemporaryDir folder;
};

using Entry = THistoryFile::TEntry;

} // namespace

TEST_F(HistoryFileTest, AppendsOnlyAndCutsToTheMaximumOnceItHoldsTwiceAsMany)
{
    const THistoryFile file(Path());
    EXPECT_TRUE(file.Entries().empty()) << "no file: no entries";
    // Under a German default locale a number would take a decimal comma; the expected bytes keep a
    // point. The C locale is restored before the comparison.
    QLocale::setDefault(QLocale(QLocale::German));
    file.Add({39862.604166666664, "u@srv/db", "select 1"}, 2);
    const QByteArray first = Bytes();
    const ino_t inode = InodeOf(Path());
    file.Add({39863.5, "u@srv/db", "select 2"}, 2);
    // The CRLF inside this statement is stored as the two-character escapes \r and \n, so the
    // entry stays three lines.
    file.Add({39864.25, "v@other", "select\r\n  3"}, 2);
    QLocale::setDefault(QLocale::c());
    // 39862.604166666664 is written with 15 significant digits as 39862.6041666667, and 39864.25
    // keeps no trailing zeros.
    EXPECT_EQ(Bytes(), "39862.6041666667\r\nu@srv/db\r\nselect 1\r\n"
                       "39863.5\r\nu@srv/db\r\nselect 2\r\n"
                       "39864.25\r\nv@other\r\nselect\\r\\n  3\r\n");
    EXPECT_TRUE(Bytes().startsWith(first)) << "each run only appends";
    EXPECT_EQ(InodeOf(Path()), inode) << "the file was not written anew";
    std::vector<Entry> entries = file.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Statement, "select\r\n  3") << "newest first";
    EXPECT_EQ(entries[0].Database, "v@other");
    EXPECT_EQ(entries[2].Statement, "select 1");

    // With a maximum of 2, this fourth entry makes 4, twice the maximum, so the file is cut to the
    // newest 2. The three entries before stayed because 3 is below 4.
    file.Add({39865, "v@other", "select 4"}, 2);
    entries = file.Entries();
    ASSERT_EQ(entries.size(), 2u) << "twice the maximum: cut to the newest";
    EXPECT_EQ(entries[0].Statement, "select 4");
    EXPECT_EQ(entries[1].Statement, "select\r\n  3");
    struct stat info {
    };
    ASSERT_EQ(::stat(Path().c_str(), &info), 0);
    // Only the owner may read and write the history.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Removes the newest entry as read back, leaving the older one.
    file.Remove(entries[0]);
    ASSERT_EQ(file.Entries().size(), 1u);
    EXPECT_EQ(file.Entries()[0].Statement, "select\r\n  3");
}

TEST_F(HistoryFileTest, ALineRemovedByHandCostsOnlyItsEntryAndTheNextRunAppends)
{
    const THistoryFile file(Path());
    for (int i = 1; i <= 5; ++i)
        file.Add({40000.0 + i, "qdb@127.0.0.1/qdbtest", "select " + std::to_string(i)}, 100);
    // Three hand edits: the caption line of entry 2, the statement line of entry 3, and the time
    // line of entry 4.
    for (const char* removed :
         {"\r\nqdb@127.0.0.1/qdbtest\r\nselect 2", "\r\nselect 3", "40004\r\n"}) {
        SCOPED_TRACE(removed);
        const QByteArray whole = Bytes();
        const qsizetype at = whole.indexOf(removed);
        ASSERT_GE(at, 0);
        // One line less: the one after the removed text's first line end.
        QByteArray damaged = whole;
        // A text starting with CRLF names the line after those two bytes, while "40004\r\n" starts
        // its own line.
        const qsizetype lineStart = QByteArray(removed).startsWith("\r\n") ? at + 2 : at;
        // Cuts from the line start through its LF, for example the whole "select 3\r\n".
        damaged.remove(lineStart, damaged.indexOf('\n', lineStart) + 1 - lineStart);
        WriteBytes(damaged);
        const ino_t inode = InodeOf(Path());

        std::vector<AnsiString> statements;
        for (const Entry& entry : file.Entries())
            statements.push_back(entry.Statement);
        // Five entries less the damaged one: the reader finds the next whole entry again instead
        // of reading shifted lines as fields.
        EXPECT_EQ(statements.size(), 4u);
        for (const AnsiString& statement : statements)
            EXPECT_EQ(statement.substr(0, 7), "select ") << "no garbled entry";

        file.Add({40010, "qdb@127.0.0.1/qdbtest", "select 10"}, 100);
        // The append goes after the damaged bytes and does not rewrite them, and the new entry
        // still reads whole.
        EXPECT_TRUE(Bytes().startsWith(damaged)) << "the damaged file is kept, not rewritten";
        EXPECT_EQ(InodeOf(Path()), inode);
        EXPECT_EQ(file.Entries().front().Statement, "select 10");
        EXPECT_EQ(file.Entries().size(), 5u);
        // Restores the five undamaged entries before the next case, which also drops "select 10".
        WriteBytes(whole);
    }
}

TEST_F(HistoryFileTest, AnEntryCutShortByAKilledProgramDoesNotSpoilTheNext)
{
    const THistoryFile file(Path());
    file.Add({40000.5, "a@x", "select 1"}, 100);
    // A statement with no line end, as a writer stopped halfway leaves it.
    WriteBytes(Bytes() + "40001.5\r\na@x\r\nselect 'half");
    file.Add({40002.5, "a@x", "select 3"}, 100);
    const std::vector<Entry> entries = file.Entries();
    // Three entries: the next Add starts its entry on a fresh line, so the cut one stays its own
    // entry.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Statement, "select 3");
    EXPECT_EQ(entries[1].Statement, "select 'half");
}

TEST_F(HistoryFileTest, AHugeStatementIsKeptAsOneCutEntry)
{
    const THistoryFile file(Path());
    // 50 MB of a script whose characters take two bytes each, so the cut falls inside one.
    AnsiString script = "insert into t values ('é');\n";
    // Doubling stops at no less than 50u << 20 = 52,428,800 bytes.
    while (script.size() < (50u << 20))
        script += script;
    file.Add({40000.5, "a@x", script}, 100);
    file.Add({40001.5, "a@x", "select 1"}, 100);
    // Under 70 KiB on disk, though the script was over 50 MiB.
    EXPECT_LT(Bytes().size(), 70 * 1024);
    const std::vector<Entry> entries = file.Entries();
    ASSERT_EQ(entries.size(), 2u);
    const AnsiString& kept = entries[1].Statement;
    const AnsiString mark =
        "\n-- (cut here: the statement had " + std::to_string(script.size()) + " bytes)";
    ASSERT_GT(kept.size(), mark.size());
    EXPECT_EQ(kept.substr(kept.size() - mark.size()), mark);
    const AnsiString head = kept.substr(0, kept.size() - mark.size());
    EXPECT_LE(head.size(), THistoryFile::StoredStatementBytes);
    // At most three bytes short of the limit, since backing up to the start of a UTF-8 character
    // drops fewer than four bytes.
    EXPECT_GT(head.size(), THistoryFile::StoredStatementBytes - 4);
    EXPECT_EQ(script.compare(0, head.size(), head), 0) << "the script's beginning";
    // A cut inside the two-byte é would not come back unchanged from a UTF-8 round trip.
    EXPECT_TRUE(QString::fromUtf8(head.data(), qsizetype(head.size())).toUtf8().toStdString() ==
                head)
        << "cut on a character boundary";
}

TEST_F(HistoryFileTest, TwoProgramsAppendingAtOnceLoseNoEntry)
{
    const THistoryFile file(Path());
    file.Add({40000, "a@x", "first"}, 1000);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Each process tags its statements, so the parent can find both sets.
    const AnsiString who = child == 0 ? "child " : "parent ";
    for (int i = 0; i < 200; ++i)
        file.Add({40001.0 + i / 1000.0, "a@x", who + std::to_string(i)}, 1000);
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    std::set<AnsiString> statements;
    for (const Entry& entry : file.Entries())
        statements.insert(entry.Statement);
    // 1 + 200 + 200 distinct statements: no append overwrote or split another. 401 entries stay
    // below 2000, twice the maximum, so no cut happens.
    EXPECT_EQ(statements.size(), 401u);
    EXPECT_EQ(statements.count("child 199"), 1u);
    EXPECT_EQ(statements.count("parent 199"), 1u);
}

TEST_F(HistoryFileTest, AFullDiskFailsTheRunsEntryByTheFileAndKeepsTheFile)
{
    // /dev/full takes no byte: a link to it stands for a disk that is full.
    QDir().mkpath(folder.path() + "/data");
    // Writing through this link fails for lack of space.
    ASSERT_EQ(::symlink("/dev/full", Path().c_str()), 0);
    EXPECT_EQ(MessageOf([&] {
                  // A temporary object: the failing Add throws, and the message holds the path and
                  // the system's error text.
                  THistoryFile(Path()).Add({40000, "a@x", "select 1"}, 100);
              }),
              "Cannot save \"" + Path() +
                  "\": No space left on device. The file on disk was left as it was.");
}

TEST_F(HistoryFileTest, AFullSmallDiskKeepsTheHistoryByteForByte)
{
    TSmallDisk disk(64);
    QDB_NEED_SMALL_DISK(disk);
    const AnsiString path = disk.Path().toStdString() + "/history.txt";
    const THistoryFile file(path);
    file.Add({40000, "a@x", "select 1"}, 100);
    const AnsiString before = LoadFileText(path);
    disk.Fill(2048); // room for the start of the next entry only
    EXPECT_EQ(MessageOf([&] {
                  file.Add({40001, "a@x", AnsiString(20000, 'x')}, 100);
              }),
              "Cannot save \"" + path +
                  "\": No space left on device. The file on disk was left as it was.");
    // The failed Add left no part of its entry in the file.
    EXPECT_EQ(LoadFileText(path), before);
    disk.Free();
    // Once space is free again, appending works and the failed entry is absent: two entries.
    file.Add({40002, "a@x", "select 2"}, 100);
    EXPECT_EQ(file.Entries().size(), 2u);
}

TEST_F(HistoryFileTest, StatementsComeBackByteForByte)
{
    // Bare CR, bare LF, a literal backslash before n, a trailing backslash, non-ASCII text and a
    // trailing line end must all survive the round trip.
    const char* const statements[] = {
        "select 1",    "a\r\nb",      "a\rb\nc",          "x = '\\n' or y = '\\\\'",
        "select 'Ф¤'", "trailing \\", "multi\n\nlines\n",
    };
    for (const char* statement : statements) {
        const AnsiString line = THistoryFile::OneLine(statement);
        EXPECT_EQ(line.find_first_of("\r\n"), AnsiString::npos) << statement;
        EXPECT_EQ(THistoryFile::FromOneLine(line), statement);
    }
}

TEST_F(HistoryFileTest, DamagedFilesGiveTheirWholeEntries)
{
    QDir().mkpath(folder.path() + "/data");
    QFile raw(QString::fromStdString(Path()));
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    // One whole entry, then an entry whose time line is no number, then an entry with no statement
    // line.
    raw.write("40000.5\r\ndb\r\nselect 1\r\nnot a time\r\ndb\r\nselect 2\r\n40001\r\ndb\r\n");
    raw.close();
    const std::vector<Entry> entries = THistoryFile(Path()).Entries();
    // Only the first entry is whole, so it alone is read.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Statement, "select 1");
}

TEST(HistoryCaptionTest, NamesUserServerAndDatabase)
{
    EXPECT_EQ(THistoryFile::ConnectionCaption("u", "srv", "db"), "u@srv/db");
    // With no database, the slash is left out.
    EXPECT_EQ(THistoryFile::ConnectionCaption("SYSDBA", "/data/x.fdb", ""), "SYSDBA@/data/x.fdb");
}

TEST(HistoryRowsTest, FilterCountRepeatsAndHints)
{
    // Times 5 to 1, so the list is already newest first.
    const std::vector<Entry> entries = {
        {5, "a@x", "s1"}, {4, "A@X", "s2"}, {3, "b@y", "s1"}, {2, "a@x", "s1"}, {1, "a@x", "s3"}};
    EXPECT_EQ(THistoryRows::FilterItems(entries), QStringList({"[All]", "a@x", "b@y"}));
    struct Case {
        const char* database;
        int count;
        bool ignore;
        std::vector<AnsiString> statements;
    };
    // Ignore hides later repeats of a statement, and count caps the rows. [All] with 3 and repeats
    // kept gives the first three entries s1, s2, s1; with repeats hidden it goes on to s3.
    const Case cases[] = {
        {"[All]", 3, true, {"s1", "s2", "s3"}},
        {"[All]", 3, false, {"s1", "s2", "s1"}},
        {"a@x", 10, true, {"s1", "s3"}},
        {"a@x", 10, false, {"s1", "s1", "s3"}},
        {"b@y", 1, true, {"s1"}},
    };
    for (const Case& c : cases) {
        std::vector<AnsiString> shown;
        for (const Entry& entry : THistoryRows::Shown(entries, c.database, c.count, c.ignore))
            shown.push_back(entry.Statement);
        EXPECT_EQ(shown, c.statements) << c.database << " " << c.count << " " << c.ignore;
    }
    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty << QString("line %1").arg(i);
    const QStringList hint = THistoryRows::Hint(twenty.join('\n')).split("\r\n");
    ASSERT_EQ(hint.size(), 18);
    EXPECT_EQ(hint[14], "line 14");
    EXPECT_EQ(hint[17], "...");
    const QString wide = THistoryRows::Hint(QString(150, 'x') + "\n\tb");
    // 150 characters become 97 plus "...", 100 in all, and the tab becomes two spaces.
    EXPECT_EQ(wide, QString(97, 'x') + "...\r\n  b");
    EXPECT_EQ(THistoryRows::Hint(""), "");
}
