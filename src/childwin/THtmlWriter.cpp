/*
 * Writes rows as HTML table rows inside a page template. The constructor splits the template once
 * into head_ and tail_ around the first line holding the tag. WriteHead writes the head and an
 * optional grey caption row, WriteRow writes one escaped row per call, and WriteTail closes the
 * page.
 */
#include "childwin/THtmlWriter.h"

#include <QByteArray>
#include <QList>

#include "childwin/TExportOutput.h"
#include "childwin/TMarkupText.h"

THtmlWriter::THtmlWriter(const std::string& pageTemplate)
{
    // A template ending in a newline would leave a trailing empty piece after the split, and that
    // piece is dropped.
    QList<QByteArray> lines = QByteArray::fromStdString(pageTemplate).split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    const QByteArrayView tag(TemplateTag.data(), qsizetype(TemplateTag.size()));
    bool tagFound = false;
    for (QByteArray& line : lines) {
        // The CR is stripped so a CR LF template gets one LineEnd per line, not two.
        if (line.endsWith('\r'))
            line.chop(1);
        // Only the first line holding the tag counts, and that whole line is not written.
        if (!tagFound && line.contains(tag)) {
            tagFound = true;
        } else if (tagFound) {
            // Each tail line follows a line break: an empty line parts the rows from the tail.
            tail_ += LineEnd;
            tail_ += line.toStdString();
        } else {
            head_ += line.toStdString();
            head_ += LineEnd;
        }
    }
    if (tagFound)
        tail_ += LineEnd;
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
    line_ += "</tr>";
    line_ += LineEnd;
    out.Append(line_);
}

void THtmlWriter::WriteRow(const IExportRows& rows, TExportOutput& out)
{
    line_ = "<tr>";
    for (int position : Written()) {
        if (rows.IsNull(position)) {
            // NULL gets a styled cell with a no-break space, so the template can set it apart from
            // an empty string.
            line_ += "<td class=\"null\">&#160;</td>";
            continue;
        }
        line_ += "<td>";
        // text_ is a buffer reused for each value's export text.
        TMarkupText::AppendEscaped(ExportText(Column(position).Type, rows.Cell(position), text_),
                                   line_);
        line_ += "</td>";
    }
    line_ += "</tr>";
    line_ += LineEnd;
    out.Append(line_);
}

void THtmlWriter::WriteTail(TExportOutput& out)
{
    out.Append(tail_);
}
