#pragma once

#include "core/AnsiString.h"

// Keeps the settings saves of other running programs out while this one reads the settings
// file, changes it and writes it back, so that no program writes over what another saved
// meanwhile: an exclusive lock on the settings folder itself (no file of its own), released
// with the last holder in this program. A program that dies lets go of it. Where the folder
// takes no lock (it is missing, or on a file system without locks) the change goes on without
// one; so it does, told on the error output, when another program keeps it for longer than a
// few seconds.
class TSettingsLock
{
  public:
    explicit TSettingsLock(const AnsiString& folder);
    ~TSettingsLock();
    TSettingsLock(const TSettingsLock&) = delete;
    TSettingsLock& operator=(const TSettingsLock&) = delete;

  private:
    AnsiString folder_;
};
