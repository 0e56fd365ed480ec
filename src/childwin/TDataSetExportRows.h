#pragma once

#include <atomic>

#include "childwin/IExportRows.h"

class TDataSet;

// The rows of an open data set from its first to its last, the rows it has still to fetch
// included. Rows are read by position, so the data set's current record never moves.
class TDataSetExportRows : public IExportRows
{
  public:
    // Rows fetched from the server at a time when the data set has more to read.
    static constexpr int FetchStep = 1000;

    explicit TDataSetExportRows(TDataSet& data);

    // Set from another thread to stop the export: the next row raises Exception.
    std::atomic<bool> Cancelled{false};

    const std::vector<TColumnInfo>& Columns() const override { return columns_; }
    bool Next() override;
    std::string_view Cell(int column) const override;
    bool IsNull(int column) const override;

  private:
    TDataSet& data_;
    std::vector<TColumnInfo> columns_;
    int row_ = -1;
};
