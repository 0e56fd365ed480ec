#pragma once

// What saves of this program left behind when they were killed half-way: their temporaries in
// the folders the program writes the user's files in (settings, data folder, the editor's
// files and the folders of the files its tabs hold). Run at start; a save another running
// program has in flight is left alone.
namespace LeftoverSaves
{
void RemoveAll();
} // namespace LeftoverSaves
