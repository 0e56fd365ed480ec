/*
 * Writes delimited text: a header line of column names when Header is set, and then one line per
 * row. Every field after the first is preceded by the delimiter, and each line ends with LineEnd.
 * AppendField quotes a value only when NeedsQuotes finds a character from the special_ table in
 * it. That table is filled once, in the constructor.
 */
#include "childwin/TDelimitedWriter.h"

#include "childwin/TExportOutput.h"

TDelimitedWriter::TDelimitedWriter(char delimiter) : delimiter_(delimiter)
{
    // The cast to unsigned char makes bytes above 127 index 128 to 255 of the table instead of a
    // negative position.
    for (const char c : {delimiter, '"', '\r', '\n'})
        special_[static_cast<unsigned char>(c)] = true;
}

bool TDelimitedWriter::NeedsQuotes(std::string_view value) const
{
    for (const char c : value)
        if (special_[static_cast<unsigned char>(c)])
            return true;
    // The empty string is quoted so that it is written as "" and stays apart from a NULL field,
    // which WriteRow leaves empty.
    return value.empty();
}

void TDelimitedWriter::AppendField(std::string_view value, TExportOutput& out) const
{
    if (!NeedsQuotes(value)) {
        out.Append(value);
        return;
    }
    // For example, a"b: the first piece is a" followed by one more quote, then b, so with the
    // outer quotes the field is "a""b".
    out.Append('"');
    // Each piece up to and with a quote, and the quote once more.
    for (std::size_t start = 0;;) {
        const std::size_t quote = value.find('"', start);
        if (quote == value.npos) {
            out.Append(value.substr(start));
            break;
        }
        out.Append(value.substr(start, quote + 1 - start));
        out.Append('"');
        start = quote + 1;
    }
    out.Append('"');
}

void TDelimitedWriter::WriteHead(TExportOutput& out)
{
    if (!Header)
        return;
    for (int position : Written()) {
        if (position != Written().front())
            out.Append(delimiter_);
        AppendField(Column(position).Name, out);
    }
    out.Append(LineEnd);
}

void TDelimitedWriter::WriteRow(const IExportRows& rows, TExportOutput& out)
{
    for (int position : Written()) {
        if (position != Written().front())
            out.Append(delimiter_);
        // A NULL cell skips AppendField, so only the delimiters around it are written.
        if (!rows.IsNull(position))
            AppendField(ExportText(Column(position).Type, rows.Cell(position), text_), out);
    }
    out.Append(LineEnd);
}
