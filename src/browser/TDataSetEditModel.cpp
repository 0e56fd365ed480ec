#include "browser/TDataSetEditModel.h"

#include <string>

#include "core/ErrorBox.h"
#include "core/Exception.h"
#include "core/data/TCellText.h"
#include "core/data/TDataSet.h"

namespace
{

// Rows fetched at a time as the grid scrolls towards the end of what it has.
constexpr int FetchBatch = 1000;

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

TDataSetEditModel::TDataSetEditModel(QObject* parent) : QAbstractTableModel(parent) {}

TDataSetEditModel::~TDataSetEditModel()
{
    SetDataSet(nullptr);
}

void TDataSetEditModel::SetDataSet(TDataSet* dataSet)
{
    if (dataSet_)
        dataSet_->RemoveObserver(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->AddObserver(this);
    Reset();
}

void TDataSetEditModel::Reset()
{
    beginResetModel();
    const bool active = dataSet_ && dataSet_->Active();
    rows_ = active ? dataSet_->RowCount() + (dataSet_->State() == dsInsert ? 1 : 0) : 0;
    columns_ = active ? dataSet_->FieldCount() : 0;
    endResetModel();
}

int TDataSetEditModel::InsertRow() const
{
    if (!dataSet_ || dataSet_->State() != dsInsert)
        return -1;
    return dataSet_->RowCount() ? dataSet_->RecNo() - 1 : 0;
}

int TDataSetEditModel::RecordOf(int gridRow) const
{
    const int insertRow = InsertRow();
    return insertRow >= 0 && gridRow > insertRow ? gridRow - 1 : gridRow;
}

int TDataSetEditModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int TDataSetEditModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant TDataSetEditModel::CellText(int gridRow, int column) const
{
    const TFieldType type = dataSet_->Fields()[column].DataType();
    const bool editing = dataSet_->State() == dsEdit && dataSet_->RecNo() - 1 == gridRow;
    if (gridRow == InsertRow() || editing) {
        if (dataSet_->CurrentCellIsNull(column))
            return {};
        return QString::fromStdString(TCellText::ToDisplay(type, dataSet_->CurrentCell(column)));
    }
    const int record = RecordOf(gridRow);
    if (dataSet_->CellIsNull(record, column))
        return {};
    const std::string_view cell = dataSet_->Cell(record, column);
    if (type == ftBoolean)
        return QString::fromStdString(TCellText::ToDisplay(type, cell));
    return ToQString(cell);
}

QVariant TDataSetEditModel::data(const QModelIndex& index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid() ||
        index.row() >= rows_ || index.column() >= columns_)
        return {};
    return CellText(index.row(), index.column());
}

Qt::ItemFlags TDataSetEditModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && dataSet_ && !dataSet_->ReadOnly)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TDataSetEditModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rows_ ||
        index.column() >= columns_)
        return false;
    try {
        WriteCell(index.row(), index.column(), value);
    } catch (const std::exception& e) {
        // A value the field refuses: the grid's editor has no way to carry the error on.
        ErrorBox::Show(e.what());
        return false;
    }
    emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columns_ - 1));
    return true;
}

// The insert row keeps its values in the record being inserted until the data set posts
// it; a stored row is edited and posted at once, which the cache keeps until applied.
void TDataSetEditModel::WriteCell(int gridRow, int column, const QVariant& value)
{
    TField& field = dataSet_->Fields()[column];
    const auto write = [&] {
        if (value.isNull())
            field.Clear();
        else
            field.SetAsString(value.toString().toStdString());
    };
    if (gridRow == InsertRow()) {
        write();
        return;
    }
    int record = RecordOf(gridRow);
    if (dataSet_->State() == dsInsert) {
        // Leaving the new record posts it; it then stands where its row was shown.
        dataSet_->Post();
        record = gridRow;
    }
    dataSet_->GotoBookmark(std::to_string(record));
    dataSet_->Edit();
    try {
        write();
        dataSet_->Post();
    } catch (...) {
        dataSet_->Cancel();
        throw;
    }
}

QVariant TDataSetEditModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section == InsertRow() ? QVariant("*") : QVariant(section + 1);
    if (section >= columns_)
        return {};
    return QString::fromStdString(dataSet_->Fields()[section].FieldName());
}

bool TDataSetEditModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && dataSet_ && dataSet_->Active() && !dataSet_->AllFetched();
}

void TDataSetEditModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        dataSet_->FetchMore(FetchBatch);
    } catch (const std::exception& e) {
        // The data set has closed itself on the failed fetch; the view only learns why.
        ErrorBox::Show(e.what());
    }
}

void TDataSetEditModel::DataChanged()
{
    Reset();
}

void TDataSetEditModel::LayoutChanged()
{
    Reset();
}

void TDataSetEditModel::RecordChanged(int row)
{
    const int gridRow = InsertRow() >= 0 && row >= InsertRow() ? row + 1 : row;
    if (gridRow < rows_)
        emit dataChanged(index(gridRow, 0), index(gridRow, columns_ - 1));
}

void TDataSetEditModel::RowsAppended(int first, int count)
{
    if (count <= 0)
        return;
    beginInsertRows({}, rows_, rows_ + count - 1);
    rows_ += count;
    endInsertRows();
}
