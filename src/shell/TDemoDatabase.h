#pragma once

#include "core/AnsiString.h"

// A small Firebird database with sample tables, made on the first run (no saved logins)
// together with a saved login for it, so a newcomer connects with one double click. It runs
// on the embedded engine: no server is needed.
class TDemoDatabase
{
  public:
    // In the user's data folder: ~/.local/share/Quendralith/demo.fdb.
    static AnsiString DefaultPath();
    // Makes the file with its tables and rows unless it exists.
    static void Create(const AnsiString& path);
    // When there is no saved login yet: the demo database and a login for it.
    static void SeedOnFirstRun(const AnsiString& path = DefaultPath());
};
