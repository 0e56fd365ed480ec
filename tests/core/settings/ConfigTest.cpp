/*
 * Tests the settings layer through a fixture that gives each case a fresh folder. The section
 * facade from TConfig::Instance reads values with defaults and writes them into a JSON tree of
 * nested "keys" and "values" objects under SectionKey. TSettingsStore reaches the same file
 * directly, a Batch holds changes until Commit, and failures the facade meets are reported as
 * SettingsNotices rather than exceptions. Many cases Close the instance so the next access reads
 * the file again, which checks what reached the disk rather than what is held in memory. Some
 * cases fork, start a second program through ChildRoles, or run on a TSmallDisk.
 */
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <QDir>

#include "core/Exception.h"
#include "core/settings/ConfigFolderFixture.h"
#include "core/settings/SettingsNotices.h"
#include "core/settings/TPreferences.h"
#include "core/text/TextRoutines.h"
#include "support/ChildRoles.h"
#include "support/TSmallDisk.h"

namespace
{

// Prefix of every key the sections live under: the section "Editor" is the key SectionKey +
// "Editor", and CurrentKey and the store's OpenKey take full paths built on it.
const AnsiString SectionKey = "\\Software\\Quendralith\\";

// Each case uses the returned pointer only until the next Section call, because a write or a
// defaulting read can close the key it opened (see WritesAndDefaultingReadsCloseTheKey).
TConfig* Section(const AnsiString& section)
{
    return TConfig::Instance()->OpenSection(section);
}

// Returns the message of an Exception the action throws, or "(no error)" when it returns;
// exceptions of other types pass through and fail the case.
AnsiString MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return error.Message();
    }
    return "(no error)";
}

// Gives 0 when stat fails. A save that replaces the file gives it a new inode, so an unchanged
// inode shows that the file was not written.
ino_t InodeOf(const AnsiString& path)
{
    struct stat status {
    };
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// What a reader finds in the file: the big text, or "" when the file is torn.
AnsiString BigTextInFile(const AnsiString& path)
{
    // Reads the raw bytes so a partly written file reaches the JSON parser as it stands; a parse
    // failure gives an empty object and so an empty text, which the caller counts as torn.
    std::ifstream file(path, std::ios::binary);
    const QByteArray data = QByteArray::fromStdString(
        AnsiString(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    QJsonObject key = QJsonDocument::fromJson(data).object();
    // Walks keys.Software, then keys.<next name>, then keys.Big; a missing level gives an empty
    // object, so the result is "" rather than an error.
    for (const char* name : {"Software", "Quendralith", "Big"})
        key = key["keys"].toObject()[name].toObject();
    return key["values"].toObject()["Text"].toString().toStdString();
}

} // namespace

using Config = ConfigFolderTest;

// A read of a missing value returns its default and also stores it, so after these four reads the
// file holds all four values.
TEST_F(Config, FirstStartReturnsDefaultsAndStoresThem)
{
    EXPECT_EQ(Section("Editor")->ReadBool("WordWrap", true), true);
    EXPECT_EQ(Section("Editor")->ReadBool("Gutter", false), false);
    EXPECT_EQ(Section("Editor")->ReadInteger("TabWidth", 4), 4);
    EXPECT_EQ(Section("Editor")->ReadString("Font", "Monospace"), "Monospace");
    EXPECT_EQ(TConfig::Instance()->CurrentKey(), SectionKey + "Editor");

    const QJsonObject values = StoredKey({"Editor"})["values"].toObject();
    EXPECT_EQ(values["WordWrap"].toInt(-1), 1); // booleans as integers
    EXPECT_EQ(values["Gutter"].toInt(-1), 0);
    EXPECT_EQ(values["TabWidth"].toInt(-1), 4);
    EXPECT_EQ(values["Font"].toString(), "Monospace");

    // The next run reads what the first one stored, not the defaults it names.
    TConfig::Instance()->Close();
    // After Close the file is read again, so the different defaults given here must lose to the
    // stored values.
    EXPECT_EQ(Section("Editor")->ReadBool("Gutter", true), false);
    EXPECT_EQ(Section("Editor")->ReadInteger("TabWidth", 8), 4);
    EXPECT_EQ(Section("Editor")->ReadString("Font", "Courier"), "Monospace");
}

TEST_F(Config, PresentValueIsReadWithoutRewriting)
{
    Section("Editor")->WriteInteger("TabWidth", 2);
    // Inode before the reads: a read that found the value and still saved the file would change
    // it.
    const ino_t before = InodeOf(FilePath());
    EXPECT_EQ(Section("Editor")->ReadInteger("TabWidth", 2), 2);
    EXPECT_EQ(Section("Editor")->ReadInteger("TabWidth", 8), 2);
    EXPECT_EQ(InodeOf(FilePath()), before) << "a read of a present value wrote the file";
    EXPECT_EQ(StoredKey({"Editor"})["values"].toObject()["TabWidth"].toInt(), 2);
}

// A write, or a read that falls back to its default, closes the current key. A second write
// through the same pointer then fails until the section is opened again, while a read of a present
// value leaves the key open.
TEST_F(Config, WritesAndDefaultingReadsCloseTheKey)
{
    TConfig* section = Section("Editor");
    section->WriteInteger("A", 1);
    // Fails because the write of A closed the key.
    EXPECT_EQ(MessageOf([&] { section->WriteInteger("B", 2); }), "Failed to set data for 'B'");

    section = Section("Editor");
    EXPECT_EQ(section->ReadInteger("A", 0), 1); // present: the key stays open
    EXPECT_TRUE(section->ValueExists("A"));
    section->WriteInteger("B", 2);

    section = Section("Editor");
    EXPECT_EQ(section->ReadInteger("C", 3), 3); // missing: written, key closed
    // The defaulting read closed the key, so even the present value A is not found until the
    // section is opened again.
    EXPECT_FALSE(section->ValueExists("A"));
    EXPECT_EQ(MessageOf([&] { section->WriteInteger("D", 4); }), "Failed to set data for 'D'");
}

// Delete("") drops only the section's unnamed value and keeps its named values and subkeys; Delete
// with the section's own name removes the key with all its subkeys but keeps the parent.
TEST_F(Config, DeleteRemovesTheSectionOrOnlyItsUnnamedValue)
{
    Section("Logins\\01")->WriteString("User", "scott");
    Section("Logins\\02")->WriteString("User", "sys");
    Section("Logins")->WriteString("", "unnamed");
    Section("Logins")->WriteString("Named", "kept");

    Section("Logins")->Delete("");
    TSettingsStore store;
    ASSERT_TRUE(store.OpenKey(SectionKey + "Logins", false));
    EXPECT_FALSE(store.ValueExists(""));
    EXPECT_EQ(store.ReadString("Named"), "kept");
    EXPECT_EQ(store.GetKeyNames(), (std::vector<AnsiString>{"01", "02"}));

    Section("Logins")->Delete("Logins");
    EXPECT_FALSE(store.KeyExists(SectionKey + "Logins"));
    EXPECT_FALSE(store.KeyExists(SectionKey + "Logins\\01"));
    EXPECT_TRUE(store.KeyExists(SectionKey));
    EXPECT_FALSE(store.DeleteKey(SectionKey + "Logins")); // already gone: nothing happens
}

// A backslash in a section name makes one nested key per part.
TEST_F(Config, SectionWithBackslashesMakesNestedKeys)
{
    Section("Environment\\Preferences")->WriteInteger("RecentConnType", 5);
    EXPECT_EQ(Section("Environment")->GetKeyNames(), (std::vector<AnsiString>{"Preferences"}));
    const QJsonObject values = StoredKey({"Environment", "Preferences"})["values"].toObject();
    EXPECT_EQ(values["RecentConnType"].toInt(), 5);
    // Section("Environment") above was the last key opened, so CurrentKey names it rather than the
    // nested key written first.
    EXPECT_EQ(TConfig::Instance()->CurrentKey(), SectionKey + "Environment");
}

// A value stored as one kind and read as the other falls back to its default and adds one notice
// per mismatch; the default is then stored in place of the odd value.
TEST_F(Config, ValueOfTheOtherKindFallsBackToItsDefaultWithANotice)
{
    // As a hand edit leaves them: "WindowState": "2", "User": 7.
    Section("Environment\\Preferences")->WriteString("WindowState", "2");
    Section("Logins\\01")->WriteInteger("User", 7);
    Section("Logins\\01")->WriteString("SavePassword", "yes");
    // Drains the notices left by the setup writes so that only the mismatches below are compared.
    SettingsNotices::Take();

    EXPECT_EQ(Section("Environment\\Preferences")->ReadInteger("WindowState", 2), 2);
    EXPECT_EQ(Section("Logins\\01")->ReadString("User", ""), "");
    // A boolean is read as a number, so the text "yes" is a mismatch just like a text where an
    // integer belongs.
    EXPECT_FALSE(Section("Logins\\01")->ReadBool("SavePassword", false));
    EXPECT_EQ(SettingsNotices::Take(),
              (std::vector<AnsiString>{
                  "The setting \"WindowState\" in Environment\\Preferences holds a text where a "
                  "number belongs; its default 2 is used instead.",
                  "The setting \"User\" in Logins\\01 holds a number where a text belongs; its "
                  "default \"\" is used instead.",
                  "The setting \"SavePassword\" in Logins\\01 holds a text where a number "
                  "belongs; its default 0 is used instead."}));
    // The defaults took the values' places: the next start reads them without a word.
    TConfig::Instance()->Close();
    // WindowState now holds the number 2 stored from the default, not the text "2".
    EXPECT_EQ(StoredKey({"Environment", "Preferences"})["values"].toObject()["WindowState"],
              QJsonValue(2));
    EXPECT_EQ(Section("Logins\\01")->ReadString("User", "x"), "");
    EXPECT_TRUE(SettingsNotices::Take().empty());

    // The store itself still tells the kinds apart.
    TSettingsStore store;
    ASSERT_TRUE(store.OpenKey(SectionKey + "Logins\\01", false));
    store.WriteString("Port", "5432");
    // Unlike the section facade, the store throws on a kind mismatch instead of falling back.
    EXPECT_EQ(MessageOf([&] { store.ReadInteger("Port"); }), "Invalid data type for 'Port'");
    // Any non-zero integer reads as true.
    Section("Logins\\01")->WriteInteger("SavePassword", 7);
    EXPECT_TRUE(Section("Logins\\01")->ReadBool("SavePassword", false));
}

// Key and value names may hold '/', ':' and '.', and lookups ignore letter case; only the
// backslash separates key levels.
TEST_F(Config, NamesMayHoldSlashesAndIgnoreLetterCase)
{
    {
        TSettingsStore store;
        ASSERT_TRUE(store.OpenKey("\\Software\\Quendralith\\DB\\Firebird/Interbase", true));
        store.WriteBool("db.example.org:/var/lib/data/a.fdb", true);
    }
    TSettingsStore store;
    ASSERT_TRUE(store.OpenKey(SectionKey + "DB", false));
    EXPECT_EQ(store.GetKeyNames(), (std::vector<AnsiString>{"Firebird/Interbase"}));
    // A differently cased path finds the same key.
    ASSERT_TRUE(store.OpenKey(SectionKey + "db\\FIREBIRD/INTERBASE", false));
    EXPECT_EQ(store.GetValueNames(),
              (std::vector<AnsiString>{"db.example.org:/var/lib/data/a.fdb"}));
    EXPECT_TRUE(store.ReadBool("DB.example.org:/var/lib/data/a.fdb"));
    // A bool is stored as the integer 1, so it reads as 1.
    EXPECT_EQ(store.ReadInteger("db.example.org:/var/lib/data/a.fdb"), 1);
    // The backslash splits "Firebird\Interbase" into two levels, and neither exists.
    EXPECT_FALSE(store.OpenKey(SectionKey + "DB\\Firebird\\Interbase", false));
}

// GetKeyNames sorts as text without regard to case, so "10" comes before "A" and "b" comes after
// "A"; InListOrder instead orders names that are numbers by their value.
TEST_F(Config, SubkeysAreListedSortedWithoutRegardToCase)
{
    for (const char* name : {"10", "b", "02", "A", "01", "09"})
        Section(AnsiString("List\\") + name)->WriteString("Name", name);
    EXPECT_EQ(Section("List")->GetKeyNames(),
              (std::vector<AnsiString>{"01", "02", "09", "10", "A", "b"}));
    // The list readers order numbered subkeys by number past 99 too.
    EXPECT_EQ(TConfig::InListOrder({"01", "10", "100", "11", "99"}),
              (std::vector<AnsiString>{"01", "10", "11", "99", "100"}));
    // NumberedKeyName pads to two digits only: 9 gives "09" and 100 stays "100". Plain text order
    // would therefore put "100" before "11", which InListOrder avoids.
    EXPECT_EQ(TConfig::NumberedKeyName(9), "09");
    EXPECT_EQ(TConfig::NumberedKeyName(10), "10");
    EXPECT_EQ(TConfig::NumberedKeyName(100), "100");
}

// Texts are kept byte for byte: a scrambled password with non-ASCII letters comes back unchanged
// after a Close, while an embedded zero byte ends the stored text.
TEST_F(Config, TextsComeBackByteForByteUpToAZero)
{
    const AnsiString scrambled = ScrambleText("pässwörd:1");
    Section("Logins\\01")->WriteString("Password", scrambled);
    Section("Logins\\01")->WriteString("Cut", AnsiString("ab\0cd", 5));
    TConfig::Instance()->Close();
    EXPECT_EQ(Section("Logins\\01")->ReadString("Password", ""), scrambled);
    EXPECT_EQ(UnscrambleText(Section("Logins\\01")->ReadString("Password", "")), "pässwörd:1");
    EXPECT_EQ(Section("Logins\\01")->ReadString("Cut", ""), "ab");
}

TEST_F(Config, FileIsOwnerOnlyInAnOwnerOnlyFolder)
{
    // The first write makes both the folder and the file, and the assertions below expect them
    // owner-only: 0700 and 0600.
    Section("Editor")->WriteInteger("TabWidth", 4);
    struct stat status {
    };
    ASSERT_EQ(::stat(FilePath().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(Folder().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

// A forked child rewrites a 1 MiB text of one letter as fast as it can while the parent parses the
// file; any read that is not 1 MiB of a single letter means a reader saw a half-written file.
TEST_F(Config, ReadersAndKilledWritersNeverSeeAHalfWrittenFile)
{
    // 1 << 20 is 1,048,576 copies of 'a'; the child's write number i uses 'a' + i % 26, so i = 1
    // writes 'b' and i = 26 writes 'a' again.
    Section("Big")->WriteString("Text", AnsiString(1 << 20, 'a'));
    int written[2];
    ASSERT_EQ(::pipe(written), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never leaves the loop; only SIGKILL stops it, possibly in the middle of a save,
    // which is the killed writer the case's name means.
    if (child == 0) {
        TSettingsStore store;
        for (int i = 1;; ++i) {
            store.OpenKey(SectionKey + "Big", true);
            store.WriteString("Text", AnsiString(1 << 20, char('a' + i % 26)));
            // One byte per completed write; the parent waits for the first before it starts
            // reading.
            [[maybe_unused]] ssize_t told = ::write(written[1], "w", 1);
        }
    }
    char done = 0;
    ASSERT_EQ(::read(written[0], &done, 1), 1); // the writer is running
    std::set<char> seen;
    bool torn = false;
    // Read for a while, and on a loaded machine until a second write has been seen too.
    const auto start = std::chrono::steady_clock::now();
    // Reads go on for at least 400 ms and until two different letters were seen, with a 20 s cap
    // so a stalled writer fails the case instead of hanging it.
    const auto enough = start + std::chrono::milliseconds(400);
    const auto limit = start + std::chrono::seconds(20);
    auto reading = [&] {
        const auto now = std::chrono::steady_clock::now();
        return now < limit && (now < enough || seen.size() < 2);
    };
    while (!torn && reading()) {
        const AnsiString text = BigTextInFile(FilePath());
        // An empty result (a parse failure) is torn by its size alone, whatever text[0] gives.
        torn = text.size() != size_t(1 << 20) || text.find_first_not_of(text[0]) != text.npos;
        seen.insert(text[0]);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(written[0]);
    ::close(written[1]);
    // The child must have died from the signal; an exit code would mean it left the loop.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(torn) << "a reader found a torn file";
    EXPECT_GT(seen.size(), 1u) << "the reader saw no write finish";

    // After the kill the file must still parse as one whole text, from whichever write finished
    // last.
    TConfig::Instance()->Close();
    const AnsiString text = Section("Big")->ReadString("Text", "");
    ASSERT_EQ(text.size(), size_t(1 << 20));
    EXPECT_EQ(text.find_first_not_of(text[0]), AnsiString::npos);
}

// A settings file that cannot be written is told once, with the file and the reason; the
// program goes on with what the file holds.
TEST_F(Config, AnUnwritableFileIsToldOnceAndTheCallerGoesOn)
{
    Section("Editor")->WriteInteger("Start", 1); // a save that works ends any earlier failure
    SettingsNotices::Take();
    // A plain file named blocker makes every path below it fail with ENOTDIR, so the folder can
    // never be made.
    std::ofstream(temporary_.path().toStdString() + "/blocker") << "a file, not a folder";
    TSettingsStore::SetFolder(temporary_.path().toStdString() + "/blocker/Quendralith");
    const AnsiString path = temporary_.path().toStdString() + "/blocker/Quendralith/settings.json";
    TConfig::Instance()->Close();

    TConfig* section = Section("Editor"); // the failed open is not reported
    // A failed save through the facade throws nothing.
    EXPECT_EQ(MessageOf([&] { section->WriteInteger("TabWidth", 4); }), "(no error)");
    EXPECT_TRUE(Section("Editor")->ReadBool("Gutter", true));
    // The default was returned but could not be stored, so the value is still absent.
    EXPECT_FALSE(Section("Editor")->ValueExists("Gutter"));
    {
        TConfig::Batch batch;
        Section("Files\\01")->WriteString("Name", "one");
        // Commit of a batch that cannot be saved throws nothing either.
        EXPECT_EQ(MessageOf([&] { batch.Commit(); }), "(no error)");
    }
    EXPECT_EQ(MessageOf([] { Section("Files")->Delete("Files"); }), "(no error)");
    // The failed writes, the batch and the delete together add exactly one notice.
    EXPECT_EQ(SettingsNotices::Take(),
              std::vector<AnsiString>{"Cannot save \"" + path +
                                      "\": Not a directory. The file on disk was left as it was. "
                                      "The program goes on; settings changed until the file can "
                                      "be written are not kept."});
    // The store below says what failed, each time.
    TSettingsStore store;
    EXPECT_FALSE(store.OpenKey(SectionKey + "Editor", true));
    // The first 37 characters cover the store's own prefix, the value name and the start of the
    // save message.
    EXPECT_EQ(MessageOf([&] { store.WriteInteger("TabWidth", 4); }).substr(0, 37),
              "Failed to set data for 'TabWidth': Ca");
    // The store's failures throw instead of adding notices, and the failure was already told once.
    EXPECT_TRUE(SettingsNotices::Take().empty());
}

// Changes inside a Batch reach the file only on Commit; a batch that ends without Commit, here
// because of an exception, drops every one of its changes, the Delete included.
TEST_F(Config, BatchStoresAListWholeOrNotAtAll)
{
    Section("Files\\01")->WriteString("Name", "old");
    TSettingsStore reader;
    {
        TConfig::Batch batch;
        Section("Files")->Delete("Files");
        Section("Files\\01")->WriteString("Name", "one");
        Section("Files\\02")->WriteString("Name", "two");
        ASSERT_TRUE(reader.OpenKey(SectionKey + "Files\\01", false));
        EXPECT_EQ(reader.ReadString("Name"), "old"); // nothing on disk yet
        EXPECT_FALSE(reader.KeyExists(SectionKey + "Files\\02"));
        batch.Commit();
    }
    ASSERT_TRUE(reader.OpenKey(SectionKey + "Files\\02", false));
    EXPECT_EQ(reader.ReadString("Name"), "two");

    try {
        TConfig::Batch batch;
        Section("Files")->Delete("Files");
        Section("Files\\01")->WriteString("Name", "lost");
        // Leaving the scope by the exception destroys the batch uncommitted.
        throw Exception("failed on the way");
    } catch (const Exception&) {
    }
    EXPECT_EQ(Section("Files")->GetKeyNames(), (std::vector<AnsiString>{"01", "02"}));
    EXPECT_EQ(Section("Files\\01")->ReadString("Name", ""), "one");
}

// Writing a value equal to the stored one, of the same kind, does not save. The text "2" where the
// integer 2 was counts as a change, because the kinds differ.
TEST_F(Config, UnchangedWriteLeavesTheFileAlone)
{
    Section("Editor")->WriteInteger("TabWidth", 2);
    Section("Editor")->WriteString("Font", "Monospace");
    const ino_t before = InodeOf(FilePath());
    Section("Editor")->WriteInteger("TabWidth", 2);
    Section("Editor")->WriteString("Font", "Monospace");
    EXPECT_EQ(InodeOf(FilePath()), before) << "writing a value as it is rewrote the file";
    Section("Editor")->WriteString("TabWidth", "2"); // a text where a number was is a change
    EXPECT_NE(InodeOf(FilePath()), before);
    TConfig::Instance()->Close();
    EXPECT_EQ(Section("Editor")->ReadString("TabWidth", ""), "2");
}

// The start-up batch holds the list batches made while the main window opens.
TEST_F(Config, InnerBatchWaitsForTheOuterSaveAndDropsOnlyItsOwnChanges)
{
    // While an outer batch is open, an inner batch's Commit saves nothing. An inner batch that
    // ends without Commit undoes only its own changes, even a change to a value the outer batch
    // had set.
    TSettingsStore reader;
    TConfig::Batch outer;
    Section("Editor")->WriteInteger("TabWidth", 4);
    {
        TConfig::Batch inner;
        Section("Files\\01")->WriteString("Name", "one");
        inner.Commit();
    }
    try {
        TConfig::Batch inner;
        Section("Files\\02")->WriteString("Name", "lost");
        // TabWidth 4 was the outer batch's change; dropping the inner batch must bring back that
        // 4.
        Section("Editor")->WriteInteger("TabWidth", 9);
        throw Exception("failed on the way");
    } catch (const Exception&) {
    }
    // The committed inner batch waits for the outer one before anything reaches the disk.
    EXPECT_FALSE(reader.KeyExists(SectionKey + "Files\\01")) << "the inner batch saved alone";
    outer.Commit();
    TConfig::Instance()->Close();
    EXPECT_EQ(Section("Editor")->ReadInteger("TabWidth", 0), 4);
    EXPECT_EQ(Section("Files\\01")->ReadString("Name", ""), "one");
    EXPECT_EQ(Section("Files")->GetKeyNames(), (std::vector<AnsiString>{"01"}));
}

// A batch whose Commit cannot save is dropped from memory as well and told once; the settings then
// read as the old file holds them.
TEST_F(Config, BatchThatCannotBeSavedIsDroppedAndTold)
{
    Section("Files\\01")->WriteString("Name", "one");
    SettingsNotices::Take();
    std::filesystem::permissions(Folder(), std::filesystem::perms::owner_all);
    {
        TConfig::Batch batch;
        Section("Files\\01")->WriteString("Name", "two");
        Section("Files\\01")->WriteString("File", "/w/two.sql");
        // The folder turns into a file: no new file can be made beside the old one.
        std::filesystem::rename(Folder(), Folder() + ".moved");
        // A plain file at the folder's name means no new file can be made beside the old settings
        // file.
        std::ofstream(Folder()) << "blocker";
        batch.Commit();
    }
    EXPECT_EQ(SettingsNotices::Take(),
              std::vector<AnsiString>{"Cannot save \"" + FilePath() +
                                      "\": Not a directory. The file on disk was left as it was. "
                                      "The program goes on; settings changed until the file can "
                                      "be written are not kept."});
    std::filesystem::remove(Folder());
    std::filesystem::rename(Folder() + ".moved", Folder());
    // With the folder back, the reads give the old file's values, and neither of the batch's
    // values was kept.
    EXPECT_EQ(Section("Files\\01")->ReadString("Name", ""), "one");
    EXPECT_FALSE(Section("Files\\01")->ValueExists("File"));
}

// Two stores on one file see each other's saved changes, and a later write through the facade
// keeps the key the other store added.
TEST_F(Config, StoresOnOneFileSeeEachOthersChanges)
{
    Section("Editor")->WriteInteger("TabWidth", 4);
    TSettingsStore other;
    ASSERT_TRUE(other.OpenKey(SectionKey + "Editor", false));
    other.WriteInteger("TabWidth", 8);
    ASSERT_TRUE(other.OpenKey(SectionKey + "DB\\MySQL", true));
    other.WriteBool("localhost", true);

    EXPECT_EQ(Section("Editor")->ReadInteger("TabWidth", 4), 8);
    Section("Editor")->WriteInteger("Gutter", 1);
    ASSERT_TRUE(other.OpenKey(SectionKey + "DB\\MySQL", false)); // not lost by that write
    EXPECT_TRUE(other.ReadBool("localhost"));
}

// Each case writes a known file, damages its text in one way, and checks that the next read keeps
// what still parses. The damaged text is copied to settings.json.corrupt, one notice is added, and
// the recovered settings are saved so the next start is silent.
TEST_F(Config, ADamagedFileIsSetAsideAndWhatCanBeReadIsKept)
{
    const auto logins = [] {
        std::vector<AnsiString> found;
        for (const AnsiString& name : Section("Logins")->GetKeyNames())
            found.push_back(name + "=" + Section("Logins\\" + name)->ReadString("User", "") + "@" +
                            Section("Logins\\" + name)->ReadString("Service", ""));
        return found;
    };
    const struct {
        const char* Damage;
        std::function<std::string(std::string)> Apply;
        std::vector<AnsiString> Logins;
        int TabWidth;
    } cases[] = {
        {"a login's first line removed",
         [](std::string text) {
             // Deletes from the opening of login 01 to the end of its line, so only login 02 is
             // read back.
             const auto at = text.find("\"01\": {");
             return text.erase(at, text.find('\n', at) + 1 - at);
         },
         {"02=sys@db2"},
         3},
        {"a quote lost in a user name",
         [](std::string text) { return text.erase(text.find("scott\"") + 5, 1); },
         {"01=@db1", "02=sys@db2"},
         3},
        {"a line of garbage in the editor's values",
         [](std::string text) {
             // Finds the start of the line holding "TabWidth" and copies its indentation, so the
             // garbage line sits among the editor's values.
             const auto line = text.rfind('\n', text.find("\"TabWidth\"")) + 1;
             const auto indent = text.find_first_not_of(' ', line) - line;
             return text.insert(line, std::string(indent, ' ') + "}}} ][ \"\n");
         },
         {"01=scott@db1", "02=sys@db2"},
         3},
        {"cut short in the second login",
         [](std::string text) { return text.substr(0, text.find("\"sys\"")); },
         {"01=scott@db1", "02=@db2"},
         3},
        {"no JSON at all", [](std::string) { return std::string("{ not json"); }, {}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Damage);
        // Each case starts with no folder, so the first write makes a fresh file and the previous
        // case's .corrupt copy is gone.
        std::filesystem::remove_all(Folder());
        Section("Environment\\Editor")->WriteInteger("TabWidth", 3);
        Section("Logins\\01")->WriteString("Service", "db1");
        Section("Logins\\01")->WriteString("User", "scott");
        Section("Logins\\02")->WriteString("Service", "db2");
        Section("Logins\\02")->WriteString("User", "sys");
        TConfig::Instance()->Close();
        std::ifstream written(FilePath());
        const std::string damaged =
            c.Apply(std::string(std::istreambuf_iterator<char>(written), {}));
        // Overwrites the settings file in place with the damaged text.
        std::ofstream(FilePath(), std::ios::trunc) << damaged;
        SettingsNotices::Take();

        // The first read after the damage runs the recovery. TabWidth stays 3 in every case but
        // plain garbage, where nothing can be read and the default 4 is returned.
        EXPECT_EQ(logins(), c.Logins);
        EXPECT_EQ(Section("Environment\\Editor")->ReadInteger("TabWidth", 4), c.TabWidth);
        std::ifstream kept(FilePath() + ".corrupt");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged)
            << "the damaged file is kept as it was";
        const std::vector<AnsiString> notices = SettingsNotices::Take();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find("It was set aside as " + FilePath() + ".corrupt;"),
                  AnsiString::npos)
            << notices[0];
        // Close and read again: the recovered settings were saved, so the same logins come back
        // with no notice.
        TConfig::Instance()->Close();
        EXPECT_EQ(logins(), c.Logins) << "what was read is in the settings file again";
        EXPECT_TRUE(SettingsNotices::Take().empty());
    }
}

// A second damaged file is set aside as .corrupt.2 instead of overwriting the first copy.
TEST_F(Config, ASecondDamagedFileDoesNotReplaceTheFirstCopy)
{
    std::filesystem::create_directories(Folder());
    for (const char* text : {"{ first", "{ second"}) {
        TConfig::Instance()->Close();
        std::ofstream(FilePath()) << text;
        // Any read opens the file and sets a damaged one aside.
        Section("Editor")->ReadInteger("TabWidth", 4);
    }
    std::ifstream first(FilePath() + ".corrupt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "{ first");
    std::ifstream second(FilePath() + ".corrupt.2");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(second), {}), "{ second");
    SettingsNotices::Take();
}

// On a full disk the facade throws nothing and adds one notice however many saves fail. The old
// file stays and no temporary is left, and the unsaved changes are dropped from memory. After one
// save succeeds, a later failure is told again.
TEST_F(Config, AFullDiskIsToldOnceByTheFileAndItsReasonAndKeepsTheOldFile)
{
    TSmallDisk disk(64);
    QDB_NEED_SMALL_DISK(disk);
    TSettingsStore::SetFolder(disk.Path().toStdString() + "/Quendralith");
    TConfig::Instance()->Close();
    Section("Editor")->WriteInteger("TabWidth", 3);
    SettingsNotices::Take();
    const AnsiString path = disk.Path().toStdString() + "/Quendralith/settings.json";
    const AnsiString before = LoadFileText(path);
    const AnsiString told = "Cannot save \"" + path +
                            "\": No space left on device. The file on disk was left as it was. "
                            "The program goes on; settings changed until the file can be written "
                            "are not kept.";
    disk.Fill();

    // An 8192-byte text, which this case expects not to fit on the filled disk.
    EXPECT_EQ(MessageOf([] { Section("Editor")->WriteString("Font", AnsiString(8192, 'x')); }),
              "(no error)");
    EXPECT_EQ(MessageOf([] { Section("Editor")->WriteInteger("TabWidth", 5); }), "(no error)");
    EXPECT_EQ(SettingsNotices::Take(), std::vector<AnsiString>{told}) << "told once, not twice";
    EXPECT_EQ(LoadFileText(path), before);
    EXPECT_EQ(QDir(QString::fromStdString(disk.Path().toStdString() + "/Quendralith"))
                  .entryList(QDir::Files | QDir::Hidden),
              QStringList{"settings.json"})
        << "no temporary file is left";
    EXPECT_FALSE(Section("Editor")->ValueExists("Font")) << "the store holds what the file holds";
    EXPECT_EQ(Section("Editor")->ReadInteger("TabWidth", 4), 3);
    TSettingsStore store;
    ASSERT_TRUE(store.OpenKey(SectionKey + "Editor", false));
    // The store names the cause in its exception each time, after its own prefix.
    EXPECT_EQ(MessageOf([&] { store.WriteInteger("TabWidth", 6); }),
              "Failed to set data for 'TabWidth': Cannot save \"" + path +
                  "\": No space left on device. The file on disk was left as it was.");

    disk.Free();
    // A save that works ends the failure, so the next failure is told again.
    Section("Editor")->WriteString("Font", "Mono");
    TConfig::Instance()->Close();
    EXPECT_EQ(Section("Editor")->ReadString("Font", ""), "Mono");
    // Full again later: told again.
    disk.Fill();
    Section("Editor")->WriteString("Font", AnsiString(8192, 'y'));
    EXPECT_EQ(SettingsNotices::Take(), std::vector<AnsiString>{told});
}

// A change that would make the file larger than the program reads back at start is told and
// not kept, as one that finds the disk full: the file stays as it was, and so do the settings.
TEST_F(Config, AChangeMakingTheFileTooLargeToReadIsToldAndNotKept)
{
    // Settings that would be larger than 8 MB are refused as a full disk is: 9 << 20 is 9,437,184
    // bytes of text, so the save is told and the change is dropped.
    Section("Editor")->WriteInteger("TabWidth", 3);
    SettingsNotices::Take();
    const AnsiString before = LoadFileText(FilePath());

    EXPECT_EQ(MessageOf([] { Section("Editor")->WriteString("Font", AnsiString(9 << 20, 'x')); }),
              "(no error)");
    EXPECT_EQ(SettingsNotices::Take(),
              std::vector<AnsiString>{
                  "Cannot save \"" + FilePath() +
                  "\": the settings would be larger than 8 MB, which is more than the program "
                  "reads back at start. The file on disk was left as it was. The program goes on; "
                  "settings changed until the file can be written are not kept."});
    EXPECT_EQ(LoadFileText(FilePath()), before);
    EXPECT_FALSE(Section("Editor")->ValueExists("Font"));

    // Smaller changes are saved again afterwards with no notice.
    Section("Editor")->WriteInteger("TabWidth", 5);
    TConfig::Instance()->Close();
    EXPECT_EQ(Section("Editor")->ReadInteger("TabWidth", 4), 5);
    EXPECT_TRUE(SettingsNotices::Take().empty());
}

// A hand edit that gives a section, or a value, a JSON kind the program never writes: told as a
// value of the wrong kind is, and left out of the file.
TEST_F(Config, ASectionOfTheWrongKindIsToldAndLeftOut)
{
    // Builds by hand a file with kinds the program never writes: an array as a value, and a text
    // or an array where a section, its values or its keys belong.
    const auto object = [](const char* json) {
        return QJsonDocument::fromJson(QByteArray(json)).object();
    };
    QJsonObject own;
    own["Editor"] = object(R"({"values": {"TabWidth": 3, "Port": [5432]}})");
    own["Logins"] = "not an object";
    own["Files"] = object(R"({"values": {"Kept": "yes"}, "keys": [1, 2]})");
    own["Environment"] = object(R"({"values": "none"})");
    QJsonObject software;
    software["keys"] = QJsonObject{{"Quendralith", QJsonObject{{"keys", own}}}};
    std::filesystem::create_directories(Folder());
    std::ofstream(FilePath()) << QJsonDocument(
                                     QJsonObject{{"keys", QJsonObject{{"Software", software}}}})
                                     .toJson()
                                     .toStdString();
    SettingsNotices::Take();

    EXPECT_EQ(Section("Editor")->ReadInteger("TabWidth", 4), 3);
    // Editor's value is told first, then the other sections, in the order this case expects.
    EXPECT_EQ(SettingsNotices::Take(),
              (std::vector<AnsiString>{
                  "The setting \"Port\" in Editor holds a list where a number or a text belongs; "
                  "it is left out.",
                  "The settings section \"Environment\" holds a text where its values belong; "
                  "they are left out.",
                  "The settings section \"Files\" holds a list where its sections belong; they "
                  "are left out.",
                  "The settings section \"Logins\" holds a text where a section belongs; it is "
                  "left out."}));
    EXPECT_EQ(Section("Files")->ReadString("Kept", ""), "yes") << "the rest of it is kept";
    // The Logins section was a text, so it has no subkeys.
    EXPECT_TRUE(Section("Logins")->GetKeyNames().empty());
    // The file holds what the program read: the next start reads it without a word.
    EXPECT_EQ(LoadFileText(FilePath()).find("not an object"), AnsiString::npos);
    TConfig::Instance()->Close();
    EXPECT_EQ(Section("Editor")->ReadInteger("TabWidth", 4), 3);
    EXPECT_TRUE(SettingsNotices::Take().empty());
}

TEST_F(Config, AccessAfterCloseOpensTheFileAgain)
{
    // Close drops the open file, and the next access opens it again.
    Section("Editor")->WriteInteger("TabWidth", 3);
    TConfig::Instance()->Close();
    EXPECT_EQ(Section("Editor")->ReadInteger("TabWidth", 4), 3);
}

// Whatever else stands at the file's name is set aside unread and told, and the program goes on
// with its defaults: nothing waits for a pipe's writer, reads a device without end or reads and
// rewrites a file far larger than settings grow at every change.
TEST_F(Config, AnythingButASettingsFileIsSetAsideAndTheDefaultsAreUsed)
{
    namespace fs = std::filesystem;
    // Each case names what to make at the settings path, the reason the notice must give, and a
    // check that the thing set aside is unchanged.
    const struct {
        const char* What;
        std::function<void(const fs::path&)> Make;
        const char* Reason;
        std::function<bool(const fs::path&)> StillThere;
    } cases[] = {
        {"a folder",
         [](const fs::path& path) {
             fs::create_directory(path);
             std::ofstream(path / "inside") << "a file of the user's";
         },
         "it is a folder",
         [](const fs::path& path) { return fs::is_regular_file(path / "inside"); }},
        {"a named pipe", [](const fs::path& path) { ::mkfifo(path.c_str(), 0600); },
         "it is a named pipe", [](const fs::path& path) { return fs::is_fifo(path); }},
        {"a link to an endless device",
         [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }, "it is a device",
         [](const fs::path& path) {
             // The check at the path follows the link, so a link to /dev/zero is told as a device,
             // while the link itself is what is set aside.
             return fs::is_symlink(path) && fs::read_symlink(path) == "/dev/zero";
         }},
        {"a file larger than settings grow",
         [](const fs::path& path) {
             std::ofstream(path) << "{";
             // 17 << 20 is a 17 MiB file, above the 8 MB limit; resize_file pads it with zero
             // bytes after the "{".
             fs::resize_file(path, 17 << 20);
         },
         "it is larger than 8 MB, too large to be written at every change",
         [](const fs::path& path) { return fs::file_size(path) == 17u << 20; }},
    };
    // Each case puts something other than a settings file at the path. The read runs on another
    // thread, since a read that opened the FIFO would block until a writer came.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TConfig::Instance()->Close();
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        c.Make(FilePath());
        SettingsNotices::Take();
        // The async read lets the case give a blocked FIFO reader a writer after one minute, so
        // the case fails instead of hanging.
        auto read = std::async(std::launch::async,
                               [] { return Section("Editor")->ReadInteger("TabWidth", 4); });
        // Far beyond any read: a reader still waiting for a pipe's writer then gets one, and
        // the case fails rather than waits for ever.
        if (read.wait_for(std::chrono::minutes(1)) == std::future_status::timeout)
            ::close(::open(FilePath().c_str(), O_WRONLY | O_NONBLOCK));
        EXPECT_EQ(read.get(), 4);
        EXPECT_EQ(SettingsNotices::Take(),
                  std::vector<AnsiString>{"The settings file " + FilePath() + " cannot be used: " +
                                          c.Reason + ". It was set aside as " + FilePath() +
                                          ".set-aside; the program starts with its default "
                                          "settings."});
        // Set aside by renaming, so the folder keeps its file inside, the FIFO stays a FIFO and
        // the link still points at the device.
        EXPECT_TRUE(c.StillThere(FilePath() + ".set-aside")) << "it is kept as it was";
        // The program's own file stands in its place, and the next start reads it in silence.
        TConfig::Instance()->Close();
        EXPECT_TRUE(fs::is_regular_file(FilePath()));
        // The default 3 differs from the 4 the first read stored in the new file, so 4 proves that
        // file was read.
        EXPECT_EQ(Section("Editor")->ReadInteger("TabWidth", 3), 4);
        EXPECT_TRUE(SettingsNotices::Take().empty());
    }
}

// The second program of the next case: a batch of settings changes on the settings folder it is
// given, held until it is told to save it.
static const bool settingsBatchRegistered = ChildRoles::Register("settings-batch", [] {
    // Points the store at the parent's folder so both programs share one settings file.
    TSettingsStore::SetFolder(qEnvironmentVariable("QDB_CHILD_CONFIG").toStdString());
    // Opened before the write, so the change is held until Commit.
    TConfig::Batch batch;
    Section("Other")->WriteString("Program", "second");
    std::printf("in batch\n");
    std::fflush(stdout);
    char order[16] = {};
    // Blocks until the parent writes a line; end of input means the parent went away, and the
    // child exits without committing.
    if (!std::fgets(order, sizeof order, stdin))
        return 1;
    batch.Commit();
    return 0;
});

// Two programs on one settings folder keep each other's changes: a change made while the other
// program saves waits for its save, and is made on the file it saved.
TEST_F(Config, AChangeWaitsForAnotherProgramsSaveAndKeepsIt)
{
    // The parent's write of 5 must wait while the other program's batch is open, then be made on
    // the file that program saved, so both changes survive.
    Section("Editor")->WriteInteger("TabWidth", 3);
    const auto second = ChildRoles::Start("settings-batch",
                                          {"QDB_CHILD_CONFIG=" + QString::fromStdString(Folder())});
    ASSERT_EQ(ChildRoles::ReadLine(*second), "in batch");
    auto change =
        std::async(std::launch::async, [] { Section("Editor")->WriteInteger("TabWidth", 5); });
    // A change still running after 500 ms counts as waiting on the other program.
    EXPECT_EQ(change.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout)
        << "the change did not wait for the other program's save";
    second->write("save\n");
    ASSERT_TRUE(second->waitForBytesWritten(-1));
    // Returns only once the other program's save released the file.
    change.get();
    ASSERT_TRUE(second->waitForFinished(-1));
    EXPECT_EQ(second->exitCode(), 0);

    TConfig::Instance()->Close();
    EXPECT_EQ(Section("Other")->ReadString("Program", ""), "second");
    EXPECT_EQ(Section("Editor")->ReadInteger("TabWidth", 4), 5);
}

TEST(Preferences, ProgramFolderEndsWithOneSlash)
{
    // FolderOf keeps everything up to and including the last '/', so a path ending in '/' comes
    // back whole and a file at the root gives "/".
    EXPECT_EQ(TPreferences::FolderOf("/opt/quendralith/quendralith"), "/opt/quendralith/");
    EXPECT_EQ(TPreferences::FolderOf("/opt/quendralith/"), "/opt/quendralith/");
    EXPECT_EQ(TPreferences::FolderOf("/quendralith"), "/");
}

TEST(Preferences, TheUsersFilesLiveInTheUsersDataFolder)
{
    // Saves XDG_DATA_HOME so it can be restored; a null value means it was unset, and it is left
    // unset.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/tmp/someone/data");
    EXPECT_EQ(TPreferences::DefaultUserFolder(), "/tmp/someone/data/Quendralith/");
    qunsetenv("XDG_DATA_HOME");
    // Without XDG_DATA_HOME the folder falls back to ~/.local/share in the home folder.
    EXPECT_EQ(TPreferences::DefaultUserFolder(),
              QDir::homePath().toStdString() + "/.local/share/Quendralith/");
    if (!saved.isNull())
        qputenv("XDG_DATA_HOME", saved);
}

TEST(Preferences, StartEmpty)
{
    const TPreferences* preferences = TPreferences::Instance();
    EXPECT_FALSE(preferences->RegularExpression);
    EXPECT_EQ(preferences->SearchText, "");
    EXPECT_EQ(preferences->ReplaceText, "");
    EXPECT_EQ(preferences->SearchHistory, "");
    EXPECT_EQ(preferences->ReplaceHistory, "");
    // Instance gives the same object on every call.
    EXPECT_EQ(TPreferences::Instance(), preferences);
}
