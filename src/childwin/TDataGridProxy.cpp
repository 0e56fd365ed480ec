#include "childwin/TDataGridProxy.h"

#include <optional>
#include <string>

#include "childwin/TDataSetTableModel.h"
#include "core/data/TCellOrder.h"
#include "core/data/TDataSet.h"

namespace
{

std::optional<std::string> CellOf(const QModelIndex& index)
{
    const QVariant value = index.data(Qt::EditRole);
    if (value.isNull())
        return std::nullopt;
    return value.toString().toStdString();
}

} // namespace

TDataGridProxy::TDataGridProxy(TDataSetTableModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), source_(source)
{
    setSourceModel(source);
    setFilterKeyColumn(-1);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    // A cell's whole value, not the part it shows.
    setFilterRole(Qt::EditRole);
}

void TDataGridProxy::sort(int column, Qt::SortOrder order)
{
    if (column >= 0 && !ReadWholeResult())
        return;
    QSortFilterProxyModel::sort(column, order);
}

void TDataGridProxy::SetFilterText(const QString& text)
{
    if (!text.isEmpty() && !ReadWholeResult())
        return;
    setFilterFixedString(text);
}

bool TDataGridProxy::ReadWholeResult() const
{
    TDataSet* data = source_->DataSet();
    // Rows another call read for its session count once shown.
    return !data || !data->Active() ||
           (data->AllFetched() && data->RowsFetched() == data->RowCount()) || source_->FetchRest();
}

bool TDataGridProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    TDataSet* data = source_->DataSet();
    if (!data || left.column() >= data->FieldCount())
        return QSortFilterProxyModel::lessThan(left, right);
    const TFieldType type = data->Fields()[left.column()].DataType();
    const std::optional<std::string> a = CellOf(left);
    const std::optional<std::string> b = CellOf(right);
    return TCellOrder::Compare(type, a ? std::optional<std::string_view>(*a) : std::nullopt,
                               b ? std::optional<std::string_view>(*b) : std::nullopt) < 0;
}
