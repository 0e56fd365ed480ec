/*
 * Writes one two-line INSERT per row. WriteHead sends nothing to the output; it builds the shared
 * prefix "insert into t (a, b)" plus "values (" once, and WriteRow copies that prefix and appends
 * the row's literals.
 */
#include "childwin/TInsertWriter.h"

#include "childwin/TExportOutput.h"
#include "childwin/TSqlLiteral.h"

TInsertWriter::TInsertWriter(AnsiString table, TQuote quoteColumn, ServerType server,
                             bool overridingSystemValue)
    : table_(std::move(table)), quoteColumn_(std::move(quoteColumn)), server_(server),
      overridingSystemValue_(overridingSystemValue)
{
}

void TInsertWriter::WriteHead(TExportOutput& out)
{
    head_ = "insert into " + table_ + " (";
    for (int position : Written()) {
        // Comparing with the first written position puts ", " before every column but the first.
        if (position != Written().front())
            head_ += ", ";
        head_ += quoteColumn_(Column(position).Name);
    }
    head_ += ")";
    if (overridingSystemValue_)
        head_ += " overriding system value";
    head_ += LineEnd;
    head_ += "values (";
}

void TInsertWriter::WriteRow(const IExportRows& rows, TExportOutput& out)
{
    // Each row starts from a fresh copy of the prefix, so a statement stands alone.
    line_ = head_;
    for (int position : Written()) {
        if (position != Written().front())
            line_ += ", ";
        // The literal's form depends on the server, the column's type and NULL.
        TSqlLiteral::Append(server_, Column(position).Type, rows.Cell(position),
                            rows.IsNull(position), line_);
    }
    line_ += ");";
    line_ += LineEnd;
    out.Append(line_);
}
