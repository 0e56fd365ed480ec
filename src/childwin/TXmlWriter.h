#pragma once

#include "childwin/TResultsWriter.h"

// An XML document: a ROWSET element with one ROW per record and one element per column, named
// after the column as far as XML allows (TMarkupText::ElementName). Values are escaped; NULL
// is an empty element with the attribute null="true", the empty string an empty element
// without it.
class TXmlWriter : public TResultsWriter
{
  protected:
    void WriteHead(TExportOutput& out) override;
    void WriteRow(const IExportRows& rows, TExportOutput& out) override;
    void WriteTail(TExportOutput& out) override;

  private:
    std::vector<AnsiString> names_;
    std::string line_;
    std::string text_;
};
