#include "childwin/TDataSetExportRows.h"

#include "core/Exception.h"
#include "core/data/TDataSet.h"

TDataSetExportRows::TDataSetExportRows(TDataSet& data) : data_(data)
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
    ++row_;
    while (row_ >= data_.RowCount() && !data_.AllFetched())
        data_.FetchMore(FetchStep);
    // A read the server stopped for the cancel ends the rows early: the file is not written.
    if (Cancelled)
        throw Exception("Export cancelled");
    return row_ < data_.RowCount();
}

std::string_view TDataSetExportRows::Cell(int column) const
{
    return data_.Cell(row_, column);
}

bool TDataSetExportRows::IsNull(int column) const
{
    return data_.CellIsNull(row_, column);
}
