/*
 * Turns the stored-program window into a Java objects browser. It hides the inherited program
 * actions and adds new and show/hide actions for the four Java kinds. The show/hide checks feed
 * RefreshObjects, which refills the list through the dialect. A row change reads the object's kind
 * from its image and loads text into the editor only for a source. Compile-invalid gathers a log
 * in the statement wait, appends it, and refreshes.
 */
#include "browser/T_ChildJavaObjects.h"

#include <QMenu>

#include "browser/TFlowToolBar.h"
#include "childwin/TSynEdit.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/VirtualGrid.h"
#include "core/text/TStrings.h"
#include "core/ui/Guarded.h"
#include "core/ui/TGridFillWait.h"
#include "core/ui/TStatementWait.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildObjects.h"

T_ChildJavaObjects::T_ChildJavaObjects(QWidget* owner, TStatusBar* const* statusBar)
    : T_ChildObjects(owner, statusBar)
{
    setWindowTitle("Java objects");
    CreateJavaActions();
    actCompileInvalid->setToolTip("Compile all invalid java sources");
    actCompileInvalid->setStatusTip(actCompileInvalid->toolTip());
}

T_ChildWin* CreateChildJavaObjects(QWidget* owner, TStatusBar* const* statusBar)
{
    return T_ChildWin::Create<T_ChildJavaObjects>(owner, statusBar);
}

void T_ChildJavaObjects::CreateJavaActions()
{
    // Stored-program create and show actions from the base window are disabled and hidden, since
    // this window lists only Java kinds.
    for (QAction* action : {NewFunctionAct, NewProcedureAct, NewPackageAct, NewPackageBodyAct,
                            NewTriggerAct, actShowFunctions, actShowProcedures, actShowPackages,
                            actShowPackBodies, actShowTriggers}) {
        action->setEnabled(false);
        action->setVisible(false);
    }
    // A new source starts from its template and is made by its first compile; classes, data
    // and resources come from compiling a source or from files, which this window cannot load.
    actNewJavaSource = NewAction("actNewJavaSource", "Java &Source", {}, -1, "Add new Java Source");
    connect(actNewJavaSource, &QAction::triggered, this,
            Guarded([this] { NewObject(okJavaSource); }));
    actNewJavaClass = NewAction("actNewJavaClass", "Java &Class", {}, -1, "Add new Java Class");
    actNewJavaData = NewAction("actNewJavaData", "Java &Data", {}, -1, "Add new Java Data");
    actNewJavaResource =
        NewAction("actNewJavaResource", "Java &Resource", {}, -1, "Add new Java Resource");
    // Class, data and resource cannot be created here, so their actions stay disabled.
    for (QAction* action : {actNewJavaClass, actNewJavaData, actNewJavaResource})
        action->setEnabled(false);
    NewMenu->addActions({actNewJavaSource, actNewJavaClass, actNewJavaData, actNewJavaResource});

    actShowJavaSources =
        NewAction("actShowJavaSources", "Sources", {}, -1, "Show/hide Java Source");
    actShowJavaClass = NewAction("actShowJavaClass", "Classes", {}, -1, "Show/hide Java Class");
    actShowJavaData = NewAction("actShowJavaData", "Data", {}, -1, "Show/hide Java Data");
    actShowJavaResources =
        NewAction("actShowJavaResources", "Resources", {}, -1, "Show/hide Java Resource");
    // Each show/hide action is a toggle. Its state is read in RefreshObjects to choose what the
    // dialect lists.
    for (QAction* action :
         {actShowJavaSources, actShowJavaClass, actShowJavaData, actShowJavaResources}) {
        action->setCheckable(true);
        connect(action, &QAction::triggered, this,
                Guarded([this, action] { ShowHideObject(action); }));
    }
    // Only sources show at first.
    actShowJavaSources->setChecked(true);
    // The Java toggles go before the sort action on the show/hide bar.
    TBXToolbarShowHide->insertActions(actSortObject, {actShowJavaSources, actShowJavaClass,
                                                      actShowJavaData, actShowJavaResources});
}

bool T_ChildJavaObjects::RefreshObjects()
{
    // Unlike the stored programs' list, a refresh leaves the editor and its object alone.
    if (!Connection->GetConnection())
        return true;
    ui->ObjectsList->Clear();
    // Sorting is on when the sort action's data is nonzero.
    const bool sorted = actSortObject->data().toInt() != 0;
    const bool classes = actShowJavaClass->isChecked();
    const bool data = actShowJavaData->isChecked();
    const bool sources = actShowJavaSources->isChecked();
    const bool resources = actShowJavaResources->isChecked();
    TGridFillWait::Fill(*ui->ObjectsList->Model(), [&](TVirtualGridModel* list) {
        Dialect().FillJavaObjects(list, sorted, classes, data, sources, resources);
    });
    UpdateActions();
    return true;
}

void T_ChildJavaObjects::ObjectsListChange(const QModelIndex& node)
{
    TVirtualGrid* list = ui->ObjectsList;
    // With no current row, the name, source id and kind are reset, so compile and the other
    // actions disable.
    if (!list->currentIndex().isValid()) {
        CurrentName.clear();
        CurrentSourceId.clear();
        CurrentKind = okNone;
        SetCurrentRow({});
        UpdateActions();
        return;
    }
    // A change with an invalid node, while a row is still current, leaves everything as it was.
    if (!node.isValid())
        return;
    // Kind and name come from column 0, whichever column was clicked.
    const QModelIndex focused = list->currentIndex().siblingAtColumn(0);
    CurrentKind = ObjectKind(list->GetImageAtNode(focused));
    CurrentName = list->GetStringAtNode(focused, 0);
    CurrentSourceId = CurrentName;
    SetCurrentRow(focused);
    UpdateActions();
    // Where KeepsTemplate holds for the row, the editor keeps its text.
    if (KeepsTemplate(focused))
        return;
    // Classes, data and resources are binary: only a source has text for the editor.
    TStrings lines;
    // For a non-source, lines stay empty, so the editor is blanked and marked unmodified.
    if (CurrentKind == okJavaSource)
        TStatementWait::Run([&] { Dialect().GetSource(&lines, CurrentName, CurrentKind); });
    SynEdit->setText(QString::fromStdString(lines.Text()));
    SynEdit->setModified(false);
}

void T_ChildJavaObjects::FillListing(TVirtualGridModel* listing)
{
    // The listing holds sources only: classes, data and resources are passed false.
    Dialect().FillJavaObjects(listing, actSortObject->data().toInt() != 0, false, false, true,
                              false);
}

void T_ChildJavaObjects::actCompileInvalidExecute()
{
    ClearLog();
    TStrings log;
    // The log is gathered while the statement runs and shown afterwards. The list is then
    // refreshed so that it reflects the compile.
    TStatementWait::Run([&] { Dialect().CompileInvalidJava(&log); });
    for (const AnsiString& line : log)
        AddLog(line);
    RefreshObjects();
}

void T_ChildJavaObjects::UpdateActions()
{
    T_ChildObjects::UpdateActions();
    // This returns while the Java actions are not yet made, as happens for calls before
    // CreateJavaActions.
    if (!actNewJavaSource)
        return;
    NewPackageAct->setVisible(false);
    NewPackageBodyAct->setVisible(false);
    // Compile is enabled only for a Java source.
    CompileAct->setEnabled(CurrentKind == okJavaSource);
    actTriggerEnable->setVisible(false);
    actTriggerDisable->setVisible(false);
}
