#include "childwin/TGridClipboard.h"

#include <map>
#include <set>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include "childwin/IUserPrompt.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TGridClipboardText.h"
#include "core/access/TManagedConnection.h"
#include "core/data/TDataSet.h"
#include "core/text/TextRoutines.h"
#include "core/ui/TStatementWait.h"
#include "dialects/ISQL.h"

TGridClipboard::TGridClipboard(QTableView& grid, TDataSet* data, TManagedConnection* connection,
                               IUserPrompt& prompt)
    : grid_(grid), data_(data && data->Active() ? data : nullptr), connection_(connection),
      prompt_(prompt)
{
}

void TGridClipboard::Put(const AnsiString& text)
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(text));
}

AnsiString TGridClipboard::HiddenColumn() const
{
    return connection_ && connection_->SQL ? connection_->SQL->GetHiddenColumnName() : "";
}

QModelIndex TGridClipboard::SourceIndex(const QModelIndex& index) const
{
    QModelIndex source = index;
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(source.model()))
        source = proxy->mapToSource(source);
    // A record being inserted is not stored yet, and the rows below it show stored rows one up.
    const auto* model = qobject_cast<const TDataSetTableModel*>(source.model());
    if (!model || !source.isValid())
        return source;
    const int record = model->RecordOf(source.row());
    return record < 0 ? QModelIndex() : model->index(record, source.column());
}

bool TGridClipboard::ReadAllAsked()
{
    if (TGridClipboardText::HasFiftyRows(*data_) &&
        !prompt_.Confirm("This may take a long time to copy all rows.\nDo you want to proceed?",
                         "Confirmation", IUserPrompt::TButtons::YesNo))
        return false;
    return TStatementWait::ReadRows(*data_, TStatementWait::RestOfResult);
}

void TGridClipboard::CopyAllRows()
{
    if (data_ && ReadAllAsked())
        Put(TGridClipboardText(*data_, HiddenColumn()).AllRows());
}

void TGridClipboard::CopyCell()
{
    const QModelIndex cell = SourceIndex(grid_.currentIndex());
    if (data_ && cell.isValid())
        Put(TGridClipboardText(*data_).Cell(cell.row(), cell.column()));
}

void TGridClipboard::CopyColumn()
{
    const QModelIndex cell = SourceIndex(grid_.currentIndex());
    if (data_ && cell.isValid() && ReadAllAsked())
        Put(TGridClipboardText(*data_).Column(cell.column()));
}

void TGridClipboard::CopySelectedRows()
{
    if (!data_)
        return;
    std::set<int> records;
    for (const QModelIndex& index : grid_.selectionModel()->selectedIndexes())
        if (const QModelIndex cell = SourceIndex(index); cell.isValid())
            records.insert(cell.row());
    Put(TGridClipboardText(*data_, HiddenColumn()).Rows({records.begin(), records.end()}));
}

void TGridClipboard::CopySelectedCells()
{
    if (!data_)
        return;
    QModelIndexList indexes = grid_.selectionModel()->selectedIndexes();
    if (indexes.isEmpty() && grid_.currentIndex().isValid())
        indexes << grid_.currentIndex();
    const AnsiString hidden = UpperCase(HiddenColumn());
    std::map<int, int> records; // by grid row
    std::map<int, int> columns; // by place on screen
    std::set<std::pair<int, int>> cells;
    for (const QModelIndex& index : indexes) {
        const QModelIndex cell = SourceIndex(index);
        if (grid_.isColumnHidden(index.column()) || !cell.isValid() ||
            cell.row() >= data_->RowCount() ||
            (!hidden.empty() && UpperCase(data_->Fields()[cell.column()].FieldName()) == hidden))
            continue;
        records[index.row()] = cell.row();
        columns[grid_.horizontalHeader()->visualIndex(index.column())] = cell.column();
        cells.insert({cell.row(), cell.column()});
    }
    if (cells.empty())
        return;
    std::vector<int> recordOrder;
    for (const auto& [row, record] : records)
        recordOrder.push_back(record);
    std::vector<int> columnOrder;
    for (const auto& [place, column] : columns)
        columnOrder.push_back(column);
    Put(TGridClipboardText(*data_).Block(recordOrder, columnOrder, [&](int record, int column) {
        return cells.count({record, column}) > 0;
    }));
}
