/*
 * Keeps the editor's open-file list in memory and mirrors it to the "Files" settings section, one
 * numbered subkey per entry holding Name, File and, when known, Window. Loading reads the subkeys
 * in numeric order. Each save first merges in stored entries whose names this program has never
 * had. It then deletes the whole section and rewrites it inside one Batch.
 */
#include "core/settings/TFileManager.h"

#include <algorithm>

#include "core/Exception.h"
#include "core/settings/TConfig.h"

namespace
{

constexpr const char* FilesSection = "Files";

} // namespace

TFileManager* TFileManager::Instance()
{
    static TFileManager manager;
    return &manager;
}

TFileManager::TFileManager()
{
    LoadFiles();
}

TFiles TFileManager::StoredFiles()
{
    TFiles files;
    const std::vector<AnsiString> names =
        TConfig::InListOrder(TConfig::Instance()->OpenSection(FilesSection)->GetKeyNames());
    for (const AnsiString& name : names) {
        const AnsiString section = AnsiString(FilesSection) + "\\" + name;
        // Each value gets its own OpenSection because a read of a missing value writes its default
        // and closes the key.
        const AnsiString path = TConfig::Instance()->OpenSection(section)->ReadString("File", "");
        const AnsiString tabName =
            TConfig::Instance()->OpenSection(section)->ReadString("Name", "");
        TFile& file = files.emplace_back(tabName, path, 0);
        // Checked first so that an entry without a window does not get an empty Window value
        // written as its default.
        if (TConfig::Instance()->OpenSection(section)->ValueExists("Window"))
            file.Window = TConfig::Instance()->OpenSection(section)->ReadString("Window", "");
    }
    return files;
}

void TFileManager::LoadFiles()
{
    files_ = StoredFiles();
    for (const TFile& file : files_)
        known_.insert(file.Name);
}

void TFileManager::SaveFiles()
{
    TConfig::Batch batch;
    // Another program on the same settings may have added entries since this one read the
    // list: they are kept.
    for (const TFile& file : files_) // renamed in place since
        known_.insert(file.Name);
    for (const TFile& stored : StoredFiles())
        if (known_.insert(stored.Name).second)
            files_.push_back(stored);
    // Any non-empty name deletes the section just opened, so this drops "Files" with all its
    // numbered subkeys before they are rewritten.
    TConfig::Instance()->OpenSection(FilesSection)->Delete(FilesSection);
    for (size_t i = 0; i < files_.size(); ++i) {
        const AnsiString section =
            AnsiString(FilesSection) + "\\" + TConfig::NumberedKeyName(int(i) + 1);
        TConfig::Instance()->OpenSection(section)->WriteString("Name", files_[i].Name);
        TConfig::Instance()->OpenSection(section)->WriteString("File", files_[i].Path);
        if (!files_[i].Window.empty())
            TConfig::Instance()->OpenSection(section)->WriteString("Window", files_[i].Window);
    }
    batch.Commit();
}

void TFileManager::AddFile(const TFile& file)
{
    const bool present = std::any_of(files_.begin(), files_.end(),
                                     [&](const TFile& open) { return open.Name == file.Name; });
    // A duplicate name neither adds nor saves.
    if (present)
        return;
    files_.push_back(file);
    known_.insert(file.Name);
    SaveFiles();
}

bool TFileManager::IsForWindowBeingOpened(const TFile& file) const
{
    return RestoringWindow.empty() || file.Window.empty() || file.Window == RestoringWindow;
}

void TFileManager::CheckIndex(int index) const
{
    // The unsigned cast turns a negative index into a huge one, so -1 fails the same single test
    // as Count().
    if (unsigned(index) >= files_.size())
        throw Exception("The file number " + std::to_string(index) + " exceeds maximum list size!");
}

TFile TFileManager::GetFileEntry(int index) const
{
    CheckIndex(index);
    return files_[index];
}

void TFileManager::RemoveFile(int index)
{
    CheckIndex(index);
    files_.erase(files_.begin() + index);
    SaveFiles();
}

TFile& TFileManager::FileAt(int index)
{
    CheckIndex(index);
    return files_[index];
}
