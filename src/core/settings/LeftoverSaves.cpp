/*
 * Gathers every folder the program writes the user's files in into a set, so that a folder named
 * twice is swept once, then removes save leftovers from each.
 */
#include "core/settings/LeftoverSaves.h"

#include <filesystem>
#include <set>

#include "core/settings/AtomicFile.h"
#include "core/settings/TFileManager.h"
#include "core/settings/TPreferences.h"
#include "core/settings/TSettingsStore.h"

void LeftoverSaves::RemoveAll()
{
    const std::filesystem::path data = TPreferences::Instance()->UserFolder;
    std::set<std::filesystem::path> folders{TSettingsStore::Folder(), data, data / "files"};
    const TFileManager stored;
    // Adds the folder of each file the file manager holds; a bare file name gives an empty parent.
    for (int index = 0; index < stored.Count(); ++index)
        folders.insert(std::filesystem::path(stored.GetFileEntry(index).Path).parent_path());
    for (const std::filesystem::path& folder : folders)
        AtomicFile::RemoveLeftovers(folder.lexically_normal());
}
