/*
 * One window class serves several kinds of catalog object. Each TKind constant bundles the kind's
 * names, the dialect member functions that fill the list and show one object's properties, and a
 * plain function that runs its create dialog. The constructor receives one of these constants and
 * keeps a copy, and the overrides only dispatch through it.
 */
#include "browser/T_ChildObjectList.h"

#include "browser/TModalRunner.h"
#include "browser/T_dlgDirecotry.h"
#include "browser/T_dlgSynonym.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildBasic.h"

namespace
{
// The template turns each dialog class into a plain function that a TKind can point to. It builds
// the dialog over owner with the connection and runs it modally.
template <class Dialog> void RunDialog(QWidget* owner, TManagedConnection* connection)
{
    Dialog dialog(owner, connection);
    TModalRunner::Exec(dialog);
}
} // namespace

const T_ChildObjectList::TKind T_ChildObjectList::Synonyms = {
    .ClassName = "T_ChildSynonyms",
    .Caption = "Synonyms",
    .Listed = TListedKind::Synonym,
    .Keyword = "synonym",
    .Fill = &ISQL::FillSynonyms,
    .Show = &ISQL::ShowSynonymProperties,
    .RunCreateDialog = RunDialog<T_dlgSynonym>,
};

const T_ChildObjectList::TKind T_ChildObjectList::Directories = {
    .ClassName = "T_ChildDirectories",
    .Caption = "Directories",
    .Listed = TListedKind::Directory,
    .Keyword = "directory",
    .Fill = &ISQL::FillDirectories,
    .Show = &ISQL::ShowDirectoryProperties,
    .RunCreateDialog = RunDialog<T_dlgDirecotry>,
};

T_ChildObjectList::T_ChildObjectList(QWidget* owner, TStatusBar* const* statusBar,
                                     const TKind& kind)
    : T_ChildBasic(owner, statusBar, kind.Caption, kind.Listed), kind_(kind)
{
    // Only the name column is listed; the details of the selected object come from the kind's Show
    // function.
    SetListColumns({"Indeks"}, 2);
    OfferCreate();
    ReadListOnOpen();
}

void T_ChildObjectList::RefreshList(TVirtualGridModel* list)
{
    (Dialect().*kind_.Fill)(list);
}

void T_ChildObjectList::ShowProperties(TVirtualGridModel* grid, const AnsiString& name)
{
    (Dialect().*kind_.Show)(grid, name);
}

void T_ChildObjectList::actCreateExecute()
{
    kind_.RunCreateDialog(this, Connection);
    // The list is reread however the dialog ended.
    actRefreshExecute();
}
