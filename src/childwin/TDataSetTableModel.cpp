#include "childwin/TDataSetTableModel.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/EDatabaseError.h"
#include "core/TScopeExit.h"
#include "core/data/TCellText.h"
#include "core/data/TDataSet.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/TStatementWait.h"

namespace
{

// Rows fetched at a time as the grid scrolls towards the end of what it has.
constexpr int FetchBatch = 1000;

} // namespace

TDataSetTableModel::TDataSetTableModel(QObject* parent) : QAbstractTableModel(parent)
{
    moreRows_.setSingleShot(true);
    moreRows_.setInterval(0);
    connect(&moreRows_, &QTimer::timeout, this, [this] { TellRows(RowsToldAtOnce); });
}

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
    moreRows_.stop();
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
    // Disabled controls may mean a statement fills or writes the data set on a worker thread
    // now: its cells are not read until it has ended.
    const bool read = role == Qt::DisplayRole || role == Qt::EditRole || role == NullRole ||
                      role == Qt::AccessibleTextRole;
    if (!read || !index.isValid() || index.row() >= rows_ || index.column() >= columns_)
        return {};
    if (dataSet_->ControlsDisabled()) {
        unreadFirst_ = unreadFirst_ < 0 ? index.row() : std::min(unreadFirst_, index.row());
        unreadLast_ = std::max(unreadLast_, index.row());
        return {};
    }
    const QVariant text = CellText(index.row(), index.column(),
                                   role == Qt::EditRole ? std::string_view::npos : ShownBytes);
    switch (role) {
    case NullRole:
        return text.isNull();
    // A screen reader reads a NULL as the grid shows it; other cells by their text.
    case Qt::AccessibleTextRole:
        return text.isNull() ? QVariant(NullText) : QVariant();
    default:
        return text;
    }
}

QVariant TDataSetTableModel::StoredText(int record, int column, std::size_t limit) const
{
    if (dataSet_->CellIsNull(record, column))
        return {};
    const std::string_view cell = dataSet_->Cell(record, column);
    const TFieldType type = dataSet_->Fields()[column].DataType();
    // An editor gets every byte: what it gives back is read as the value's bytes.
    if (type == ftBlob)
        return QString::fromStdString(limit == std::string_view::npos
                                          ? TCellText::BinaryToDisplay(cell, cell.size())
                                          : TCellText::BinaryToDisplay(cell));
    // Every grid, copy and export reads a boolean alike, whatever text its server sent.
    if (type == ftBoolean)
        return QString::fromStdString(TCellText::ToDisplay(type, cell));
    const std::string_view shown = TCellText::Prefix(cell, limit);
    return QString::fromUtf8(shown.data(), qsizetype(shown.size()));
}

Qt::ItemFlags TDataSetTableModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return CellsOpenForReading && index.isValid() ? flags | Qt::ItemIsEditable : flags;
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

// While its controls are disabled the data set may be filling on a statement's worker thread:
// a fetch from here would run beside it on the same cursor. Enabling them resets the view,
// which asks again. Rows another call read for its session and not shown yet are more rows too.
bool TDataSetTableModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !TStatementWait::Running() && dataSet_ &&
           !dataSet_->ControlsDisabled() && dataSet_->Active() &&
           (!dataSet_->AllFetched() || dataSet_->RowsFetched() > dataSet_->RowCount());
}

void TDataSetTableModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        ReadRows(FetchBatch);
}

bool TDataSetTableModel::FetchRest(QWidget* keysFor)
{
    if (!dataSet_ || TStatementWait::Running())
        return false;
    return ReadRows(TStatementWait::RestOfResult, keysFor);
}

bool TDataSetTableModel::RowsUntold() const
{
    return dataSet_ && dataSet_->Active() && rows_ < dataSet_->RowCount() + ExtraRows();
}

bool TDataSetTableModel::ReadRows(int count, QWidget* keysFor)
{
    // The rows another call read for its session are shown first: no wait is running. Whoever
    // asked for the rows finds them all in the grid.
    dataSet_->TakeFetched();
    const TScopeExit told([this] { TellRows(std::numeric_limits<int>::max()); });
    try {
        return TStatementWait::ReadRows(*dataSet_, count, keysFor);
    } catch (const EDatabaseError& e) {
        // A read the user stopped in the running box is told as asked for, not as an error.
        if (e.Cancelled)
            ErrorBox::Show(e.Message(), ErrorBox::CancelledCaption, ErrorBox::TIcon::Information);
        else
            ErrorBox::Show(e.what());
        return false;
    } catch (const std::exception& e) {
        // The view asks from inside Qt's own code, which no exception may cross; the data
        // set keeps the rows read before the failure and the user learns why.
        ErrorBox::Show(e.what());
        return false;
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
    if (count > 0)
        TellRows(RowsToldAtOnce);
}

void TDataSetTableModel::TellRows(int count)
{
    if (!dataSet_ || !dataSet_->Active())
        return;
    const int wanted = dataSet_->RowCount() + ExtraRows();
    if (wanted <= rows_)
        return;
    const int told = wanted - rows_ > count ? rows_ + count : wanted;
    beginInsertRows({}, rows_, told - 1);
    rows_ = told;
    endInsertRows();
    if (rows_ < wanted)
        moreRows_.start();
}

void TDataSetTableModel::RowsReadable()
{
    // The rows asked for while they could not be read were drawn empty: they are drawn again.
    const int first = std::exchange(unreadFirst_, -1);
    const int last = std::min(std::exchange(unreadLast_, -1), rows_ - 1);
    if (first >= 0 && first <= last && columns_ > 0)
        emit dataChanged(index(first, 0), index(last, columns_ - 1));
}

void TDataSetTableModel::ResultCutShort(const AnsiString& why)
{
    emit CutShort(QString::fromStdString(why));
}
