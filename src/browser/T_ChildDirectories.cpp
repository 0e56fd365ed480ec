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
    actRefreshExecute();
}

void T_ChildDirectories::RefreshList()
{
    Dialect().FillDirectories(ui->MainList->Model());
}

void T_ChildDirectories::ShowProperties(const AnsiString& name)
{
    Dialect().ShowDirectoryProperties(ui->Grid->Model(), name);
}

void T_ChildDirectories::actCreateExecute()
{
    T_dlgDirecotry dialog(this, Connection);
    TModalRunner::Exec(dialog);
    actRefreshExecute();
}
