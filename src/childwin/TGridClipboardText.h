#pragma once

#include <functional>
#include <vector>

#include "core/AnsiString.h"

class TDataSet;

// The text a results grid puts on the clipboard: values joined by TAB, records by CR LF, so
// that it pastes into a spreadsheet. Values go in unchanged (a TAB or line break in a value
// splits its cell when pasted); NULL is empty; binary values are their bytes in hex digits.
// Records are read by position from what the data set holds; fetching the rest is the caller's.
class TGridClipboardText
{
  public:
    // Copying every record of this many or more asks the user first: reading them may be long.
    static constexpr int ConfirmRows = 50;

    // hiddenColumn: the dialect's hidden column, left out wherever records are copied.
    explicit TGridClipboardText(const TDataSet& data, const AnsiString& hiddenColumn = "");

    // The field names, then each of the records given on a line of its own, in their order; no
    // line break at the end.
    AnsiString AllRows(const std::vector<int>& records) const;
    AnsiString Cell(int record, int column) const;
    // The value of the column of each record given, each followed by CR LF.
    AnsiString Column(int column, const std::vector<int>& records) const;
    // The records in the order given, separated by CR LF.
    AnsiString Rows(const std::vector<int>& records) const;
    // The cells of the records and columns given, in their order: a record a line, a column a
    // TAB-separated place. A cell the selection leaves out stays empty, so the block keeps its
    // shape when pasted.
    AnsiString Block(const std::vector<int>& records, const std::vector<int>& columns,
                     const std::function<bool(int record, int column)>& selected) const;

  private:
    AnsiString Record(int record) const;
    // The values of the copied columns joined by TAB; a hidden column leaves no empty cell.
    AnsiString Joined(const std::function<AnsiString(int column)>& value) const;
    bool Copied(int column) const;

    const TDataSet& data_;
    AnsiString hidden_;
};
