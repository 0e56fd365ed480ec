#pragma once

#include <atomic>
#include <optional>

#include "childwin/IExportRows.h"
#include "core/AnsiString.h"

class TDataSet;

// The rows of an open data set: the records given, in their order, or else every record from
// the first to the last, the rows it has still to fetch included. Rows are read by position, so
// the data set's current record never moves. A fetch that fails (a lost session, a server gone)
// ends the rows there: the rows read before are written, and Unread says why the rest is not.
class TDataSetExportRows : public IExportRows
{
  public:
    // Rows fetched from the server at a time when the data set has more to read.
    static constexpr int FetchStep = 1000;

    explicit TDataSetExportRows(TDataSet& data,
                                std::optional<std::vector<int>> records = std::nullopt);

    // Set from another thread to stop the export: the next row raises Exception.
    std::atomic<bool> Cancelled{false};

    const std::vector<TColumnInfo>& Columns() const override { return columns_; }
    bool Next() override;
    std::string_view Cell(int column) const override;
    bool IsNull(int column) const override;
    // Why the rest of the result could not be read; empty when nothing failed.
    const AnsiString& Unread() const { return unread_; }

  private:
    bool Fetched();

    TDataSet& data_;
    std::optional<std::vector<int>> records_;
    std::vector<TColumnInfo> columns_;
    int at_ = -1;
    int row_ = -1;
    AnsiString unread_;
};
