/*
 * Each Next checks for a cancel, then passes the single row buffer row_ to the cursor's Fetch;
 * Cell and IsNull read that buffer.
 */
#include "childwin/TCursorExportRows.h"

#include "core/Exception.h"

TCursorExportRows::TCursorExportRows(std::unique_ptr<TClientCursor> cursor)
    : cursor_(std::move(cursor))
{
}

bool TCursorExportRows::Next()
{
    if (Cancelled)
        throw Exception("Export cancelled");
    return cursor_->Fetch(row_);
}

std::string_view TCursorExportRows::Cell(int column) const
{
    const TCellRef& cell = row_[column];
    return cell.IsNull ? std::string_view() : std::string_view(cell.Data, cell.Size);
}
