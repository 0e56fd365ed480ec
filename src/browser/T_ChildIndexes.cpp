/*
 * Lists indexes with two cells per row. Drop and rename get their object from the server type and
 * both cells.
 */
#include "browser/T_ChildIndexes.h"

#include "core/access/TManagedConnection.h"
#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildBasic.h"

T_ChildIndexes::T_ChildIndexes(QWidget* owner, TStatusBar* const* statusBar)
    : T_ChildBasic(owner, statusBar, "Indexes", TListedKind::Index)
{
    SetListColumns({"Indeks"}, 2);
    ReadListOnOpen();
}

void T_ChildIndexes::RefreshList(TVirtualGridModel* list)
{
    Dialect().FillAllIndexes(list);
}

void T_ChildIndexes::ShowProperties(TVirtualGridModel* grid, const AnsiString& name)
{
    Dialect().ShowIndexProperties(grid, name);
}

TListedObject T_ChildIndexes::ListedObject(int row)
{
    // Both the index name and the second cell go to ListedIndex, which shapes the object for the
    // server type.
    return TObjectListStatements::ListedIndex(Connection->GetServerType(),
                                              ui->MainList->GetCells(0, row),
                                              ui->MainList->GetCells(1, row));
}
