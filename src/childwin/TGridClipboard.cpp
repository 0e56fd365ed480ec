/*
 * Copies a results grid's cells, rows, columns or all shown records to the system clipboard as
 * text that TGridClipboardText builds. Each grid index is mapped down through any proxy models to
 * a data set record, so sorting in the grid never changes which record is read. Copies of every
 * shown record go through CopyShown: TGridRecords asks the user when 50 or more rows are involved,
 * reads the rest of the result and works out the grid's order. A note then tells the user when the
 * result was only read in part. A data set that is not active is stored as null, and then every
 * command copies nothing.
 */
#include "childwin/TGridClipboard.h"

#include <cstdint>
#include <map>
#include <set>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include "childwin/IUserPrompt.h"
#include "childwin/TDataGridProxy.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TGridClipboardText.h"
#include "childwin/TGridRecords.h"
#include "childwin/TPartialExport.h"
#include "core/access/TManagedConnection.h"
#include "core/data/TDataSet.h"
#include "core/settings/TConfig.h"
#include "core/text/TextRoutines.h"
#include "core/ui/ErrorBox.h"
#include "dialects/ISQL.h"

// data_ is null unless the data set is active, which is why every public command tests it before
// reading records.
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
    // An empty name means no column is left out, because TGridClipboardText copies every column
    // when its hidden name is empty.
    return connection_ && connection_->SQL ? connection_->SQL->GetHiddenColumnName() : "";
}

QModelIndex TGridClipboard::SourceIndex(const QModelIndex& index) const
{
    QModelIndex source = index;
    // Unwinds each proxy layer in turn, such as a sort or a filter view, until the model is no
    // longer a proxy.
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(source.model()))
        source = proxy->mapToSource(source);
    // A record being inserted is not stored yet, and the rows below it show stored rows one up.
    const auto* model = qobject_cast<const TDataSetTableModel*>(source.model());
    // An index from a model other than the data set's table model is returned as mapped, with no
    // record translation.
    if (!model || !source.isValid())
        return source;
    // RecordOf is negative for the row being inserted, so that row yields an invalid index and the
    // commands skip it.
    const int record = model->RecordOf(source.row());
    return record < 0 ? QModelIndex() : model->index(record, source.column());
}

TDataGridProxy* TGridClipboard::View() const
{
    // Null when the grid's model is not the sorting and filtering proxy; TGridRecords then takes
    // every record in the result's order.
    return qobject_cast<TDataGridProxy*>(grid_.model());
}

void TGridClipboard::CopyShown(const std::function<AnsiString(const std::vector<int>&)>& text)
{
    // Holds reads only up to ConfirmRows (50) before the question, so a short result is copied
    // without asking.
    TGridRecords shown(*data_, View());
    if (shown.Holds(TGridClipboardText::ConfirmRows) &&
        !prompt_.Confirm("This may take a long time to copy all rows.\nDo you want to proceed?",
                         "Confirmation", IUserPrompt::TButtons::YesNo))
        return;
    // ReadRest is false only when the user stopped the read, and a failed read still copies the
    // rows held. Arrange must follow the read so that the order covers every row.
    if (!shown.ReadRest() || !shown.Arrange())
        return;
    const std::vector<int> records = shown.Records();
    // The clipboard is filled before the note, so a partial copy stays on the clipboard. For
    // example, with 30 of 120 rows read shown, the note names both counts.
    Put(text(records));
    const AnsiString note =
        TPartialExport::Note(*data_, "clipboard", std::int64_t(records.size()), shown.Unread());
    if (!note.empty())
        ErrorBox::Show(note, TConfig::ApplicationTitle, ErrorBox::TIcon::Information);
}

void TGridClipboard::CopyAllRows()
{
    if (data_)
        CopyShown([this](const std::vector<int>& records) {
            // The dialect's hidden column is left out of the header line and every record;
            // CopyCell and CopyColumn pass no hidden name.
            return TGridClipboardText(*data_, HiddenColumn()).AllRows(records);
        });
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
    if (data_ && cell.isValid())
        CopyShown([this, column = cell.column()](const std::vector<int>& records) {
            return TGridClipboardText(*data_).Column(column, records);
        });
}

void TGridClipboard::CopySelectedRows()
{
    if (!data_)
        return;
    // In the grid's order, each record once.
    std::map<int, int> byRow;
    // selectedIndexes yields one index per cell, so keying by grid row collapses a row's cells
    // into one record. The map's ascending keys give top-to-bottom order; cells in rows 5, 2 and 5
    // copy rows 2 then 5.
    for (const QModelIndex& index : grid_.selectionModel()->selectedIndexes())
        if (const QModelIndex cell = SourceIndex(index); cell.isValid())
            byRow[index.row()] = cell.row();
    std::vector<int> records;
    for (const auto& [row, record] : byRow)
        records.push_back(record);
    Put(TGridClipboardText(*data_, HiddenColumn()).Rows(records));
}

void TGridClipboard::CopySelectedCells()
{
    if (!data_)
        return;
    QModelIndexList indexes = grid_.selectionModel()->selectedIndexes();
    // With no selection, the current cell alone is copied.
    if (indexes.isEmpty() && grid_.currentIndex().isValid())
        indexes << grid_.currentIndex();
    const AnsiString hidden = UpperCase(HiddenColumn());
    std::map<int, int> records; // by grid row
    std::map<int, int> columns; // by place on screen
    std::set<std::pair<int, int>> cells;
    for (const QModelIndex& index : indexes) {
        const QModelIndex cell = SourceIndex(index);
        // Skips columns the grid hides, unstored or out-of-range records, and the dialect's hidden
        // column, compared case-insensitively.
        if (grid_.isColumnHidden(index.column()) || !cell.isValid() ||
            cell.row() >= data_->RowCount() ||
            (!hidden.empty() && UpperCase(data_->Fields()[cell.column()].FieldName()) == hidden))
            continue;
        records[index.row()] = cell.row();
        // Keyed by visual position, so columns the user reordered come out in screen order.
        columns[grid_.horizontalHeader()->visualIndex(index.column())] = cell.column();
        // Keeps the exact pairs selected. Block leaves every other place empty, so selecting row 1
        // column A and row 2 column B gives the lines "a<TAB>" and "<TAB>b".
        cells.insert({cell.row(), cell.column()});
    }
    // When every index was skipped, the clipboard is left as it was.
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
