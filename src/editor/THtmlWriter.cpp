/*
 * Writes rows as an HTML table inside a page template. The constructor splits the template at the
 * line holding TemplateTag into head_ and tail_; WriteHead, WriteRow for each record, then
 * WriteTail append to the output in that order. line_ and text_ are buffers reused for every row.
 */
#include "editor/THtmlWriter.h"

#include "editor/TExportOutput.h"
#include "editor/TMarkupText.h"

THtmlWriter::THtmlWriter(const std::string& pageTemplate)
{
    const std::size_t tag = pageTemplate.find(TemplateTag);
    // With no tag the whole template is the head and the tail stays empty; a newline is added so
    // the first row starts on a line of its own.
    if (tag == std::string::npos) {
        head_ = pageTemplate;
        if (!head_.empty() && head_.back() != '\n')
            head_ += '\n';
        return;
    }
    // The whole line holding the tag is dropped: for lines "a", tag line, "b" the head is "a\n"
    // and the tail "b".
    const std::size_t lineStart = pageTemplate.rfind('\n', tag);
    head_ = pageTemplate.substr(0, lineStart == std::string::npos ? 0 : lineStart + 1);
    const std::size_t lineEnd = pageTemplate.find('\n', tag);
    // A tag on the last line with no newline after it leaves the tail empty.
    if (lineEnd != std::string::npos)
        tail_ = pageTemplate.substr(lineEnd + 1);
}

void THtmlWriter::WriteHead(TExportOutput& out)
{
    out.Append(head_);
    if (!Header)
        return;
    line_ = "<tr bgcolor=\"#e0e0e0\">";
    for (int position : Written()) {
        line_ += "<td>";
        TMarkupText::AppendEscaped(Column(position).Name, line_);
        line_ += "</td>";
    }
    line_ += "</tr>\n";
    out.Append(line_);
}

void THtmlWriter::WriteRow(const IExportRows& rows, TExportOutput& out)
{
    line_ = "<tr>";
    for (int position : Written()) {
        // A NULL cell gets the null class and a non-breaking space, so it differs from empty text
        // and the cell does not collapse.
        if (rows.IsNull(position)) {
            line_ += "<td class=\"null\">&#160;</td>";
            continue;
        }
        line_ += "<td>";
        // Cleared first because AppendText appends to it.
        text_.clear();
        AppendText(Column(position).Type, rows.Cell(position), text_);
        TMarkupText::AppendEscaped(text_, line_);
        line_ += "</td>";
    }
    line_ += "</tr>\n";
    out.Append(line_);
}

void THtmlWriter::WriteTail(TExportOutput& out)
{
    out.Append(tail_);
}
