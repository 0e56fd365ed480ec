#pragma once

#include <atomic>
#include <memory>

#include "childwin/IExportRows.h"

// A server's result streamed straight into an export: each row is dropped when the next one
// is read, so memory stays flat however many rows the result has.
class TCursorExportRows : public IExportRows
{
  public:
    explicit TCursorExportRows(std::unique_ptr<TClientCursor> cursor);

    // Set from another thread to stop the export: the next row raises Exception.
    std::atomic<bool> Cancelled{false};

    const std::vector<TColumnInfo>& Columns() const override { return cursor_->Columns(); }
    bool Next() override;
    std::string_view Cell(int column) const override;
    bool IsNull(int column) const override { return row_[column].IsNull; }

  private:
    std::unique_ptr<TClientCursor> cursor_;
    std::vector<TCellRef> row_;
};
