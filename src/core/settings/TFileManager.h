#pragma once

#include <set>

#include "core/settings/TFile.h"

// The SQL files open as tabs of the SQL editor, in tab order, kept in the settings section
// "Files" as numbered subkeys so that the next run opens the same tabs. Two programs on one
// settings file keep each other's entries.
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

    // While the saved desktop reopens an editor window: the name it had, whose entries (and
    // those of no known window) it takes. Empty otherwise: a new window takes every entry no
    // other window holds.
    AnsiString RestoringWindow;
    // Whether the window of that name, now opening, takes the entry.
    bool IsForWindowBeingOpened(const TFile& file) const;

  private:
    void CheckIndex(int index) const;
    static TFiles StoredFiles();

    TFiles files_;
    // Every name this program has had in its list, removed ones included: a stored entry of
    // another name was added by another program and is kept when this one saves.
    std::set<AnsiString> known_;
};
