/*
 * Builds clipboard text from a data set's records: Cell formats one value, Joined walks the copied
 * columns with TAB between them, and AllRows, Rows, Column and Block join records with CR LF. The
 * hidden column name is upper-cased once in the constructor, so each column test is
 * case-insensitive.
 */
#include "childwin/TGridClipboardText.h"

#include <QByteArray>

#include "core/data/TCellText.h"
#include "core/data/TDataSet.h"
#include "core/text/TextRoutines.h"

namespace
{

constexpr const char* Separator = "\t";
constexpr const char* LineBreak = "\r\n";

} // namespace

TGridClipboardText::TGridClipboardText(const TDataSet& data, const AnsiString& hiddenColumn)
    : data_(data), hidden_(UpperCase(hiddenColumn))
{
}

bool TGridClipboardText::Copied(int column) const
{
    // An empty hidden name copies every column.
    return hidden_.empty() || UpperCase(data_.Fields()[column].FieldName()) != hidden_;
}

AnsiString TGridClipboardText::Cell(int record, int column) const
{
    // NULL and an empty string both give empty text, so the two look the same once pasted.
    if (data_.CellIsNull(record, column))
        return "";
    const std::string_view cell = data_.Cell(record, column);
    const TFieldType type = data_.Fields()[column].DataType();
    if (type == ftBlob)
        return QByteArray(cell.data(), qsizetype(cell.size())).toHex().toStdString();
    return TCellText::ToDisplay(type, cell);
}

AnsiString TGridClipboardText::Joined(const std::function<AnsiString(int)>& value) const
{
    AnsiString text;
    // A flag is used rather than column > 0 because the hidden column may be column 0, and then no
    // separator would lead the line.
    bool first = true;
    for (int column = 0; column < data_.FieldCount(); ++column)
        if (Copied(column)) {
            if (!first)
                text += Separator;
            text += value(column);
            first = false;
        }
    return text;
}

AnsiString TGridClipboardText::Record(int record) const
{
    return Joined([this, record](int column) { return Cell(record, column); });
}

AnsiString TGridClipboardText::AllRows(const std::vector<int>& records) const
{
    // The header line comes first, and each record is prefixed with CR LF, so the text never ends
    // in a line break.
    AnsiString text = Joined([this](int column) { return data_.Fields()[column].FieldName(); });
    for (const int record : records)
        text += LineBreak + Record(record);
    return text;
}

AnsiString TGridClipboardText::Column(int column, const std::vector<int>& records) const
{
    AnsiString text;
    for (const int record : records)
        text += Cell(record, column) + LineBreak;
    return text;
}

AnsiString TGridClipboardText::Rows(const std::vector<int>& records) const
{
    AnsiString text;
    for (std::size_t index = 0; index < records.size(); ++index)
        text += (index > 0 ? LineBreak : "") + Record(records[index]);
    return text;
}

AnsiString TGridClipboardText::Block(const std::vector<int>& records,
                                     const std::vector<int>& columns,
                                     const std::function<bool(int, int)>& selected) const
{
    AnsiString text;
    for (std::size_t line = 0; line < records.size(); ++line) {
        if (line > 0)
            text += LineBreak;
        for (std::size_t place = 0; place < columns.size(); ++place) {
            if (place > 0)
                text += Separator;
            // An unselected pair still takes its place between separators, which keeps the block's
            // shape.
            if (selected(records[line], columns[place]))
                text += Cell(records[line], columns[place]);
        }
    }
    return text;
}
