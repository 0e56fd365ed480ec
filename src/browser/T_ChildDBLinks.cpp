/*
 * Lists database links, hides password values in their properties, and opens the link dialog for
 * create.
 */
#include "browser/T_ChildDBLinks.h"

#include <QString>

#include "browser/TModalRunner.h"
#include "browser/T_dlgDBLink.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildBasic.h"

T_ChildDBLinks::T_ChildDBLinks(QWidget* owner, TStatusBar* const* statusBar)
    : T_ChildBasic(owner, statusBar, "DBLinks", TListedKind::DBLink)
{
    OfferCreate();
    ReadListOnOpen();
}

void T_ChildDBLinks::RefreshList(TVirtualGridModel* list)
{
    Dialect().FillDBLinks(list);
}

void T_ChildDBLinks::ShowProperties(TVirtualGridModel* grid, const AnsiString& name)
{
    Dialect().ShowDBLinkProperties(grid, name);
    // This runs in the same fill as the dialect's read. Each value whose name contains PASSWORD,
    // in any case, is replaced unless it is empty, so an unset password still shows as blank.
    for (int row = 0; row < grid->TopRowCount(); ++row)
        if (QString::fromStdString(grid->GetCells(0, row))
                .contains("PASSWORD", Qt::CaseInsensitive) &&
            !grid->GetCells(1, row).empty())
            grid->SetCells(1, row, "********");
}

void T_ChildDBLinks::actCreateExecute()
{
    T_dlgDBLink dialog(this, Connection);
    TModalRunner::Exec(dialog);
    actRefreshExecute();
}
