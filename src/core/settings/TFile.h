#pragma once

#include <cstdint>
#include <vector>

#include "core/AnsiString.h"

// One SQL file open as a tab of the SQL editor.
class TFile
{
  public:
    // Name := the path's file name with its first ".sql" (any letter case) cut out wherever
    // it stands: "/work/Report.SQL" gives "Report", "a.sql.bak" gives "a.bak".
    explicit TFile(const AnsiString& path);
    TFile(const AnsiString& name, const AnsiString& path, std::uint8_t flag);

    // Renames the entry, not the file: Path := the old folder + newName + ".sql".
    void Rename(const AnsiString& newName);

    AnsiString Name; // tab caption
    AnsiString Path;
    std::uint8_t Flag = 0; // 0 when made; not stored
    // The editor window whose tab it was when the list was saved ("_ChildSQL_1"), so that a
    // restored desktop gives every window its own tabs again; empty when not known.
    AnsiString Window;
};

using TFiles = std::vector<TFile>;
