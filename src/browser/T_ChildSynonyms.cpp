#include "browser/T_ChildSynonyms.h"

#include "core/access/TManagedConnection.h"
#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildBasic.h"

T_ChildSynonyms::T_ChildSynonyms(QWidget* owner, TStatusBar* const* statusBar)
    : T_ChildBasic(owner, statusBar, "Synonyms", TListedKind::Synonym)
{
    SetListColumns({"Indeks"}, 2);
    actRefreshExecute();
}

void T_ChildSynonyms::RefreshList()
{
    Dialect().FillSynonyms(ui->MainList->Model());
}

void T_ChildSynonyms::ShowProperties(const AnsiString& name)
{
    Dialect().ShowSynonymProperties(ui->Grid->Model(), name);
}
