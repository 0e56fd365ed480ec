#pragma once

#include <vector>

#include "core/AnsiString.h"

class TDataGridProxy;
class TDataSet;

// The records of a data set as its data grid shows them, for what writes the grid's rows (a
// file, the clipboard): under a sort or a filter the records the grid shows, in its order, once
// the rest of the result has been read and the grid's order worked out for every row; without
// either, every record in the result's order. The rows a grid holds are written without the
// server: a read of the rest that fails (a lost session, a server stopped) leaves the rows read,
// and Unread says why the rest is not there.
//
// What meets a save of the grid's rows (the save dialog's, a copy to the clipboard), and what
// becomes of it:
//   the whole result read               the rows shown are written;
//   rows left to read                   read first under a sort or a filter, else read as they
//                                       are written (the save dialog), the running box counting;
//   rows another call read aside        taken into the grid first;
//   a read that fails (a lost session,  the rows read are written, and the user is told that the
//   a server stopped)                   file or clipboard holds only those, and why;
//   a result ended early before         the same, without the why, told when it ended;
//   Cancel in the read's box            nothing is written; the rows read stay, and the next save
//                                       writes them as a result read in part;
//   an order still being worked out     worked out first in a progress box; its Cancel writes
//                                       nothing;
//   a file that cannot be written       nothing is written, an older file stays (TResultsExport).
class TGridRecords
{
  public:
    // view: the grid's sorted and filtered view of data; null for a grid without one.
    TGridRecords(TDataSet& data, TDataGridProxy* view);

    // The grid's sort or filter picks the rows written and their order.
    bool Picked() const;
    // What the user is told of the rows saved when the grid picks them; empty when it does not.
    AnsiString Picking() const;
    // Whether the data set holds at least rows records, reading up to that many in the
    // statement wait.
    bool Holds(int rows);
    // Reads the rest of the result in the statement wait; false when the user stopped the read.
    bool ReadRest();
    // Works out the grid's order for every row held, in the progress wait; false when the user
    // cancelled it.
    bool Arrange();
    // The records in the grid's order: those it shows under a sort or a filter (Arrange
    // first), else every record held.
    std::vector<int> Records() const;
    // Why a read of the rest failed; empty when none did.
    const AnsiString& Unread() const { return unread_; }

  private:
    // Reads up to count more rows; true once the result has been read to its end or its read
    // failed (Unread says why), false while rows are left (the user stopped the read).
    bool Read(int count);

    TDataSet& data_;
    TDataGridProxy* view_;
    AnsiString unread_;
};
