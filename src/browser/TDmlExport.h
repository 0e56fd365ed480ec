#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include <QString>

#include "core/AnsiString.h"

class IBaseQuery;
class TDataSetExportRows;
class TManagedConnection;

// The rows of whole tables as INSERT statements in one file, table after table in the order
// given. Each table is read with its own SELECT on a query of the connection and its rows
// written as they arrive; the file appears under its name only when every table was written.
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
    void Reading(TDataSetExportRows* rows);

    TManagedConnection& connection_;
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    TDataSetExportRows* rows_ = nullptr;
    IBaseQuery* query_ = nullptr;
};
