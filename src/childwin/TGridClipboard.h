#pragma once

#include "core/AnsiString.h"

class IUserPrompt;
class QModelIndex;
class QTableView;
class TDataSet;
class TManagedConnection;

// The clipboard commands of a results grid over the data set it shows (TGridClipboardText
// builds the text). Copying every record of a long result asks first, then reads the rest of
// it; the data set's current record stays where it was. A closed data set copies nothing.
class TGridClipboard
{
  public:
    // connection: its dialect names the hidden column to leave out; may be null.
    TGridClipboard(QTableView& grid, TDataSet* data, TManagedConnection* connection,
                   IUserPrompt& prompt);

    void CopyAllRows();
    void CopyCell();
    void CopyColumn();
    void CopySelectedRows();
    // The selected cells (the current one when none is) as a block in the grid's order of
    // rows and columns; columns the grid hides and the hidden column are left out.
    void CopySelectedCells();

  private:
    // False when the user declines to copy a long result; else the whole result is read.
    bool ReadAllAsked();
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
