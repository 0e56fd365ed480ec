#pragma once

#include <future>

#include "core/AnsiString.h"

// A small Firebird database with sample tables, and on the first run (no saved logins) a
// saved login for it, so a newcomer connects with one double click. It runs on the embedded
// engine: no server is needed. The file is made in the background so the start does not wait
// for it; a connect to it waits instead.
class TDemoDatabase
{
  public:
    // While it lives, a connect to the database at this path first readies it.
    explicit TDemoDatabase(AnsiString path = DefaultPath());
    // Waits for a making still under way, so no half-made file is left.
    ~TDemoDatabase();
    TDemoDatabase(const TDemoDatabase&) = delete;
    TDemoDatabase& operator=(const TDemoDatabase&) = delete;

    // In the user's data folder: ~/.local/share/Quendralith/demo.fdb.
    static AnsiString DefaultPath();
    // Makes the file with its tables and rows unless it exists.
    static void Create(const AnsiString& path);

    // When there is no saved login yet: a login for the demo, and its file begun.
    void SeedOnFirstRun();
    // Waits for the file begun, or makes it when it is missing; raises why it could not be
    // made, and the next call tries again.
    void MakeReady();

  private:
    AnsiString path_;
    std::future<void> making_;
};
