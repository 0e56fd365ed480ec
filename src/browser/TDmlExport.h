#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include <QString>

#include "core/AnsiString.h"

class TClientConnection;
class TCursorExportRows;
class TManagedConnection;

// The rows of whole tables as INSERT statements in one file, table after table in the order
// given. Each table is read with its own SELECT straight from the connection's driver and
// its rows written as they arrive, none kept; the file appears under its name only when
// every table was written. Inside the user's open transaction the reads run behind a
// savepoint, so a failed or cancelled export leaves that transaction usable. The statements
// give identity columns their exported values, also where the server numbers a column always.
class TDmlExport
{
  public:
    explicit TDmlExport(TManagedConnection& connection);

    // tables: names as the tables window lists them. Returns the rows written; raises
    // Exception when a table cannot be read or the file cannot be written.
    std::int64_t ToFile(const std::vector<AnsiString>& tables, const QString& path);

    // Called from another thread: the export stops at the next row or fetch and raises.
    void Cancel();

  private:
    std::int64_t Write(const std::vector<AnsiString>& tables, const QString& path);
    void Reading(TCursorExportRows* rows);
    bool NumbersAlways(const AnsiString& table);

    TManagedConnection& connection_;
    TClientConnection& client_;
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    TCursorExportRows* rows_ = nullptr;
    bool running_ = false;
};
