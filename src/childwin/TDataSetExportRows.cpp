/*
 * Walks a data set's records by position for an export, through the given record list or from the
 * first record on, fetching FetchStep more rows whenever the position passes those held. A cancel
 * raises Exception, and a failed fetch ends the rows, keeping its message for Unread.
 */
#include "childwin/TDataSetExportRows.h"

#include "core/EDatabaseError.h"
#include "core/Exception.h"
#include "core/data/TDataSet.h"

TDataSetExportRows::TDataSetExportRows(TDataSet& data, std::optional<std::vector<int>> records)
    : data_(data), records_(std::move(records))
{
    for (int i = 0; i < data.FieldCount(); ++i) {
        const TField& field = data.Fields()[i];
        TColumnInfo column;
        column.Name = field.FieldName();
        column.Type = field.DataType();
        column.Size = field.Size();
        columns_.push_back(column);
    }
}

bool TDataSetExportRows::Next()
{
    if (Cancelled)
        throw Exception("Export cancelled");
    // at_ starts at -1, so the first Next reads index 0.
    ++at_;
    if (records_) {
        const bool more = std::size_t(at_) < records_->size();
        row_ = more ? (*records_)[std::size_t(at_)] : -1;
        return more;
    }
    row_ = at_;
    // Fetches repeat until the row is held, all rows are fetched or a fetch fails.
    while (row_ >= data_.RowCount() && !data_.AllFetched() && Fetched()) {
    }
    return row_ < data_.RowCount();
}

bool TDataSetExportRows::Fetched()
{
    try {
        data_.FetchMore(FetchStep);
    } catch (const EDatabaseError& error) {
        // A read the server stopped for the cancel ends the rows early: the file is not written.
        if (Cancelled)
            throw Exception("Export cancelled");
        unread_ = error.what();
        return false;
    }
    if (Cancelled)
        throw Exception("Export cancelled");
    return true;
}

std::string_view TDataSetExportRows::Cell(int column) const
{
    return data_.Cell(row_, column);
}

bool TDataSetExportRows::IsNull(int column) const
{
    return data_.CellIsNull(row_, column);
}
