#pragma once

#include <array>

#include "childwin/TResultsWriter.h"

// Delimited text after RFC 4180 with any one-character separator: a value holding the
// separator, a double quote or a line break is enclosed in double quotes with its quotes
// doubled. NULL is an empty field and the empty string a quoted empty field, so the two stay
// apart. Records end in CR LF.
class TDelimitedWriter : public TResultsWriter
{
  public:
    explicit TDelimitedWriter(char delimiter);

  protected:
    void WriteHead(TExportOutput& out) override;
    void WriteRow(const IExportRows& rows, TExportOutput& out) override;

  private:
    // Appends the field as written, quoted where needed.
    void AppendField(std::string_view value, TExportOutput& out) const;
    bool NeedsQuotes(std::string_view value) const;

    char delimiter_;
    // The characters that make a value quoted, looked up by their byte.
    std::array<bool, 256> special_{};
    std::string text_;
};
