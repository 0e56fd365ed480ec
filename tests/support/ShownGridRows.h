#pragma once

#include <QAbstractItemModel>
#include <QAbstractProxyModel>

#include "childwin/IExportRows.h"
#include "childwin/TDataSetTableModel.h"
#include "core/data/TDataSet.h"

// The rows a data grid shows, in its order, as an export reads them: the record behind each row
// the grid paints (through its sorting and filtering), its cells as the data set holds them. What
// a test expects an export of the grid to write.
class TShownGridRows : public IExportRows
{
  public:
    TShownGridRows(const QAbstractItemModel& grid, const TDataSet& data) : data_(data)
    {
        for (int i = 0; i < data.FieldCount(); ++i) {
            const TField& field = data.Fields()[i];
            TColumnInfo column;
            column.Name = field.FieldName();
            column.Type = field.DataType();
            column.Size = field.Size();
            columns_.push_back(column);
        }
        for (int row = 0; row < grid.rowCount(); ++row) {
            QModelIndex cell = grid.index(row, 0);
            while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(cell.model()))
                cell = proxy->mapToSource(cell);
            const auto* model = qobject_cast<const TDataSetTableModel*>(cell.model());
            const int record = model ? model->RecordOf(cell.row()) : cell.row();
            if (record >= 0)
                records_.push_back(record);
        }
    }

    // The records, in the grid's order.
    const std::vector<int>& Records() const { return records_; }

    const std::vector<TColumnInfo>& Columns() const override { return columns_; }
    bool Next() override { return std::size_t(++at_) < records_.size(); }
    std::string_view Cell(int column) const override
    {
        return data_.Cell(records_[std::size_t(at_)], column);
    }
    bool IsNull(int column) const override
    {
        return data_.CellIsNull(records_[std::size_t(at_)], column);
    }

  private:
    const TDataSet& data_;
    std::vector<TColumnInfo> columns_;
    std::vector<int> records_;
    int at_ = -1;
};
