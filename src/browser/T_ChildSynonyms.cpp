/*
 * Fills the basic list window with the synonyms the dialect lists and shows the selected one's
 * properties, also through the dialect. Create opens a modal dialog and then reads the list again.
 */
#include "browser/T_ChildSynonyms.h"

#include "browser/TModalRunner.h"
#include "browser/T_dlgSynonym.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildBasic.h"

T_ChildSynonyms::T_ChildSynonyms(QWidget* owner, TStatusBar* const* statusBar)
    : T_ChildBasic(owner, statusBar, "Synonyms", TListedKind::Synonym)
{
    // One column is shown out of the two cells each row holds.
    SetListColumns({"Indeks"}, 2);
    OfferCreate();
    actRefreshExecute();
}

void T_ChildSynonyms::RefreshList(TVirtualGridModel* list)
{
    Dialect().FillSynonyms(list);
}

void T_ChildSynonyms::ShowProperties(TVirtualGridModel* grid, const AnsiString& name)
{
    Dialect().ShowSynonymProperties(grid, name);
}

void T_ChildSynonyms::actCreateExecute()
{
    T_dlgSynonym dialog(this, Connection);
    TModalRunner::Exec(dialog);
    actRefreshExecute();
}
