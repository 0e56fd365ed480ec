#include "browser/T_ChildDomains.h"

#include "core/access/TManagedConnection.h"
#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildBasic.h"

T_ChildDomains::T_ChildDomains(QWidget* owner, TStatusBar* const* statusBar)
    : T_ChildBasic(owner, statusBar, "Domains", TListedKind::Domain)
{
    SetListColumns({"Indeks"}, 2);
    actRefreshExecute();
}

void T_ChildDomains::RefreshList()
{
    Dialect().FillTypes(ui->MainList->Model());
}

void T_ChildDomains::ShowProperties(const AnsiString& name)
{
    Dialect().ShowTypeProperties(ui->Grid->Model(), name);
}
