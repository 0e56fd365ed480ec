#include "browser/T_ChildDirectories.h"

#include "core/access/TManagedConnection.h"
#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildBasic.h"

T_ChildDirectories::T_ChildDirectories(QWidget* owner, TStatusBar* const* statusBar)
    : T_ChildBasic(owner, statusBar, "Directories", TListedKind::Directory)
{
    SetListColumns({"Indeks"}, 2);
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
