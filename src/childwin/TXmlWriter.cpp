/*
 * Writes result rows as XML. WriteHead opens the ROWSET and fixes the element names of the written
 * columns, WriteRow emits one ROW per record in that same column order, and WriteTail closes the
 * ROWSET. WriteHead must run first because WriteRow reads names_, and line_ and text_ are buffers
 * reused from call to call.
 */
#include "childwin/TXmlWriter.h"

#include "childwin/TExportOutput.h"
#include "childwin/TMarkupText.h"

void TXmlWriter::WriteHead(TExportOutput& out)
{
    out.Append(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>") + LineEnd + "<ROWSET>" +
               LineEnd);
    names_.clear();
    // names_[i] belongs to Written()[i], and WriteRow relies on this pairing.
    for (int position : Written())
        names_.push_back(TMarkupText::ElementName(Column(position).Name));
    // With Header set, an extra first ROW carries the column names themselves as escaped values.
    if (!Header)
        return;
    line_ = std::string("\t<ROW>") + LineEnd;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        line_ += "\t\t<" + names_[i] + ">";
        TMarkupText::AppendEscaped(Column(Written()[i]).Name, line_);
        line_ += "</" + names_[i] + ">" + LineEnd;
    }
    line_ += "\t</ROW>";
    line_ += LineEnd;
    out.Append(line_);
}

void TXmlWriter::WriteRow(const IExportRows& rows, TExportOutput& out)
{
    line_ = std::string("\t<ROW>") + LineEnd;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const int position = Written()[i];
        line_ += "\t\t<";
        line_ += names_[i];
        // A NULL becomes a self-closed element such as <NAME null="true"/>, which an empty string,
        // written as <NAME></NAME>, never produces.
        if (rows.IsNull(position)) {
            line_ += " null=\"true\"/>";
            line_ += LineEnd;
            continue;
        }
        line_ += '>';
        TMarkupText::AppendEscaped(ExportText(Column(position).Type, rows.Cell(position), text_),
                                   line_);
        line_ += "</";
        line_ += names_[i];
        line_ += '>';
        line_ += LineEnd;
    }
    line_ += "\t</ROW>";
    line_ += LineEnd;
    out.Append(line_);
}

void TXmlWriter::WriteTail(TExportOutput& out)
{
    out.Append(std::string("</ROWSET>") + LineEnd);
}
