#pragma once

#include "core/AnsiString.h"

// Keeps the settings saves of other running programs out while this one reads the settings
// file, changes it and writes it back, so that no program writes over what another saved
// meanwhile: an exclusive lock on the settings folder itself (no file of its own), released
// with the last holder in this program. A program that dies lets go of it. Where the folder
// takes no lock (it is missing, or on a file system without locks) the change goes on without
// one. Another program keeps it for a save only: one that keeps it longer than a few seconds
// has stopped, and the change is then not saved at all (Holds says so), which the store tells
// the user. On the user-interface thread the wait lets the program's events go on (painting,
// timers; the user's input waits), so the window never stops.
class TSettingsLock
{
  public:
    explicit TSettingsLock(const AnsiString& folder);
    ~TSettingsLock();
    TSettingsLock(const TSettingsLock&) = delete;
    TSettingsLock& operator=(const TSettingsLock&) = delete;

    // Whether a save into the folder may go on now: this program holds its lock, or the folder
    // takes none. False while no holder lives here, while the first one still waits (a
    // handler that ran meanwhile), and when another program held it past the wait.
    static bool Holds(const AnsiString& folder);
    // Why a save was refused when Holds is false.
    static AnsiString HeldElsewhereText(const AnsiString& folder);

    // The longest a change waits for another program's save, in seconds.
    static constexpr int LongestWaitSeconds = 5;

  private:
    AnsiString folder_;
};
