#pragma once

#include "childwin/TResultsWriter.h"

// Table rows poured into a page template at its first line holding TemplateTag: the lines
// before it are written first, the rows, then an empty line and the lines after it. A
// template without the tag is written whole before the rows. Values and names are escaped;
// NULL is a cell of class "null" showing a no-break space, the empty string an empty cell.
// The template's lines, like all others, end in CR LF.
class THtmlWriter : public TResultsWriter
{
  public:
    static constexpr std::string_view TemplateTag = "<!---DATA--->";

    explicit THtmlWriter(const std::string& pageTemplate);

  protected:
    void WriteHead(TExportOutput& out) override;
    void WriteRow(const IExportRows& rows, TExportOutput& out) override;
    void WriteTail(TExportOutput& out) override;

  private:
    std::string head_;
    std::string tail_;
    std::string line_;
    std::string text_;
};
