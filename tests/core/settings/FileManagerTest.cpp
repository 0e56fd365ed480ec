/*
 * Tests the list of open SQL files. TFile derives its Name from a path and can rename itself, and
 * TFileManager stores its entries in numbered subsections of the Files section of TConfig. The
 * manager writes to the settings on each add and remove, refuses duplicate names, renumbers after
 * removal and raises on positions outside the list.
 */
#include <filesystem>
#include <fstream>

#include "core/Exception.h"
#include "core/settings/ConfigFolderFixture.h"
#include "core/settings/TFileManager.h"

namespace
{

// Reads the Name value of each numbered subsection, giving "?" where the value is absent so a
// missing name shows apart from an empty one.
std::vector<AnsiString> StoredNames(const std::vector<AnsiString>& numbers)
{
    std::vector<AnsiString> names;
    for (const AnsiString& number : numbers)
        names.push_back(
            TConfig::Instance()->OpenSection("Files\\" + number)->ReadString("Name", "?"));
    return names;
}

} // namespace

using OpenFiles = ConfigFolderTest;

// The first ".sql" of the file name is dropped in any letter case, so "my.SqL.sql" gives "my.sql"
// and "a.sql.bak" gives "a.bak"; a ".sql" in a folder name is left alone.
TEST(OpenFile, NameIsTheFileNameWithoutItsFirstSqlExtension)
{
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"/work/Report.SQL", "Report"}, {"/work/a.sql.bak", "a.bak"},
        {"/work/my.SqL.sql", "my.sql"}, {"/work.sql/notes.txt", "notes.txt"},
        {"plain.sql", "plain"},         {"/work/", ""},
    };
    for (const Case& c : cases) {
        const TFile file(c.path);
        EXPECT_EQ(file.Name, c.name) << c.path;
        EXPECT_EQ(file.Path, c.path);
        EXPECT_EQ(file.Flag, 0);
    }
}

TEST(OpenFile, RenameChangesTheEntryNotTheFile)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qfile_rename_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "a.sql") << "select 1";
    TFile file((folder / "a.sql").string());
    file.Rename("b");
    EXPECT_EQ(file.Name, "b");
    EXPECT_EQ(file.Path, (folder / "b.sql").string());
    // The old file stays and no new one appears: only Name and Path change.
    EXPECT_TRUE(std::filesystem::exists(folder / "a.sql"));
    EXPECT_FALSE(std::filesystem::exists(folder / "b.sql"));
    std::filesystem::remove_all(folder);
}

TEST_F(OpenFiles, AddRefusesAnEqualNameOnly)
{
    TFileManager files;
    files.AddFile(TFile("/work/a.sql"));
    // The same name "a" from another folder is refused and the first path is kept, while "A"
    // differs in case and is added.
    files.AddFile(TFile("/other/a.sql"));
    ASSERT_EQ(files.Count(), 1);
    EXPECT_EQ(files.GetFileEntry(0).Path, "/work/a.sql");
    files.AddFile(TFile("/other/A.sql"));
    EXPECT_EQ(files.Count(), 2);
    EXPECT_EQ(StoredNames({"01", "02"}), (std::vector<AnsiString>{"a", "A"}));
    // A new manager loads the entries back from the settings, in their stored order.
    TFileManager reloaded;
    EXPECT_EQ(reloaded.GetFileEntry(1).Path, "/other/A.sql");
}

TEST_F(OpenFiles, RemovingTheFirstRenumbersAtOnce)
{
    TFileManager files;
    for (const char* path : {"/w/one.sql", "/w/two.sql", "/w/three.sql"})
        files.AddFile(TFile(path));
    // The remaining entries are stored again from 01, leaving no numbered gap.
    files.RemoveFile(0);
    EXPECT_EQ(files.GetFileEntry(0).Name, "two");
    EXPECT_EQ(TConfig::Instance()->OpenSection("Files")->GetKeyNames(),
              (std::vector<AnsiString>{"01", "02"}));
    EXPECT_EQ(StoredNames({"01", "02"}), (std::vector<AnsiString>{"two", "three"}));
}

TEST_F(OpenFiles, EmptyListLeavesNoSection)
{
    TFileManager files;
    files.AddFile(TFile("/w/one.sql"));
    files.RemoveFile(0);
    TSettingsStore store;
    // Removing the last entry deletes the whole Files key, not only its subsections.
    EXPECT_FALSE(store.KeyExists("\\Software\\Quendralith\\Files"));
    TFileManager reloaded;
    EXPECT_EQ(reloaded.Count(), 0);
}

TEST_F(OpenFiles, RenameInPlaceIsStoredAtTheNextSave)
{
    TFileManager files;
    files.AddFile(TFile("/w/one.sql"));
    // FileAt gives the entry itself, so the rename shows in the list at once, while the stored
    // name waits for SaveFiles.
    files.FileAt(0).Rename("first");
    EXPECT_EQ(files.GetFileEntry(0).Path, "/w/first.sql");
    EXPECT_EQ(StoredNames({"01"}), (std::vector<AnsiString>{"one"}));
    files.SaveFiles();
    TFileManager reloaded;
    EXPECT_EQ(reloaded.GetFileEntry(0).Name, "first");
    EXPECT_EQ(reloaded.GetFileEntry(0).Path, "/w/first.sql");
}

TEST_F(OpenFiles, StoredEntriesLoadAsTheyAre)
{
    // Written by hand: a missing file, and an entry without a name.
    TConfig::Instance()->OpenSection("Files\\01")->WriteString("File", "/gone/x.sql");
    TConfig::Instance()->OpenSection("Files\\01")->WriteString("Name", "x");
    TConfig::Instance()->OpenSection("Files\\02")->WriteString("File", "/w/y.sql");
    TFileManager files;
    // Loading keeps an entry whose file is missing, and an entry without a Name loads with an
    // empty name, which is then written to its subsection.
    ASSERT_EQ(files.Count(), 2);
    EXPECT_EQ(files.GetFileEntry(0).Path, "/gone/x.sql");
    EXPECT_EQ(files.GetFileEntry(1).Name, "");
    EXPECT_TRUE(TConfig::Instance()->OpenSection("Files\\02")->ValueExists("Name"));
}

TEST_F(OpenFiles, PositionOutsideTheListRaisesAndChangesNothing)
{
    TFileManager files;
    files.AddFile(TFile("/w/one.sql"));
    // With one entry, both -1 and 1 lie outside the list; each raises with its index in the
    // message and leaves the list unchanged.
    for (int index : {-1, 1}) {
        const AnsiString message =
            "The file number " + std::to_string(index) + " exceeds maximum list size!";
        EXPECT_THROW(files.GetFileEntry(index), Exception);
        EXPECT_THROW(files.FileAt(index), Exception);
        try {
            files.RemoveFile(index);
            ADD_FAILURE() << "no error for " << index;
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), message);
        }
    }
    EXPECT_EQ(files.Count(), 1);
}
