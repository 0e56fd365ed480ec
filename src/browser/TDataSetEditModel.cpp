#include "browser/TDataSetEditModel.h"

#include <optional>
#include <string>

#include "core/Exception.h"
#include "core/data/TCellText.h"
#include "core/data/TDataSet.h"
#include "core/ui/ErrorBox.h"

int TDataSetEditModel::InsertRow() const
{
    if (!DataSet() || DataSet()->State() != dsInsert)
        return -1;
    return DataSet()->RowCount() ? DataSet()->RecNo() - 1 : 0;
}

int TDataSetEditModel::ExtraRows() const
{
    return DataSet()->State() == dsInsert ? 1 : 0;
}

int TDataSetEditModel::GridRowOf(int record) const
{
    return InsertRow() >= 0 && record >= InsertRow() ? record + 1 : record;
}

int TDataSetEditModel::RecordOf(int gridRow) const
{
    const int insertRow = InsertRow();
    if (insertRow >= 0 && gridRow == insertRow)
        return -1;
    return insertRow >= 0 && gridRow > insertRow ? gridRow - 1 : gridRow;
}

QVariant TDataSetEditModel::CellText(int gridRow, int column, std::size_t limit) const
{
    TDataSet& dataSet = *DataSet();
    const TFieldType type = dataSet.Fields()[column].DataType();
    const bool editing = dataSet.State() == dsEdit && dataSet.RecNo() - 1 == gridRow;
    if (gridRow == InsertRow() || editing) {
        if (dataSet.CurrentCellIsNull(column))
            return {};
        const std::string_view cell = dataSet.CurrentCell(column);
        return QString::fromStdString(
            type == ftBlob ? TCellText::BinaryToDisplay(
                                 cell, limit == std::string_view::npos ? cell.size() : 64)
                           : TCellText::ToDisplay(type, TCellText::Prefix(cell, limit)));
    }
    return StoredText(RecordOf(gridRow), column, limit);
}

Qt::ItemFlags TDataSetEditModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = TDataSetTableModel::flags(index);
    // A column the server computes is shown, never written.
    if (index.isValid() && DataSet() && DataSet()->FieldWritable(index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TDataSetEditModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount() ||
        index.column() >= columnCount())
        return false;
    // An editor closed on the text it opened with changes nothing: a binary value opens as
    // its hex digits, which written back would replace its bytes.
    if (value == data(index, Qt::EditRole))
        return true;
    try {
        WriteCell(index.row(), index.column(), value);
    } catch (const std::exception& e) {
        // A value the field refuses: the grid's editor has no way to carry the error on.
        ErrorBox::Show(e.what());
        return false;
    }
    emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columnCount() - 1));
    return true;
}

// The insert row keeps its values in the record being inserted until the data set posts
// it; a stored row is edited and posted at once, which the cache keeps until applied.
void TDataSetEditModel::WriteCell(int gridRow, int column, const QVariant& value)
{
    TDataSet& dataSet = *DataSet();
    TField& field = dataSet.Fields()[column];
    const AnsiString text = value.toString().toStdString();
    // A binary value is typed as it is shown, in hex digits.
    std::optional<AnsiString> bytes;
    if (!value.isNull() && field.DataType() == ftBlob) {
        bytes = TCellText::BinaryFromDisplay(text);
        if (!bytes)
            throw Exception("'" + text +
                            "' is not a binary value: type its bytes as hex digits, two for "
                            "each byte (00 ff 41)");
    }
    const auto write = [&] {
        // A cell of a new row cleared again is not given, as one never typed into.
        if (!value.isNull() && text.empty() && dataSet.CurrentRecordNew())
            dataSet.LeaveCurrentCellToServer(column);
        else if (value.isNull())
            field.Clear();
        else
            field.SetAsString(bytes ? *bytes : text);
    };
    if (gridRow == InsertRow()) {
        write();
        return;
    }
    int record = RecordOf(gridRow);
    if (dataSet.State() == dsInsert) {
        // Leaving the new record posts it; it then stands where its row was shown.
        dataSet.Post();
        record = gridRow;
    }
    dataSet.GotoBookmark(std::to_string(record));
    dataSet.Edit();
    try {
        write();
        dataSet.Post();
    } catch (...) {
        dataSet.Cancel();
        throw;
    }
}

QVariant TDataSetEditModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Vertical && section == InsertRow())
        return "*";
    return TDataSetTableModel::headerData(section, orientation, role);
}
