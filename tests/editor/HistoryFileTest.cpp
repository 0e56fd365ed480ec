#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "editor/THistoryFile.h"
#include "editor/THistoryRows.h"

namespace
{

class HistoryFileTest : public ::testing::Test
{
  protected:
    AnsiString Path() const { return folder.path().toStdString() + "/data/history.txt"; }
    QByteArray Bytes() const
    {
        QFile file(QString::fromStdString(Path()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
};

using Entry = THistoryFile::TEntry;

} // namespace

TEST_F(HistoryFileTest, NewestFirstCutToTheMaximumOwnerOnly)
{
    const THistoryFile file(Path());
    EXPECT_TRUE(file.Entries().empty()) << "no file: no entries";
    QLocale::setDefault(QLocale(QLocale::German));
    file.Add({39862.604166666664, "u@srv/db", "select 1"}, 2);
    file.Add({39863.5, "u@srv/db", "select 2"}, 2);
    file.Add({39864.25, "v@other", "select\r\n  3"}, 2);
    QLocale::setDefault(QLocale::c());
    const std::vector<Entry> entries = file.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Statement, "select\r\n  3");
    EXPECT_EQ(entries[0].Database, "v@other");
    EXPECT_EQ(entries[1].Statement, "select 2");
    EXPECT_EQ(Bytes(),
              "39864.25\r\nv@other\r\nselect\\r\\n  3\r\n39863.5\r\nu@srv/db\r\nselect 2\r\n");
    struct stat info {
    };
    ASSERT_EQ(::stat(Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    file.Remove(entries[0]);
    ASSERT_EQ(file.Entries().size(), 1u);
    EXPECT_EQ(file.Entries()[0].Statement, "select 2");
}

TEST_F(HistoryFileTest, StatementsComeBackByteForByte)
{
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
    raw.write("40000.5\r\ndb\r\nselect 1\r\nnot a time\r\ndb\r\nselect 2\r\n40001\r\ndb\r\n");
    raw.close();
    const std::vector<Entry> entries = THistoryFile(Path()).Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Statement, "select 1");
}

TEST(HistoryCaptionTest, NamesUserServerAndDatabase)
{
    EXPECT_EQ(THistoryFile::ConnectionCaption("u", "srv", "db"), "u@srv/db");
    EXPECT_EQ(THistoryFile::ConnectionCaption("SYSDBA", "/data/x.fdb", ""), "SYSDBA@/data/x.fdb");
}

TEST(HistoryRowsTest, FilterCountRepeatsAndHints)
{
    const std::vector<Entry> entries = {
        {5, "a@x", "s1"}, {4, "A@X", "s2"}, {3, "b@y", "s1"}, {2, "a@x", "s1"}, {1, "a@x", "s3"}};
    EXPECT_EQ(THistoryRows::FilterItems(entries), QStringList({"[All]", "a@x", "b@y"}));
    struct Case {
        const char* database;
        int count;
        bool ignore;
        std::vector<AnsiString> statements;
    };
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
    EXPECT_EQ(wide, QString(97, 'x') + "...\r\n  b");
    EXPECT_EQ(THistoryRows::Hint(""), "");
}
