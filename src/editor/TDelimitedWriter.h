#pragma once

#include "editor/TResultsWriter.h"

// Delimited text after RFC 4180 with any one-character separator: a value holding the
// separator, a double quote or a line break is enclosed in double quotes with its quotes
// doubled. NULL is an empty field and the empty string a quoted empty field, so the two stay
// apart. Records end in CR LF.
class TDelimitedWriter : public TResultsWriter
{
  public:
    explicit TDelimitedWriter(char delimiter) : delimiter_(delimiter) {}

    // Appends the field as written, quoted where needed.
    static void AppendField(std::string_view value, char delimiter, std::string& line);

  protected:
    void WriteHead(TExportOutput& out) override;
    void WriteRow(const IExportRows& rows, TExportOutput& out) override;

  private:
    char delimiter_;
    std::string line_;
    std::string text_;
};
