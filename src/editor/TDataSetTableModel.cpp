#include "editor/TDataSetTableModel.h"

#include "core/data/TDataSet.h"
#include "core/ui/ErrorBox.h"

namespace
{

// Rows fetched at a time as the grid scrolls towards the end of what it has.
constexpr int FetchBatch = 1000;
// Bytes of a binary value shown in a cell; the rest is marked "...".
constexpr qsizetype ShownBytes = 64;

// Binary values as hex digits: their bytes drawn as text are unreadable marks.
QString BinaryText(std::string_view bytes)
{
    const QByteArray shown =
        QByteArray(bytes.data(), std::min(qsizetype(bytes.size()), ShownBytes)).toHex(' ');
    return QString::fromLatin1(shown) + (qsizetype(bytes.size()) > ShownBytes ? " ..." : "");
}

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
    rows_ = active ? dataSet_->RowCount() + ExtraRows() : 0;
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
    return CellText(index.row(), index.column());
}

QVariant TDataSetTableModel::StoredText(int record, int column) const
{
    if (dataSet_->CellIsNull(record, column))
        return {};
    const std::string_view cell = dataSet_->Cell(record, column);
    if (dataSet_->Fields()[column].DataType() == ftBlob)
        return BinaryText(cell);
    return QString::fromUtf8(cell.data(), qsizetype(cell.size()));
}

QVariant TDataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A caption wider than its column keeps its start in view; centred, it lost both ends.
    if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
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
    // A data set whose views are told nothing is being opened on a worker thread: the view
    // asking for rows from a repaint meanwhile would read its cursor beside the worker.
    return !parent.isValid() && dataSet_ && dataSet_->Active() && !dataSet_->ControlsDisabled() &&
           !dataSet_->AllFetched();
}

void TDataSetTableModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        dataSet_->FetchMore(FetchBatch);
    } catch (const std::exception& e) {
        // The view asks from inside Qt's own code, which no exception may cross; the data
        // set keeps the rows read before the failure and the user learns why.
        ErrorBox::Show(e.what());
    }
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
    const int gridRow = GridRowOf(row);
    if (gridRow < rows_)
        emit dataChanged(index(gridRow, 0), index(gridRow, columns_ - 1));
}

void TDataSetTableModel::RowsAppended(int /*first*/, int count)
{
    if (count <= 0)
        return;
    beginInsertRows({}, rows_, rows_ + count - 1);
    rows_ += count;
    endInsertRows();
}
