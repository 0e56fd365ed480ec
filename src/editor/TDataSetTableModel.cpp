#include "editor/TDataSetTableModel.h"

#include "core/data/TDataSet.h"

namespace
{

constexpr int FetchBatch = 1000;

} // namespace

TDataSetTableModel::TDataSetTableModel(QObject* parent) : QAbstractTableModel(parent) {}

TDataSetTableModel::~TDataSetTableModel()
{
    SetDataSet(nullptr);
}

void TDataSetTableModel::SetDataSet(TDataSet* dataSet)
{
    if (dataSet_)
        dataSet_->RemoveObserver(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->AddObserver(this);
    Reset();
}

void TDataSetTableModel::Reset()
{
    beginResetModel();
    const bool active = dataSet_ && dataSet_->Active();
    rows_ = active ? dataSet_->RowCount() : 0;
    columns_ = active ? dataSet_->FieldCount() : 0;
    endResetModel();
}

int TDataSetTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int TDataSetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant TDataSetTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_ ||
        index.column() >= columns_)
        return {};
    if (dataSet_->CellIsNull(index.row(), index.column()))
        return {};
    const std::string_view cell = dataSet_->Cell(index.row(), index.column());
    return QString::fromUtf8(cell.data(), qsizetype(cell.size()));
}

QVariant TDataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section >= columns_)
        return {};
    return QString::fromStdString(dataSet_->Fields()[section].FieldName());
}

bool TDataSetTableModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && dataSet_ && dataSet_->Active() && !dataSet_->AllFetched();
}

void TDataSetTableModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        dataSet_->FetchMore(FetchBatch);
}

void TDataSetTableModel::DataChanged()
{
    Reset();
}

void TDataSetTableModel::LayoutChanged()
{
    Reset();
}

void TDataSetTableModel::RecordChanged(int row)
{
    if (row < rows_)
        emit dataChanged(index(row, 0), index(row, columns_ - 1));
}

void TDataSetTableModel::RowsAppended(int first, int count)
{
    if (count <= 0)
        return;
    beginInsertRows({}, rows_, rows_ + count - 1);
    rows_ = first + count;
    endInsertRows();
}
