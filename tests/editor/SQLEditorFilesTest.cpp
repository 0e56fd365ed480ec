// The SQL editor's tab files as the user's own: opened and closed byte for byte in their own
// encoding, written only when changed and then whole or not at all, kept from a second running
// program on the same data folder.
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QStringEncoder>

#include "SQLEditorWindowFixture.h"
#include "core/settings/TCommandLine.h"
#include "core/text/TextRoutines.h"
#include "editor/TTabFile.h"
#include "support/ChildRoles.h"
#include "support/FileBytes.h"
#include "support/TSmallDisk.h"

namespace
{

QByteArray ReadBytes(const QString& path)
{
    return FileBytes::Read(path);
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    FileBytes::Write(path, bytes);
}

// What tells a file written again from one left alone.
struct TStamp {
    ino_t Inode = 0;
    long long ModifiedNs = 0;
    bool operator==(const TStamp&) const = default;
};

TStamp StampOf(const QString& path)
{
    struct stat status {
    };
    if (::stat(path.toLocal8Bit().constData(), &status) != 0)
        return {};
    return {status.st_ino, status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec};
}

QByteArray Encoded(QStringConverter::Encoding encoding, const QString& text)
{
    QStringEncoder encoder(encoding);
    return encoder(text);
}

// Keys as a keyboard gives them, any character included.
void TypeKeys(QWidget* editor, const QString& text)
{
    for (const QChar c : text) {
        const int key = c.isLetterOrNumber() && c.unicode() < 128 ? int(c.toUpper().unicode())
                        : c == ' '                                ? int(Qt::Key_Space)
                                                                  : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &release);
    }
}

class SQLEditorFilesTest : public SQLEditorWindowFixture
{
  protected:
    void SelectTabOf(const QString& path)
    {
        for (int index = 0; index < window->TabCount(); ++index)
            if (window->TabFile(index).Path == path.toStdString())
                window->SelectTab(index);
        ASSERT_EQ(window->TabFile(window->CurrentTab()).Path, path.toStdString());
        window->Editor->setFocus();
    }

    // A new line at the end of the text, typed.
    void TypeLineAtTheEnd(const QString& text)
    {
        QTest::keyClick(window->Editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(window->Editor, Qt::Key_Return);
        TypeKeys(window->Editor, text);
    }

    void PressSave() { QTest::keyClick(window->Editor, Qt::Key_S, Qt::ControlModifier); }

    // A second program on the same folders holding the file, its text changed.
    std::unique_ptr<QProcess> StartHolder(const QString& file)
    {
        auto holder = ChildRoles::Start(
            "editor-window",
            {"QDB_CHILD_CONFIG=" + folder.path() + "/config",
             "QDB_CHILD_DATA=" + QString::fromStdString(TPreferences::Instance()->UserFolder),
             "QDB_CHILD_OPEN=" + file, "QDB_CHILD_TEXT=select 'first program'"});
        EXPECT_EQ(ChildRoles::ReadLine(*holder), "holding " + file);
        return holder;
    }
    static void Quit(QProcess& holder)
    {
        holder.write("quit\n");
        ASSERT_TRUE(holder.waitForFinished(-1));
        EXPECT_EQ(holder.exitCode(), 0);
    }
    // Opening the file another program holds is refused, with the one error box of the case.
    void ExpectHeldElsewhere(const QString& path)
    {
        const int tabs = window->TabCount();
        OpenFile(path);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "The file \"" + path.toStdString() +
                                 "\" is open in another running Quendralith.");
        EXPECT_EQ(window->TabCount(), tabs);
    }
    // Two names of one file free now make one tab in this program.
    void ExpectOneTab(const QString& name, const QString& other)
    {
        errors.clear();
        OpenFile(name);
        ASSERT_EQ(window->TabCount(), 2);
        OpenFile(other);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "There is a file with the given name already opened.\nPlease type "
                             "a different one.");
        EXPECT_EQ(window->TabCount(), 2);
    }
};

} // namespace

TEST_F(SQLEditorFilesTest, FilesKeepTheirEncodingByteOrderMarkAndLineEnds)
{
    // Counted by the compiler: the NULs inside would end a length found by strlen.
    static constexpr char Row[] = "select 1;\n\0\0\x01\0row\n";
    QByteArray nulls = "-- rows as a tool dumped them\n";
    while (nulls.size() < 10265)
        nulls += QByteArray(Row, sizeof Row - 1);
    const struct {
        const char* File;
        QByteArray Bytes;
        QStringConverter::Encoding Encoding;
        QByteArray Mark;
        QByteArray LineEnd;
    } cases[] = {
        {"latin1.sql", "select 'caf\xE9' from dual;\n", QStringConverter::Latin1, "", "\n"},
        {"utf8.sql", "select 'caf\xC3\xA9 \xE2\x82\xAC';\n", QStringConverter::Utf8, "", "\n"},
        {"utf8bom.sql", "\xEF\xBB\xBFselect '\xC3\xBC';\r\n", QStringConverter::Utf8,
         "\xEF\xBB\xBF", "\r\n"},
        {"utf16le.sql",
         "\xFF\xFE" +
             Encoded(QStringConverter::Utf16LE, QString::fromUtf8("select '\u0416';\r\nselect 2;")),
         QStringConverter::Utf16LE, "\xFF\xFE", "\r\n"},
        {"utf16be.sql",
         "\xFE\xFF" + Encoded(QStringConverter::Utf16BE, QString::fromUtf8("select '\u0416';\n")),
         QStringConverter::Utf16BE, "\xFE\xFF", "\n"},
        {"crlf.sql", "select 1\r\nfrom dual\r\n", QStringConverter::Utf8, "", "\r\n"},
        {"nul.sql", nulls, QStringConverter::Utf8, "", "\n"},
    };
    for (const auto& c : cases)
        WriteBytes(UserFile(c.File), c.Bytes);
    std::vector<TStamp> stamps;
    OpenWindow();
    for (const auto& c : cases) {
        stamps.push_back(StampOf(UserFile(c.File)));
        OpenFile(UserFile(c.File));
    }
    ASSERT_TRUE(errors.empty()) << errors.front();
    CloseWindow();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(ReadBytes(UserFile(cases[i].File)), cases[i].Bytes) << cases[i].File;
        EXPECT_EQ(StampOf(UserFile(cases[i].File)), stamps[i])
            << cases[i].File << ": an unchanged file is not written again";
    }

    OpenWindow();
    for (const auto& c : cases) {
        SelectTabOf(UserFile(c.File));
        TypeLineAtTheEnd(QString::fromUtf8("x \u00FC"));
    }
    CloseWindow();
    for (const auto& c : cases)
        EXPECT_EQ(ReadBytes(UserFile(c.File)),
                  c.Bytes + Encoded(c.Encoding,
                                    QString::fromLatin1(c.LineEnd) + QString::fromUtf8("x \u00FC")))
            << c.File;
    EXPECT_TRUE(errors.empty());
}

TEST_F(SQLEditorFilesTest, AFileThatCannotBeReadExactlyIsWrittenOnlyWhenTheUserSaysSo)
{
    // UTF-16 by its mark, with half a character pair in the middle.
    const QByteArray broken = "\xFF\xFE" +
                              Encoded(QStringConverter::Utf16LE, QString::fromUtf8("select ")) +
                              QByteArray("\x00\xD8", 2) +
                              Encoded(QStringConverter::Utf16LE, QString::fromUtf8(" from dual"));
    const QString path = UserFile("broken.sql");
    WriteBytes(path, broken);
    OpenWindow();
    OpenFile(path);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "The file \"" + path.toStdString() +
                             "\" is not valid UTF-16 (little endian) text: what could not be read "
                             "shows as \uFFFD. It is written back only when you save it yourself.");
    EXPECT_EQ(window->Editor->text(), QString::fromUtf8("select \uFFFD from dual"));
    PressExecute(); // no connection runs it, but a run saves its tab first
    TypeLineAtTheEnd("x");
    PressExecute();
    EXPECT_EQ(ReadBytes(path), broken) << "only the user's own save writes it";
    CloseWindow(); // the question is answered No
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].Text, "The text of \"" + path.toStdString() +
                                         "\" has changed, but the file could not be read "
                                         "exactly: what could not be read would be written as "
                                         "\uFFFD.\nSave it?");
    EXPECT_EQ(ReadBytes(path), broken);

    OpenWindow();
    SelectTabOf(path);
    TypeLineAtTheEnd("y");
    PressSave();
    EXPECT_EQ(ReadBytes(path),
              "\xFF\xFE" + Encoded(QStringConverter::Utf16LE,
                                   QString::fromUtf8("select \uFFFD from dual\ny")));
}

TEST_F(SQLEditorFilesTest, ACharacterLatin1CannotHoldAsksForUtf8)
{
    const QString path = UserFile("latin1.sql");
    WriteBytes(path, "select 'caf\xE9';\n");
    OpenWindow();
    OpenFile(path);
    TypeLineAtTheEnd(QString::fromUtf8("-- 5 \u20AC"));
    PressSave(); // answered No
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Cannot save \"" + path.toStdString() +
                             "\": the text holds characters Latin-1 (ISO 8859-1) has no code for. "
                             "The file on disk was left as it was.");
    EXPECT_EQ(ReadBytes(path), "select 'caf\xE9';\n");
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].Text, "The text of \"" + path.toStdString() +
                                         "\" holds characters that Latin-1 (ISO 8859-1) has no "
                                         "code for.\nSave the file as UTF-8?");
    prompt->Answers = {true};
    PressSave();
    EXPECT_EQ(ReadBytes(path), "select 'caf\xC3\xA9';\n\n-- 5 \xE2\x82\xAC");
}

TEST_F(SQLEditorFilesTest, OnAFullDiskSavesSayWhyAndLeaveEveryFileAsItWas)
{
    TSmallDisk disk(256);
    QDB_NEED_SMALL_DISK(disk);
    TPreferences::Instance()->UserFolder = disk.Path().toStdString() + "/";
    OpenWindow();
    const QString temp = UserFile("temp.sql");
    const QString second = UserFile("second.sql");
    Type("select 1 from dual");
    prompt->Files = {second.toStdString()};
    window->actFileNew->trigger();
    window->Editor->setText(QString(7000, 'x')); // a 6.9 KB text
    CloseWindow();
    const QByteArray tempBefore = ReadBytes(temp);
    const QByteArray secondBefore = ReadBytes(second);
    ASSERT_EQ(secondBefore.size(), 7000);

    OpenWindow();
    SelectTabOf(second);
    window->Editor->setText(QString(9000, 'y'));
    SelectTabOf(temp);
    Type(" where 1 = 1");
    disk.Fill(4096); // room for part of the new text, not all of it
    SelectTabOf(second);
    PressSave();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Cannot save \"" + second.toStdString() +
                             "\": No space left on device. The file on disk was left as it was.");
    EXPECT_EQ(ReadBytes(second), secondBefore);

    disk.Fill();
    // Closing saves every tab; each that cannot be saved is put to the user, who drops both.
    prompt->Actions = {1, 1};
    CloseWindow();
    ASSERT_EQ(prompt->Asked.size(), 2u);
    EXPECT_NE(
        prompt->Asked[0].Text.find("Cannot save \"" + temp.toStdString() + "\": No space left"),
        AnsiString::npos)
        << prompt->Asked[0].Text;
    EXPECT_NE(
        prompt->Asked[1].Text.find("Cannot save \"" + second.toStdString() + "\": No space left"),
        AnsiString::npos)
        << prompt->Asked[1].Text;
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(ReadBytes(temp), tempBefore);
    EXPECT_EQ(ReadBytes(second), secondBefore);
    for (const QString& name : QDir(UserFile("")).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(name.endsWith(".sql")) << "left behind: " << name.toStdString();
}

// A text that cannot be saved as its window closes is not lost: the user cancels the close and
// keeps it in its tab, or saves it elsewhere, or lets it go.
TEST_F(SQLEditorFilesTest, ATextThatCannotBeSavedAtCloseIsKeptOrSavedElsewhere)
{
    TSmallDisk disk(256);
    QDB_NEED_SMALL_DISK(disk);
    TPreferences::Instance()->UserFolder = disk.Path().toStdString() + "/";
    OpenWindow();
    Type("select 'from the first day'");
    CloseWindow();
    const QString temp = UserFile("temp.sql");
    const QByteArray before = ReadBytes(temp);

    T_ChildSQL* open = OpenWindow();
    QTest::keyClick(open->Editor, Qt::Key_End, Qt::ControlModifier);
    Type(" -- and more");
    disk.Fill();
    open->close(); // answered Cancel
    QApplication::processEvents();
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].Text,
              "Cannot save \"" + temp.toStdString() +
                  "\": No space left on device. The file on disk was left as it was.\n\nSave the "
                  "text elsewhere, discard it, or cancel and keep it in its tab?");
    EXPECT_EQ(prompt->Asked[0].Actions,
              (std::vector<AnsiString>{"Save As...", "Discard", "Cancel"}));
    EXPECT_TRUE(open->isVisible()) << "the window stays";
    EXPECT_EQ(open->Editor->text(), "select 'from the first day' -- and more");
    EXPECT_TRUE(open->Editor->isModified());

    // Save As, first cancelled in the file box (asked again), then to a folder with room.
    const QString elsewhere = folder.path() + "/rescued.sql";
    prompt->Actions = {0, 0};
    prompt->Files = {"", elsewhere.toStdString()};
    CloseWindow();
    EXPECT_EQ(prompt->Asked.size(), 3u);
    EXPECT_EQ(ReadBytes(elsewhere), "select 'from the first day' -- and more");
    EXPECT_EQ(ReadBytes(temp), before);
    EXPECT_TRUE(errors.empty()) << errors.front();
    disk.Free();
    OpenWindow();
    EXPECT_EQ(window->TabFile(0).Path, elsewhere.toStdString()) << "the tab went with its text";
}

// The data folder and its files/, made by the first editor window, are the user's alone.
TEST_F(SQLEditorFilesTest, TheDataFolderAndItsFilesAreOwnerOnly)
{
    TPreferences::Instance()->UserFolder = folder.path().toStdString() + "/share/Quendralith/";
    OpenWindow();
    for (const QString& made : {folder.path() + "/share/Quendralith", UserFile("")}) {
        struct stat status {
        };
        ASSERT_EQ(::stat(made.toLocal8Bit().constData(), &status), 0) << made.toStdString();
        EXPECT_EQ(status.st_mode & 0777, 0700u) << made.toStdString();
    }
}

// A file of the user's own, saved from a tab, keeps its mode and the names it has elsewhere:
// one with a second name is rewritten in place, one with a single name replaced whole.
TEST_F(SQLEditorFilesTest, SavingAUsersFileKeepsItsModeAndItsOtherNames)
{
    struct TCase {
        const char* Name;
        mode_t Mode;
        bool SecondName;
    };
    OpenWindow();
    for (const TCase& kind : {TCase{"shared", 0664, true}, TCase{"alone", 0644, false}}) {
        SCOPED_TRACE(kind.Name);
        const QString path = folder.path() + "/work/" + kind.Name + ".sql";
        const QString other = folder.path() + "/work/shared/" + kind.Name + ".sql";
        WriteBytes(path, "select 1");
        ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), kind.Mode), 0);
        if (kind.SecondName) {
            QDir().mkpath(QFileInfo(other).path());
            ASSERT_EQ(::link(path.toLocal8Bit().constData(), other.toLocal8Bit().constData()), 0);
        }
        const ino_t inode = StampOf(path).Inode;
        OpenFile(path);
        TypeLineAtTheEnd("from dual");
        PressSave();
        ASSERT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(ReadBytes(path), "select 1\nfrom dual");
        struct stat status {
        };
        ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, kind.Mode);
        EXPECT_EQ(status.st_nlink, kind.SecondName ? 2u : 1u);
        if (kind.SecondName) {
            EXPECT_EQ(ReadBytes(other), "select 1\nfrom dual") << "the other name sees the text";
            EXPECT_EQ(StampOf(path).Inode, inode);
        }
    }
    // A new file of the program's own is owner-only.
    const QString fresh = UserFile("fresh.sql");
    prompt->Files = {fresh.toStdString()};
    window->actFileNew->trigger();
    Type("select 2");
    PressSave();
    struct stat status {
    };
    ASSERT_EQ(::stat(fresh.toLocal8Bit().constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

namespace
{
// A tab's text written as a save writes it, a part at a time.
void Save(TTabFile& file, const QByteArray& text)
{
    const std::unique_ptr<TTabFile::TWriting> writing = file.Write();
    for (qsizetype at = 0; at < text.size(); at += 4096)
        writing->Add(std::string_view(text.constData() + at,
                                      std::size_t(std::min<qsizetype>(4096, text.size() - at))));
    writing->Finish();
}
} // namespace

TEST_F(SQLEditorFilesTest, AProgramKilledWhileSavingLeavesTheOldTextOrTheNew)
{
    const QString path = UserFile("big.sql");
    const QByteArray older(1 << 20, 'o');
    const QByteArray newer(1 << 20, 'n');
    TTabFile first(path.toStdString());
    Save(first, older);
    int saved[2];
    ASSERT_EQ(::pipe(saved), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TTabFile file(path.toStdString());
        for (int i = 0;; ++i) {
            Save(file, i % 2 ? older : newer);
            [[maybe_unused]] const ssize_t told = ::write(saved[1], "s", 1);
        }
    }
    char done = 0;
    ASSERT_EQ(::read(saved[0], &done, 1), 1); // the saving program is running
    bool torn = false;
    for (int look = 0; look < 200 && !torn; ++look) {
        const QByteArray bytes = ReadBytes(path);
        torn = bytes.size() != (1 << 20) || bytes.count(bytes[0]) != bytes.size();
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(saved[0]);
    ::close(saved[1]);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(torn) << "a reader found a cut file";
    const QByteArray last = ReadBytes(path);
    EXPECT_TRUE(last == older || last == newer) << last.size();
}

// The second program of the cases below: an editor window on the data folder it is given, with
// the file QDB_CHILD_OPEN opened as a tab when it is set, and the text typed into its current
// tab, kept open until it is told to quit; told to save, it saves the tab and says so.
static const bool editorHolderRegistered = ChildRoles::Register("editor-window", [] {
    TSettingsStore::SetFolder(qEnvironmentVariable("QDB_CHILD_CONFIG").toStdString());
    TPreferences::Instance()->UserFolder = qEnvironmentVariable("QDB_CHILD_DATA").toStdString();
    auto prompt = std::make_shared<TScriptedPrompt>();
    TStatusBar* bar = new TStatusBar();
    T_ChildSQL* window = T_ChildWin::Create<T_ChildSQL>(nullptr, &bar, prompt);
    window->show();
    if (const QString file = qEnvironmentVariable("QDB_CHILD_OPEN"); !file.isEmpty()) {
        prompt->Files = {file.toStdString()};
        window->actFileOpen->trigger();
    }
    window->Editor->setText(qEnvironmentVariable("QDB_CHILD_TEXT"));
    std::printf("holding %s\n", window->TabFile(window->CurrentTab()).Path.c_str());
    std::fflush(stdout);
    char order[16] = {};
    while (std::fgets(order, sizeof order, stdin) && order == std::string("save\n")) {
        window->actFileSave->trigger();
        std::printf("saved\n");
        std::fflush(stdout);
    }
    if (std::feof(stdin))
        return 1;
    window->close();
    QApplication::processEvents();
    delete bar;
    return 0;
});

TEST_F(SQLEditorFilesTest, ASecondProgramOnTheSameDataFolderWorksOnFilesOfItsOwn)
{
    const QStringList environment{"QDB_CHILD_CONFIG=" + folder.path() + "/config",
                                  "QDB_CHILD_DATA=" +
                                      QString::fromStdString(TPreferences::Instance()->UserFolder),
                                  "QDB_CHILD_TEXT=select 'first program'"};
    WriteBytes(UserFile("temp.sql"), "select 'from an earlier day'");
    const auto first = ChildRoles::Start("editor-window", environment);
    ASSERT_EQ(ChildRoles::ReadLine(*first), "holding " + UserFile("temp.sql"));

    OpenWindow();
    ASSERT_EQ(window->TabCount(), 1);
    EXPECT_EQ(window->TabFile(0).Path, UserFile("temp2.sql").toStdString());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "The file temp is open in another running Quendralith, which keeps it. "
                         "This window works on files of its own.");
    Type("select 'second program'");
    prompt->Files = {UserFile("temp.sql").toStdString()};
    window->actFileOpen->trigger();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "The file \"" + UserFile("temp.sql").toStdString() +
                             "\" is open in another running Quendralith.");
    CloseWindow();

    first->write("quit\n");
    ASSERT_TRUE(first->waitForFinished(-1));
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_EQ(ReadBytes(UserFile("temp.sql")), "select 'first program'");
    EXPECT_EQ(ReadBytes(UserFile("temp2.sql")), "select 'second program'");

    // A program that is killed gives its files back: the next one takes them.
    const auto killed = ChildRoles::Start("editor-window", environment);
    ASSERT_EQ(ChildRoles::ReadLine(*killed), "holding " + UserFile("temp.sql"));
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(-1));
    errors.clear();
    OpenWindow();
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(window->TabCount(), 2) << "the files of both programs are in the list";
    EXPECT_EQ(window->TabFile(0).Path, UserFile("temp.sql").toStdString());
    EXPECT_EQ(window->TabEditor(0)->text(), "select 'first program'");
    EXPECT_EQ(window->TabFile(1).Path, UserFile("temp2.sql").toStdString());
    EXPECT_EQ(window->TabEditor(1)->text(), "select 'second program'");
}

// A file and a link to it are one file: a program holding it through the link keeps it from a
// second program that names the file itself, and from a second tab of its own.
TEST_F(SQLEditorFilesTest, AFileHeldThroughALinkIsKeptFromTheFileItself)
{
    const QString real = folder.path() + "/ext/real.sql";
    const QString link = UserFile("link.sql");
    WriteBytes(real, "select 'as it was'");
    QDir().mkpath(UserFile(""));
    ASSERT_TRUE(QFile::link(real, link));
    const auto first = StartHolder(link);

    OpenWindow();
    errors.clear();
    ExpectHeldElsewhere(real);
    ASSERT_NO_FATAL_FAILURE(Quit(*first));
    EXPECT_EQ(ReadBytes(real), "select 'first program'");
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real) << "the link stays a link";

    // Now free; but in one program, the link and the file still make one tab.
    ExpectOneTab(real, link);
}

// A file and a second name of it (a hard link) are one file: a program holding it by one name
// keeps it from a second program that opens the other, also after the holder saved it, which
// put a new file in the old one's place. In one program, the two names make one tab.
TEST_F(SQLEditorFilesTest, AFileHeldByOneNameIsKeptFromItsOtherName)
{
    const QString held = UserFile("held.sql");
    const QString other = folder.path() + "/ext/other.sql";
    WriteBytes(held, "select 'as it was'");
    ASSERT_TRUE(QDir().mkpath(folder.path() + "/ext"));
    const auto link = [&] {
        return ::link(held.toLocal8Bit().constData(), other.toLocal8Bit().constData()) == 0;
    };
    ASSERT_TRUE(link());
    const auto first = StartHolder(held);

    OpenWindow();
    errors.clear();
    ExpectHeldElsewhere(other);

    // A file of one name is saved into a new file put in its place; a name given to that one
    // afterwards names the held file too.
    ASSERT_TRUE(QFile::remove(other));
    first->write("save\n");
    ASSERT_TRUE(first->waitForBytesWritten(-1));
    ASSERT_EQ(ChildRoles::ReadLine(*first), "saved");
    ASSERT_TRUE(link());
    errors.clear();
    ExpectHeldElsewhere(other);

    ASSERT_NO_FATAL_FAILURE(Quit(*first));
    EXPECT_EQ(ReadBytes(other), "select 'first program'");
    ExpectOneTab(held, other);
}

// A text changed and changed back is the file's still: closing the window does not write it,
// in any of the file's encodings; a change of the same size is written.
TEST_F(SQLEditorFilesTest, ATextChangedBackIsNotWrittenAndAChangeOfTheSameSizeIs)
{
    const struct {
        const char* Format;
        QByteArray Bytes;
    } formats[] = {
        {"utf8", "select 'caf\xC3\xA9 \xE2\x82\xAC'"},
        {"utf8bom", "\xEF\xBB\xBFselect 1\r\nfrom dual where x = '\xC3\xBC'"},
        {"latin1", "select 'caf\xE9'"},
        {"utf16le", "\xFF\xFE" + Encoded(QStringConverter::Utf16LE,
                                         QString::fromUtf8("select '\u0416';\r\nselect '2'"))},
    };
    // Each edit at the end of the text, whose last character is "'".
    const struct {
        const char* Name;
        std::function<void(QWidget*)> Edit;
        bool Written;
    } edits[] = {
        {"key-backspace",
         [](QWidget* editor) {
             TypeKeys(editor, "x");
             QTest::keyClick(editor, Qt::Key_Backspace);
         },
         false},
        {"key-undo",
         [](QWidget* editor) {
             TypeKeys(editor, "x");
             QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
         },
         false},
        {"same-typed-over",
         [](QWidget* editor) {
             QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
             TypeKeys(editor, "'");
         },
         false},
        {"other-typed-over",
         [](QWidget* editor) {
             QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
             TypeKeys(editor, "\"");
         },
         true},
    };
    std::vector<std::pair<QString, TStamp>> files;
    OpenWindow();
    for (const auto& format : formats)
        for (const auto& edit : edits) {
            const QString path = UserFile(QString(format.Format) + "-" + edit.Name + ".sql");
            WriteBytes(path, format.Bytes);
            files.emplace_back(path, StampOf(path));
            OpenFile(path);
            SelectTabOf(path);
            QTest::keyClick(window->Editor, Qt::Key_End, Qt::ControlModifier);
            edit.Edit(window->Editor);
        }
    ASSERT_TRUE(errors.empty()) << errors.front();
    CloseWindow();
    std::size_t file = 0;
    for (const auto& format : formats)
        for (const auto& edit : edits) {
            const auto& [path, stamp] = files[file++];
            SCOPED_TRACE(path.toStdString());
            const QByteArray bytes = ReadBytes(path);
            EXPECT_EQ(bytes.size(), format.Bytes.size());
            EXPECT_EQ(bytes == format.Bytes, !edit.Written);
            EXPECT_EQ(StampOf(path) == stamp, !edit.Written);
        }
    EXPECT_TRUE(errors.empty());
}

// Every file named on the command line opens as a tab of the window, the last one current;
// one that is not there is told.
TEST_F(SQLEditorFilesTest, EachFileOnTheCommandLineOpensAndAMissingOneIsTold)
{
    WriteBytes(UserFile("first.sql"), "select 1");
    WriteBytes(UserFile("second.sql"), "select 2");
    TCommandLine::Keep({UserFile("first.sql").toStdString(), UserFile("missing.sql").toStdString(),
                        UserFile("second.sql").toStdString()});
    OpenWindow();
    EXPECT_TRUE(TCommandLine::Arguments().empty()) << "they open once";
    ASSERT_EQ(window->TabCount(), 2);
    EXPECT_EQ(window->TabFile(0).Path, UserFile("first.sql").toStdString());
    EXPECT_EQ(window->TabFile(1).Path, UserFile("second.sql").toStdString());
    EXPECT_EQ(window->CurrentTab(), 1);
    EXPECT_EQ(window->Editor->text(), "select 2");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "File " + UserFile("missing.sql").toStdString() + " cannot be found.");
    EXPECT_EQ(captions[0], "Error");
}
