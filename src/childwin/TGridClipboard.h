#pragma once

#include <functional>
#include <vector>

#include "core/AnsiString.h"

class IUserPrompt;
class TDataGridProxy;
class QModelIndex;
class QTableView;
class TDataSet;
class TManagedConnection;

// The clipboard commands of a results grid over the data set it shows (TGridClipboardText
// builds the text). Copying every record of a long result asks first, then reads the rest of
// it; the records copied are those the grid shows, in its order, where it sorts or filters
// them (TGridRecords), and a result not read to its end copies the rows read, the user told so.
// The data set's current record stays where it was. A closed data set copies nothing.
class TGridClipboard
{
  public:
    // connection: its dialect names the hidden column to leave out; may be null.
    TGridClipboard(QTableView& grid, TDataSet* data, TManagedConnection* connection,
                   IUserPrompt& prompt);

    void CopyAllRows();
    void CopyCell();
    void CopyColumn();
    // The selected rows in the grid's order.
    void CopySelectedRows();
    // The selected cells (the current one when none is) as a block in the grid's order of
    // rows and columns; columns the grid hides and the hidden column are left out.
    void CopySelectedCells();

  private:
    // Puts the text of the records the grid shows on the clipboard, asked first when they are
    // many; nothing when the user declines or stops the read of the rest.
    void CopyShown(const std::function<AnsiString(const std::vector<int>& records)>& text);
    // The grid's sorted and filtered view; null for none.
    TDataGridProxy* View() const;
    // The data set's record and column of a grid index, through any sorting in between;
    // invalid for a record not stored yet.
    QModelIndex SourceIndex(const QModelIndex& index) const;
    AnsiString HiddenColumn() const;
    static void Put(const AnsiString& text);

    QTableView& grid_;
    TDataSet* data_;
    TManagedConnection* connection_;
    IUserPrompt& prompt_;
};
