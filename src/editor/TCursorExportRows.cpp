/*
 * Presents a client cursor's current row for export; a NULL cell reads as an empty view.
 */
#include "editor/TCursorExportRows.h"

TCursorExportRows::TCursorExportRows(std::unique_ptr<TClientCursor> cursor)
    : cursor_(std::move(cursor))
{
}

std::string_view TCursorExportRows::Cell(int column) const
{
    const TCellRef& cell = row_[column];
    return cell.IsNull ? std::string_view() : std::string_view(cell.Data, cell.Size);
}
