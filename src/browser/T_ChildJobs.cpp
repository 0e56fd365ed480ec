/*
 * The jobs window is built on the basic list window. Its create action opens the job dialog. Its
 * rename action is relabelled to run the selected job at once. Drop removes the selected job after
 * a yes/no question. The list and a job's details come from the connection's dialect, and the list
 * is read when the window opens.
 */
#include "browser/T_ChildJobs.h"

#include <QAction>
#include <QHeaderView>

#include "browser/TModalRunner.h"
#include "browser/T_dlgJob.h"
#include "childwin/IUserPrompt.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildBasic.h"

T_ChildJobs::T_ChildJobs(QWidget* owner, TStatusBar* const* statusBar)
    : T_ChildBasic(owner, statusBar, "Jobs", TListedKind::Job)
{
    actCreate->setText("&Add job");
    actCreate->setToolTip("Add new job");
    actCreate->setStatusTip("Add new job");
    actRename->setText("&Run now");
    actRename->setToolTip("Run selected job immediately");
    actRename->setStatusTip("Run selected job immediately");
    SetListColumns({"Indeks", "Broken", "What"}, 3);
    TVirtualGrid* list = ui->MainList;
    list->setColumnWidth(0, 40);
    list->setColumnWidth(1, 107);
    list->setColumnWidth(2, 167);
    list->header()->setStretchLastSection(true);
    OfferCreate();
    ReadListOnOpen();
}

void T_ChildJobs::RefreshList(TVirtualGridModel* list)
{
    Dialect().FillJobs(list);
}

void T_ChildJobs::ShowProperties(TVirtualGridModel* grid, const AnsiString& name)
{
    Dialect().ShowJobProperties(grid, name);
}

void T_ChildJobs::UpdateActions()
{
    T_ChildBasic::UpdateActions();
    // Here the rename action is the run-now command, so it is shown for every job, whatever the
    // base class decided.
    actRename->setVisible(true);
}

void T_ChildJobs::actCreateExecute()
{
    T_dlgJob dialog(this, Connection);
    TModalRunner::Exec(dialog);
    // The list is reread however the dialog closed, so a job the dialog added appears at once.
    actRefreshExecute();
}

void T_ChildJobs::actDropExecute()
{
    const AnsiString number = SelectedName();
    // With no row selected, nothing is asked or run.
    if (number.empty())
        return;
    if (Prompt->Confirm(TObjectListStatements::RemoveJobQuestion(number), "Confirmation",
                        IUserPrompt::TButtons::YesNo))
        ExecuteWaiting(
            TObjectListStatements::DropSQL(Dialect(), stype::Oracle, Kind, {number, ""}));
    // The list is reread whether or not the drop was confirmed.
    actRefreshExecute();
}

void T_ChildJobs::actRenameExecute()
{
    const AnsiString number = SelectedName();
    if (!number.empty())
        ExecuteWaiting(TObjectListStatements::RunJobSQL(number));
}
