#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "childwin/IExportRows.h"
#include "core/AnsiString.h"

class TExportOutput;

// One export format: a head, one entry per row as the row is read, and a tail. The column
// the connection's dialect hides (compared in upper case) is never written; the values of
// the written columns are separated exactly once. Lines end in CR LF.
class TResultsWriter
{
  public:
    static constexpr const char* LineEnd = "\r\n";

    virtual ~TResultsWriter() = default;

    AnsiString HiddenColumn;
    bool Header = false;

    // Writes every row of rows; returns how many.
    std::int64_t Write(IExportRows& rows, TExportOutput& out);

    // A cell as an export shows it: "True"/"False" for a boolean, a binary value as "\x" and
    // its bytes in hex digits, the canonical text otherwise. The cell itself where it shows as
    // it is, else the text made in scratch.
    static std::string_view ExportText(TFieldType type, std::string_view cell,
                                       std::string& scratch);

  protected:
    // The positions of the columns written, in order, and their descriptions.
    const std::vector<int>& Written() const { return written_; }
    const TColumnInfo& Column(int position) const { return (*columns_)[position]; }

    virtual void WriteHead(TExportOutput& out) = 0;
    virtual void WriteRow(const IExportRows& rows, TExportOutput& out) = 0;
    virtual void WriteTail(TExportOutput& out) {}

  private:
    const std::vector<TColumnInfo>* columns_ = nullptr;
    std::vector<int> written_;
};
