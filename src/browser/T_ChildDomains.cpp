/*
 * Lists domains through the dialect's type reads, with two cells per row, read when the window
 * opens.
 */
#include "browser/T_ChildDomains.h"

#include "core/access/TManagedConnection.h"
#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildBasic.h"

T_ChildDomains::T_ChildDomains(QWidget* owner, TStatusBar* const* statusBar)
    : T_ChildBasic(owner, statusBar, "Domains", TListedKind::Domain)
{
    SetListColumns({"Indeks"}, 2);
    ReadListOnOpen();
}

void T_ChildDomains::RefreshList(TVirtualGridModel* list)
{
    Dialect().FillTypes(list);
}

void T_ChildDomains::ShowProperties(TVirtualGridModel* grid, const AnsiString& name)
{
    Dialect().ShowTypeProperties(grid, name);
}
