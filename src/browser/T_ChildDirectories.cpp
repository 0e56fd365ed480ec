/*
 * Lists directory objects with two cells per row and opens the directory dialog for create.
 */
#include "browser/T_ChildDirectories.h"

#include "browser/TModalRunner.h"
#include "browser/T_dlgDirecotry.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildBasic.h"

T_ChildDirectories::T_ChildDirectories(QWidget* owner, TStatusBar* const* statusBar)
    : T_ChildBasic(owner, statusBar, "Directories", TListedKind::Directory)
{
    SetListColumns({"Indeks"}, 2);
    OfferCreate();
    // The list is read at once through refresh, rather than through ReadListOnOpen as the other
    // windows do.
    actRefreshExecute();
}

void T_ChildDirectories::RefreshList(TVirtualGridModel* list)
{
    Dialect().FillDirectories(list);
}

void T_ChildDirectories::ShowProperties(TVirtualGridModel* grid, const AnsiString& name)
{
    Dialect().ShowDirectoryProperties(grid, name);
}

void T_ChildDirectories::actCreateExecute()
{
    T_dlgDirecotry dialog(this, Connection);
    TModalRunner::Exec(dialog);
    actRefreshExecute();
}
