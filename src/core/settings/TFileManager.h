#pragma once

#include "core/settings/TFile.h"

// The SQL files open as tabs of the SQL editor, in tab order, kept in the settings section
// "Files" as numbered subkeys so that the next run opens the same tabs.
class TFileManager
{
  public:
    static TFileManager* Instance();
    // A list with the entries as stored (the process-wide one is made through Instance).
    TFileManager();

    int Count() const { return int(files_.size()); }
    void LoadFiles();
    void SaveFiles();
    // Appends and saves unless an entry has the same name (case counts).
    void AddFile(const TFile& file);
    // Positions run from 0 to Count() - 1; any other raises
    // "The file number <index> exceeds maximum list size!".
    TFile GetFileEntry(int index) const;
    void RemoveFile(int index);
    // The entry itself, changed in place; the change is stored at the next SaveFiles.
    TFile& FileAt(int index);

  private:
    void CheckIndex(int index) const;

    TFiles files_;
};
