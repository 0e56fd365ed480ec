/*
 * Writes the header and the rows as delimited lines, with line_ and text_ reused as buffers for
 * each line and value.
 */
#include "editor/TDelimitedWriter.h"

#include "editor/TExportOutput.h"

void TDelimitedWriter::AppendField(std::string_view value, char delimiter, std::string& line)
{
    const char special[] = {delimiter, '"', '\r', '\n'};
    // An empty value is quoted so it reads apart from NULL. For example, a"b is written as "a""b".
    const bool quoted =
        value.empty() || value.find_first_of(std::string_view(special, 4)) != value.npos;
    if (!quoted) {
        line += value;
        return;
    }
    line += '"';
    for (char c : value) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

void TDelimitedWriter::WriteHead(TExportOutput& out)
{
    if (!Header)
        return;
    line_.clear();
    for (int position : Written()) {
        // The delimiter goes before every field but the first. Position values must therefore be
        // distinct, or a repeat of the first would lose its delimiter.
        if (position != Written().front())
            line_ += delimiter_;
        AppendField(Column(position).Name, delimiter_, line_);
    }
    line_ += LineEnd;
    out.Append(line_);
}

void TDelimitedWriter::WriteRow(const IExportRows& rows, TExportOutput& out)
{
    line_.clear();
    for (int position : Written()) {
        if (position != Written().front())
            line_ += delimiter_;
        // A NULL leaves nothing after its delimiter, which gives an empty, unquoted field.
        if (rows.IsNull(position))
            continue;
        text_.clear();
        AppendText(Column(position).Type, rows.Cell(position), text_);
        AppendField(text_, delimiter_, line_);
    }
    line_ += LineEnd;
    out.Append(line_);
}
