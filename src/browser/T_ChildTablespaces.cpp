/*
 * Lists tablespaces through the base window and shows the selected one's properties from the
 * dialect. On Oracle it also adds two usage tabs, each a splitter with a summary grid over a
 * detail grid. Showing a tablespace reads both summaries with the name bound, and moving the
 * current row in a summary reads that tab's detail grid through its own query. Create and drop
 * each run a modal dialog and then refresh the list, and SYSTEM is never dropped from here.
 */
#include "browser/T_ChildTablespaces.h"

#include <QAction>
#include <QHeaderView>
#include <QSplitter>

#include "browser/TModalRunner.h"
#include "browser/T_dlgTablespace.h"
#include "browser/T_dlgTablespaceDrop.h"
#include "browser/TablespaceUsageSql.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/TZebraRows.h"
#include "core/grid/VirtualGrid.h"
#include "core/ui/Guarded.h"
#include "core/ui/TStatementWait.h"
#include "dialects/DialectRows.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildBasic.h"

T_ChildTablespaces::T_ChildTablespaces(QWidget* owner, TStatusBar* const* statusBar)
    : T_ChildBasic(owner, statusBar, "Tablespaces", TListedKind::Tablespace)
{
    resize(618, 388);
    ui->Grid->setColumnWidth(1, 246);
    OfferCreate();
    // The queries and usage tabs exist only on Oracle; elsewhere the four usage grid pointers stay
    // null, which ClearProperties checks and PropertiesShown avoids through OnOracle.
    if (OnOracle()) {
        ui->MainList->header()->setVisible(true);
        SummaryQuery = NewQuery(Connection, false);
        SegmentQuery = NewQuery(Connection, false);
        ExtentQuery = NewQuery(Connection, false);
        AddUsageTabs();
    }
    ReadListOnOpen();
}

T_ChildTablespaces::~T_ChildTablespaces() = default;

bool T_ChildTablespaces::OnOracle() const
{
    // A connection without a dialect counts as not Oracle, so the dialect is checked before the
    // server type is asked.
    return HasDialect() && Connection->GetServerType() == stype::Oracle;
}

// Returns the summary grid and hands back the detail grid through detail; both grids show whole
// rows without a tree decoration.
TVirtualGrid* T_ChildTablespaces::AddUsageTab(const char* name, const char* caption,
                                              TVirtualGrid*& detail)
{
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(name);
    auto* summary = new TVirtualGrid(splitter);
    detail = new TVirtualGrid(splitter);
    for (TVirtualGrid* grid : {summary, detail}) {
        grid->setRootIsDecorated(false);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    // The detail grid's odd rows take the colour the other data grids use.
    TZebraRows::Apply(detail);
    // Only the summary grid stretches when the tab is resized; the two panes start at 200 and 131.
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({200, 131});
    ui->rmTBXPageControl->addTab(splitter, caption);
    return summary;
}

void T_ChildTablespaces::AddUsageTabs()
{
    SegmentsGrid = AddUsageTab("tsSegments", "Segments", SegmentsDBGrid);
    FragGrid = AddUsageTab("tsFragmentation", "Fragmentation", FragDBGrid);
    // Moving the current row of a summary grid reads that tab's detail grid.
    connect(SegmentsGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            Guarded(this, &T_ChildTablespaces::SegmentsGridChange));
    connect(FragGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            Guarded(this, &T_ChildTablespaces::FragGridChange));
}

void T_ChildTablespaces::RefreshList(TVirtualGridModel* list)
{
    Dialect().FillTablespaces(list);
}

void T_ChildTablespaces::ShowRows(IBaseQuery& query, TVirtualGrid* grid, const char* sql,
                                  std::initializer_list<std::pair<AnsiString, AnsiString>> values)
{
    // Empty values are bound as text.
    DialectRows::Bind(query, values, DialectRows::EmptyValue::Text);
    TStatementWait::Open(query, sql);
    // The grid takes the rows as soon as the statement is open, so the same query can be reopened
    // for the next grid.
    grid->GetFromDataSet(query.Dataset);
}

void T_ChildTablespaces::ShowProperties(TVirtualGridModel* grid, const AnsiString& name)
{
    Dialect().ShowTablespaceProperties(grid, name);
}

void T_ChildTablespaces::PropertiesShown(const AnsiString& name)
{
    if (!OnOracle())
        return;
    // Both summaries share SummaryQuery one after the other; SegmentsGrid already holds its rows
    // when the query is reopened for FragGrid.
    ShowRows(*SummaryQuery, SegmentsGrid, TablespaceUsageSql::SegmentSummary, {{"name", name}});
    ShowRows(*SummaryQuery, FragGrid, TablespaceUsageSql::ExtentSummary, {{"name", name}});
    // BYTES orders the rows and picks the owners; it is not for reading.
    if (FragGrid->model()->columnCount() > 4)
        FragGrid->setColumnHidden(4, true);
}

void T_ChildTablespaces::ClearProperties()
{
    T_ChildBasic::ClearProperties();
    // The usage grids are null off Oracle, hence the check.
    for (TVirtualGrid* grid : {SegmentsGrid, SegmentsDBGrid, FragGrid, FragDBGrid})
        if (grid)
            grid->Clear();
}

void T_ChildTablespaces::SegmentsGridChange()
{
    // With no current row the type is bound as empty text; column 1 of the summary supplies it
    // otherwise.
    const AnsiString type = SegmentsGrid->GetIndex() < 0 ? "" : SegmentsGrid->GetSelected(1);
    ShowRows(*SegmentQuery, SegmentsDBGrid, TablespaceUsageSql::SegmentDetail,
             {{"name", SelectedName()}, {"type", type}});
}

void T_ChildTablespaces::FragGridChange()
{
    // Column 4 is the BYTES column hidden in PropertiesShown; with no current row bytes is empty
    // too and is also bound as -1.
    const AnsiString bytes = FragGrid->GetIndex() < 0 ? "" : FragGrid->GetSelected(4);
    // Free chunks carry no size: their owners are none.
    ShowRows(*ExtentQuery, FragDBGrid, TablespaceUsageSql::ExtentOwners,
             {{"name", SelectedName()}, {"bytes", bytes.empty() ? AnsiString("-1") : bytes}});
}

void T_ChildTablespaces::UpdateActions()
{
    T_ChildBasic::UpdateActions();
    // The base enables the actions first; a selected SYSTEM then loses its drop.
    if (SelectedName() == "SYSTEM")
        actDrop->setEnabled(false);
}

// The list follows each dialog, so it always shows what the server holds.
void T_ChildTablespaces::actCreateExecute()
{
    T_dlgTablespace dialog(this, SelectedName(), Connection);
    TModalRunner::Exec(dialog);
    actRefreshExecute();
}

void T_ChildTablespaces::actDropExecute()
{
    const AnsiString name = SelectedName();
    // An empty name means nothing is selected; SYSTEM is refused here too, not only by the
    // disabled action.
    if (name.empty() || name == "SYSTEM")
        return;
    T_dlgTablespaceDrop dialog(this, name, Connection);
    TModalRunner::Exec(dialog);
    actRefreshExecute();
}
