#include "browser/T_ChildTables.h"

#include <atomic>
#include <exception>
#include <functional>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "browser/TDataSetEditModel.h"
#include "browser/TDimmedRowDelegate.h"
#include "browser/TFlowToolBar.h"
#include "browser/TTablesActions.h"
#include "browser/TTablesRules.h"
#include "childwin/TDataGridProxy.h"
#include "childwin/TDialogPrompt.h"
#include "childwin/TGridBars.h"
#include "childwin/TGridClipboard.h"
#include "childwin/TResultsGrid.h"
#include "childwin/TRowNumbersRepaint.h"
#include "childwin/TSavepointRun.h"
#include "childwin/TStatementRules.h"
#include "childwin/TStatusBar.h"
#include "childwin/T_dlgSaveResults.h"
#include "core/EDatabaseError.h"
#include "core/TScopeExit.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/data/EChangedElsewhere.h"
#include "core/data/TDataSet.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/grid/TZebraRows.h"
#include "core/grid/VirtualGrid.h"
#include "core/settings/TConfig.h"
#include "core/text/TextRoutines.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/Guarded.h"
#include "core/ui/TGridFillWait.h"
#include "core/ui/TSplitterPanes.h"
#include "core/ui/TStatementWait.h"
#include "core/ui/T_dlgGlobals.h"
#include "dialects/DialectFactory.h"
#include "dialects/EFillError.h"
#include "dialects/ISQL.h"
#include "dialects/TKeyOrder.h"
#include "dialects/TRowLocator.h"
#include "dialects/TScriptTable.h"
#include "ui_T_ChildTables.h"

namespace
{

constexpr const char* TablesSection = "Environment\\Tables";
constexpr const char* PreferencesSection = "Environment\\Preferences";
constexpr int ShownDataGridHeight = 170;
constexpr const char* NothingAppliedNote =
    "\nNone of the pending changes were written; they are kept for another Apply.";

QList<QIcon> IconsOf(const TImageList& list)
{
    QList<QIcon> icons;
    for (int i = 0; i < list.Count(); ++i)
        icons << list.Icon(i);
    return icons;
}

struct TColumnSpec {
    const char* Caption;
    int Width;
};

void SetColumns(TVirtualGrid* grid, std::initializer_list<TColumnSpec> columns, int cells)
{
    grid->SetColCount(int(columns.size()));
    grid->SetTotalColCount(cells);
    int index = 0;
    for (const TColumnSpec& column : columns) {
        grid->model()->setHeaderData(index, Qt::Horizontal, column.Caption);
        grid->setColumnWidth(index++, column.Width);
    }
    grid->setUniformRowHeights(true);
    grid->setRootIsDecorated(false);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
}

// Keeps the screen cursor busy for the life of a fill.
class TBusyCursor
{
  public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace

T_ChildTables::T_ChildTables(QWidget* owner, TStatusBar* const* statusBar)
    : T_ChildWin(owner, statusBar), Prompt(std::make_shared<TDialogPrompt>(this)),
      ui(std::make_unique<Ui::T_ChildTables>())
{
    auto* content = new QWidget(ClientArea());
    ui->setupUi(content);
    leftPanel_ = new TLeftPanelWidth(ui->SplitterLeft, ui->PanelLeft);
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    setWindowTitle("Tables");
    resize(720, 523);

    CreateActions();
    CreateBars();
    SetUpGrids();
    SetUpDataGrid();
    connect(ui->SplitterBottom, &QSplitter::splitterMoved, this, [this] {
        bottomHeight_ = ui->PanelBottom->height();
        chosenShare_ = TPaneShare{bottomHeight_, TSplitterPanes::Room(*ui->SplitterBottom)};
        bottomShare_ = double(bottomHeight_) / std::max(chosenShare_->Room, 1);
    });
    ApplyPanelSizes();

    TablesChangeTimer.setSingleShot(true);
    TablesChangeTimer.setInterval(TConfig::Instance()
                                      ->OpenSection("Environment\\Editor")
                                      ->ReadInteger("TablesChangeDelay", 0));
    connect(&TablesChangeTimer, &QTimer::timeout, this, Guarded([this] {
        WhenFree(TablesChangeTimer, [this] { TablesListChange(ui->TablesList->currentIndex()); });
    }));
    connect(ui->TablesList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& node, const QModelIndex& previous) {
                if (revertingSelection_)
                    return;
                if (ReplacesDataGrid(node) && !SettlePendingEdits()) {
                    KeepListedRow(previous);
                    return;
                }
                // A selection made while a statement runs (a fill's box let the user act) wins:
                // the running fill writes nothing more, and the new one runs once it has ended.
                if (TStatementWait::Running())
                    ++fillSerial_;
                if (TablesChangeTimer.interval() > 0 || TStatementWait::Running())
                    TablesChangeTimer.start();
                else
                    Guarded([&] { TablesListChange(node); })();
            });

    try {
        OpenOnConnection();
    } catch (...) {
        // A window that fails to open is taken down as one that closes.
        DetachDataGrid();
        throw;
    }
}

void T_ChildTables::OpenOnConnection()
{
    CommandQuery = NewQuery(Connection, false);
    DataQuery = NewQuery(Connection, true);
    DataModel->SetDataSet(DataQuery->Dataset);

    const ServerType server = Connection->GetServerType();
    actShowSystemTables->setEnabled(server != stype::MySQL);
    actShowSequences->setVisible(TTablesRules::HasSequences(server));
    ReadFilterSettings();
    ReadOpeningList([this] { FillTablesList(); });
    ApplyTabs(server, tkSequence);
    ui->Indexes_Constraints->setTabVisible(ui->Indexes_Constraints->indexOf(ui->TabColumns), true);
    ui->Indexes_Constraints->setTabVisible(ui->Indexes_Constraints->indexOf(ui->TabIndexes), true);
    ui->Indexes_Constraints->setTabVisible(ui->Indexes_Constraints->indexOf(ui->TabStatistics),
                                           false);
    UpdateDataActions();
    Actions = new TTablesActions(*this);
}

T_ChildTables::~T_ChildTables()
{
    DetachDataGrid();
}

void T_ChildTables::DetachDataGrid()
{
    // The model outlives the window's own parts (it goes with the window's widgets): its last
    // reset must not reach the actions going before it, nor the data query's data set.
    DataModel->disconnect(this);
    DataModel->SetDataSet(nullptr);
}

T_ChildTables* CreateChildTables(QWidget* owner, TStatusBar* const* statusBar)
{
    return T_ChildWin::Create<T_ChildTables>(owner, statusBar);
}

void T_ChildTables::CreateActions()
{
    actShowTables = NewAction("actShowTables", "Tables", "Show tables");
    actShowViews = NewAction("actShowViews", "Views", "Show views");
    actShowSequences = NewAction("actShowSequences", "Sequences", "Show sequences");
    for (QAction* action : {actShowTables, actShowViews, actShowSequences}) {
        action->setCheckable(true);
        connect(action, &QAction::triggered, this,
                Guarded([this, action] { actShowDataExecute(action); }));
    }
    actShowSystemTables =
        NewAction("actShowSystemTables", "Show system tables",
                  "Show all objects(tables, views, sequences) including system objects");
    actShowSystemTables->setCheckable(true);
    connect(actShowSystemTables, &QAction::triggered, this,
            Guarded(this, &T_ChildTables::actShowSystemTablesExecute));
    actRefreshTables = NewAction("actRefreshTables", "Re&fresh objects", "Refresh tables");
    connect(actRefreshTables, &QAction::triggered, this,
            Guarded(this, &T_ChildTables::actRefreshTablesExecute));
    actShowTableContents =
        NewAction("actShowTableContents", "Show/Hide data", "Show or hide table's data");
    connect(actShowTableContents, &QAction::triggered, this,
            Guarded(this, &T_ChildTables::actShowTableContentsExecute));

    actRefreshData = NewAction("actRefreshData", "&Refresh", "Refresh data");
    connect(actRefreshData, &QAction::triggered, this,
            Guarded(this, &T_ChildTables::actRefreshDataExecute));
    actInsert = NewAction("actInsert", "&Insert new row", "Insert a new empty record in the table");
    connect(actInsert, &QAction::triggered, this, Guarded(this, &T_ChildTables::actInsertExecute));
    actDelete = NewAction("actDelete", "&Delete current row", "Delete the active record");
    connect(actDelete, &QAction::triggered, this, Guarded(this, &T_ChildTables::actDeleteExecute));
    actStretchGrid = NewAction("actStretchGrid", "Stretch", "Fit all columns in a grid");
    connect(actStretchGrid, &QAction::triggered, this,
            Guarded(this, &T_ChildTables::actStretchGridExecute));
    actFilter = NewAction("actFilter", "Filter bar", "Show/hide filter bar below grid caption.");
    actFilter->setCheckable(true);
    connect(actFilter, &QAction::triggered, this, Guarded(this, &T_ChildTables::actFilterExecute));
    actSearch = NewAction("actSearch", "Search bar",
                          "Show/hide incremental search bar below grid caption.");
    actSearch->setCheckable(true);
    connect(actSearch, &QAction::triggered, this, Guarded(this, &T_ChildTables::actSearchExecute));
    actRowsCount = NewAction("actRowsCount", "Real rows count", "Get real rows count");
    connect(actRowsCount, &QAction::triggered, this,
            Guarded(this, &T_ChildTables::actRowsCountExecute));
    actResultsToFile =
        NewAction("actResultsToFile", "Save results to file", "Save results to file");
    connect(actResultsToFile, &QAction::triggered, this,
            Guarded(this, &T_ChildTables::actResultsToFileExecute));
    actResultsToClipboard =
        NewAction("actResultsToClipboard", "Results to Clipboard", "Copy table data to cliboard");
    connect(actResultsToClipboard, &QAction::triggered, this,
            Guarded(this, &T_ChildTables::actResultsToClipboardExecute));
    actGridCopy = NewAction("actGridCopy", "Copy", "Copy selected cell");
    connect(actGridCopy, &QAction::triggered, this,
            Guarded(this, &T_ChildTables::actGridCopyExecute));
    actGridCopyColumn = NewAction("actGridCopyColumn", "Copy column", "Copy selected column");
    connect(actGridCopyColumn, &QAction::triggered, this,
            Guarded(this, &T_ChildTables::actGridCopyColumnExecute));
    actGridCopyRow = NewAction("actGridCopyRow", "Copy rows", "Copy selected rows");
    connect(actGridCopyRow, &QAction::triggered, this,
            Guarded(this, &T_ChildTables::actGridCopyRowExecute));
    // Ctrl+C and Ctrl+V of this window, without menu items: they go to the focused control.
    actCopy = NewAction("actCopy", "actCopy", "");
    actPaste = NewAction("actPaste", "actPaste", "");
    for (auto [action, keys] :
         {std::pair{actCopy, QKeySequence::Copy}, {actPaste, QKeySequence::Paste}}) {
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    connect(actCopy, &QAction::triggered, this, Guarded(this, &T_ChildTables::actCopyExecute));
    connect(actPaste, &QAction::triggered, this, Guarded(this, &T_ChildTables::actPasteExecute));
    actApplyUpdates =
        NewAction("actApplyUpdates", "&Apply changes", "Write a table's changes to a database");
    connect(actApplyUpdates, &QAction::triggered, this,
            Guarded(this, &T_ChildTables::actApplyUpdatesExecute));
    actCancelUpdates =
        NewAction("actCancelUpdates", "&Cancel changes",
                  "Clears all table's changes and restores the dataset in its prior state");
    connect(actCancelUpdates, &QAction::triggered, this,
            Guarded(this, &T_ChildTables::actCancelUpdatesExecute));
}

void T_ChildTables::CreateBars()
{
    auto* tablesBar = new TFlowToolBar(ui->PanelLeft);
    tablesBar->setObjectName("TBXToolbarTables");
    tablesBar->addAction(actRefreshTables);
    static_cast<QVBoxLayout*>(ui->PanelLeft->layout())->insertWidget(0, tablesBar);

    auto* filters = new TFlowToolBar(ui->PanelLeft);
    filters->setObjectName("TBXToolbarFilters");
    filters->addActions({actShowTables, actShowViews, actShowSequences, actShowSystemTables});
    filters->addSeparator();
    filters->addAction(actShowTableContents);
    ui->PanelLeft->layout()->addWidget(filters);

    auto* dataBar = new QToolBar(ui->PanelBottom);
    dataBar->setObjectName("TBXToolbarData");
    dataBar->setOrientation(Qt::Vertical);
    dataBar->addActions({actResultsToClipboard, actResultsToFile, actStretchGrid, actFilter,
                         actSearch, actRefreshData, actRowsCount});
    static_cast<QHBoxLayout*>(ui->PanelBottom->layout())->insertWidget(0, dataBar);

    ui->DBGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    ui->DBGrid->addActions({actGridCopy, actGridCopyColumn, actGridCopyRow, actRefreshData,
                            actInsert, actDelete, actApplyUpdates, actCancelUpdates});
}

void T_ChildTables::SetUpGrids()
{
    const T_dlgGlobals& globals = T_dlgGlobals::Instance();
    TVirtualGrid* list = ui->TablesList;
    list->SetColCount(1);
    list->SetTotalColCount(2);
    list->header()->hide();
    list->setRootIsDecorated(false);
    list->SetIncrementalSearch(true);
    list->SetImages(IconsOf(globals.ImageListTables));
    list->OnGetImageIndex = [list](const QModelIndex& node) { return list->GetImageAtNode(node); };

    SetColumns(ui->ColumnsGrid,
               {{"Name", 200}, {"Type", 120}, {"NN", 26}, {"Default", 75}, {"Comment", 73}}, 7);
    ui->ColumnsGrid->SetCheckSupport(true);
    ui->ColumnsGrid->SetImages(IconsOf(globals.ImageListConstraints));
    ui->ColumnsGrid->OnGetImageIndex = [this](const QModelIndex& node) {
        return ui->ColumnsGrid->GetImageAtNode(node);
    };
    // The name stays readable beside its NOT NULL box and key picture. The NN column
    // shows that box's state, since each server words its own nullable text differently
    // (MariaDB even says "NO" for a NOT NULL column). The Comment column shows the cell the
    // dialects write the comment to.
    ui->ColumnsGrid->OnGetText = [this](const QModelIndex& node, int column) {
        if (column == 0)
            return ui->ColumnsGrid->GetStringAtNode(node, 0);
        if (column == 2)
            return AnsiString(ui->ColumnsGrid->Model()->Checked(node) ? "Y" : "");
        return ui->ColumnsGrid->TextUpdater(node, TTablesRules::ColumnCell(column));
    };
    SetColumns(ui->IndexesGrid, {{"Name", 200}, {"Columns", 150}, {"Type", 70}, {"Status", 76}}, 5);
    ui->IndexesGrid->OnPaintText = [this](const QModelIndex& node, int column,
                                          QStyleOptionViewItem& look) {
        IndexesGridPaintText(node, column, look);
    };
    SetColumns(ui->ConstraintsGrid,
               {{"Name", 200}, {"Columns or condition", 200}, {"Delete rule", 96}}, 11);
    TVirtualGrid* constraints = ui->ConstraintsGrid;
    constraints->SetImages(IconsOf(globals.ImageListConstraints));
    constraints->OnGetImageIndex = [constraints](const QModelIndex& node) {
        return TTablesRules::ConstraintImage(constraints->GetStringAtNode(node, 9));
    };
    constraints->OnGetText = [constraints](const QModelIndex& node, int column) {
        if (column == 1)
            return TTablesRules::ConstraintColumnText(*constraints, node.row());
        return constraints->TextUpdater(node, column);
    };
    constraints->OnPaintText = [this](const QModelIndex& node, int column,
                                      QStyleOptionViewItem& look) {
        ConstraintsGridPaintText(node, column, look);
    };
    SetColumns(ui->ReferencesGrid, {{"Table", 200}, {"Constraint", 296}}, 2);
    SetColumns(ui->OthersGrid, {{"Name", 200}, {"Type", 296}}, 2);
    SetColumns(ui->StatisticsGrid, {{"Statistics", 200}, {"Value", 296}}, 2);
    SetColumns(ui->InfoGrid, {{"Name", 200}, {"Value", 296}}, 2);
}

void T_ChildTables::ConstraintsGridPaintText(const QModelIndex& node, int,
                                             QStyleOptionViewItem& look)
{
    if (TTablesRules::ConstraintDisabled(*ui->ConstraintsGrid, node.row()))
        TDimmedRowDelegate::Dim(look);
}

void T_ChildTables::IndexesGridPaintText(const QModelIndex& node, int, QStyleOptionViewItem& look)
{
    if (TTablesRules::IndexUnusable(*ui->IndexesGrid, node.row()))
        TDimmedRowDelegate::Dim(look);
}

void T_ChildTables::SetUpDataGrid()
{
    DataModel = new TDataSetEditModel(this);
    DataView = new TDataGridProxy(DataModel, this);
    QTableView* grid = ui->DBGrid;
    grid->setModel(DataView);
    grid->setSortingEnabled(true);
    grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TZebraRows::Apply(grid);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    // One line a row, and row numbers that follow rows read in during a scroll-bar drag, as in
    // the SQL editor's results grid.
    grid->setWordWrap(false);
    new TRowNumbersRepaint(grid);
    gridBars_ = std::make_unique<TGridBars>(*grid, *DataView, *ui->edtFilterBar, *ui->edtSearchBar);
    ui->DBGrid->CopySelection = Guarded([this] { GridClipboard().CopySelectedCells(); });
    ui->DBGrid->DeleteRow = Guarded(this, &T_ChildTables::DBGridDeleteRow);
    connect(DataModel, &QAbstractItemModel::modelReset, this, &T_ChildTables::UpdateDataActions);
    connect(DataModel, &QAbstractItemModel::dataChanged, this, &T_ChildTables::UpdateDataActions);
    // A read of the grid's rows that ended before the last row says so where a window's
    // outcome shows.
    connect(DataModel, &TDataSetTableModel::CutShort, this,
            [this](const QString& why) { ShowDataNote(why.toStdString()); });
}

void T_ChildTables::ReadFilterSettings()
{
    actShowTables->setChecked(
        TConfig::Instance()->OpenSection(TablesSection)->ReadBool("ShowTables", true));
    actShowViews->setChecked(
        TConfig::Instance()->OpenSection(TablesSection)->ReadBool("ShowViews", false));
    if (actShowSequences->isVisible())
        actShowSequences->setChecked(
            TConfig::Instance()->OpenSection(TablesSection)->ReadBool("ShowSequences", false));
}

ISQL& T_ChildTables::Dialect() const
{
    return *Connection->SQL;
}

void T_ChildTables::LoadLayout()
{
    leftPanel_->Restore(ReadLayoutValue("LeftBar", 20));
    if (const auto height = ReadLayoutValue("BottomPanel", 0)) {
        SetBottomPanelHeight(*height);
        // With the room it had, the grid takes its share at once: the sizes the window passes
        // through before it reaches its own do not move it.
        const auto room = ReadBottomRoom();
        if (room && *height > 0 && *height < *room) {
            chosenShare_ = TPaneShare{*height, *room};
            bottomShare_ = double(*height) / *room;
        }
    }
    ApplyPanelSizes();
}

void T_ChildTables::SaveLayout()
{
    WriteLayoutValue("LeftBar", leftPanel_->Width());
    const TPaneShare share =
        chosenShare_.value_or(TPaneShare{bottomHeight_, TSplitterPanes::Room(*ui->SplitterBottom)});
    WriteBottomShare(share);
}

void T_ChildTables::resizeEvent(QResizeEvent* event)
{
    T_ChildWin::resizeEvent(event);
    ApplyPanelSizes();
}

void T_ChildTables::showEvent(QShowEvent* event)
{
    T_ChildWin::showEvent(event);
    ApplyPanelSizes();
}

// The splitters share out what the window has: the left panel keeps its width; the data grid
// keeps its share of the height as the window grows or shrinks, over half of it unless a height was
// chosen, which sets the share where the window first shows it; a height of 0 hides the grid.
void T_ChildTables::ApplyPanelSizes()
{
    leftPanel_->Apply();
    ui->PanelBottom->setVisible(bottomHeight_ > 0);
    if (bottomHeight_ <= 0)
        return;
    const int laidOut =
        ui->SplitterBottom->isVisible() ? TSplitterPanes::Room(*ui->SplitterBottom) : 0;
    if (laidOut > bottomHeight_ && bottomShare_ <= 0)
        bottomShare_ = bottomChosen_ ? double(bottomHeight_) / laidOut : 0.55;
    if (laidOut > 0 && bottomShare_ > 0)
        bottomHeight_ = std::max(
            chosenShare_ ? chosenShare_->In(laidOut) : int(bottomShare_ * laidOut + 0.5), 1);
    TSplitterPanes::SetLast(*ui->SplitterBottom, bottomHeight_);
}

void T_ChildTables::SetBottomPanelHeight(int height)
{
    bottomHeight_ = height;
    bottomShare_ = 0;
    bottomChosen_ = true;
    chosenShare_.reset();
    ApplyPanelSizes();
}

bool T_ChildTables::LeavesDatabase()
{
    return SettlePendingEdits();
}

bool T_ChildTables::FormCloseQuery()
{
    return SettlePendingEdits();
}

void T_ChildTables::DatabaseChanged()
{
    ClearDetails(true);
    FillTablesList();
}

void T_ChildTables::ClearDetails(bool closeDataGrid)
{
    // A detail fill still running belongs to the object that went.
    ++fillSerial_;
    CurrentTable.clear();
    if (closeDataGrid)
        DataQuery->Dataset->Close();
    for (TVirtualGrid* grid :
         {ui->ColumnsGrid, ui->IndexesGrid, ui->ConstraintsGrid, ui->ReferencesGrid, ui->OthersGrid,
          ui->StatisticsGrid, ui->InfoGrid})
        grid->Clear();
}

void T_ChildTables::FillTablesList()
{
    TVirtualGrid* list = ui->TablesList;
    // The object whose details are shown, to be found again in the new list.
    const int shownRow = CurrentTable.empty() ? -1 : list->GetIndex();
    const AnsiString shownName = shownRow < 0 ? AnsiString() : list->GetCells(0, shownRow);
    const int shownKind = shownRow < 0 ? -1 : list->GetImage(shownRow);
    list->Clear();
    if (Connection->GetServerType() == stype::None || !Connection->SQL)
        return;
    const bool system = actShowSystemTables->isChecked();
    const bool tables = actShowTables->isChecked();
    const bool views = actShowViews->isChecked();
    const bool sequences = actShowSequences->isVisible() && actShowSequences->isChecked();
    const AnsiString database = Connection->GetConnection()->GetDatabaseName();
    // A failed list is told once the rest of the refill is done.
    std::exception_ptr failure;
    try {
        FillWaiting(list, [&](TVirtualGridModel* model) {
            if (tables)
                Dialect().FillTables(model, system, database);
            if (views)
                Dialect().FillViews(model, system, "0");
            if (sequences)
                Dialect().FillSequences(model, system, "0");
        });
    } catch (...) {
        failure = std::current_exception();
    }
    // No row is current until one is chosen: a list given the keyboard back (its window active
    // again after a box) would make its first row current and read that row's details.
    list->setCurrentIndex({});
    if (shownRow >= 0)
        KeepShownObject(shownName, shownKind);
    if (failure)
        std::rethrow_exception(failure);
}

// The object whose details show keeps its row, chosen again and its details read anew as a
// click reads them, unless the data grid holds changes not yet applied: those stay, with the
// details they belong to. An object no longer listed takes its details with it, the data
// grid's changes settled first (Cancel keeps the grid as it is).
void T_ChildTables::KeepShownObject(const AnsiString& name, int kind)
{
    TVirtualGrid* list = ui->TablesList;
    for (int row = 0; row < list->GetRowCount(); ++row)
        if (list->GetCells(0, row) == name && list->GetImage(row) == kind) {
            revertingSelection_ = true;
            list->SetIndex(row);
            revertingSelection_ = false;
            if (!EditsPending())
                TablesListChange(list->currentIndex());
            return;
        }
    const bool settled = SettlePendingEdits();
    ClearDetails(settled);
    SetStatusRows(" ");
}

bool T_ChildTables::SelectObject(const AnsiString& name, int kind)
{
    QAction* const shows[] = {actShowTables, actShowViews, actShowSequences};
    if (kind >= tkTable && kind <= tkSequence && !shows[kind]->isChecked() &&
        shows[kind]->isVisible()) {
        shows[kind]->setChecked(true);
        FillTablesList();
    }
    TVirtualGrid* list = ui->TablesList;
    for (int row = 0; row < list->GetRowCount(); ++row)
        if (list->GetCells(0, row) == name && list->GetImage(row) == kind) {
            list->SetIndex(row);
            list->scrollTo(list->currentIndex());
            return true;
        }
    return false;
}

void T_ChildTables::FillWaiting(TVirtualGrid* grid,
                                const std::function<void(TVirtualGridModel*)>& fill)
{
    TGridFillWait::Fill(*grid->Model(), fill, [this] { StopFill(); });
}

void T_ChildTables::CatalogWaiting(const std::function<void()>& work)
{
    TStatementWait::Run(work, [this] { StopFill(); });
}

// Cancel stops what runs on the connection, whichever query of the dialect runs it, and the
// fills still to come.
void T_ChildTables::StopFill()
{
    fillCancelled_ = true;
    CommandQuery->BreakExec();
}

void T_ChildTables::ApplyTabs(ServerType server, int kind)
{
    const TDetailTabs tabs = TTablesRules::TabsFor(server, kind);
    QTabWidget* pages = ui->Indexes_Constraints;
    const std::pair<QWidget*, bool> visible[] = {{ui->TabColumns, tabs.Columns},
                                                 {ui->TabIndexes, tabs.Indexes},
                                                 {ui->TabConstraints, tabs.Constraints},
                                                 {ui->TabReferences, tabs.References},
                                                 {ui->TabOthers, tabs.Others},
                                                 {ui->TabStatistics, tabs.Statistics},
                                                 {ui->TabInfo, tabs.Info}};
    for (const auto& [tab, shown] : visible)
        pages->setTabVisible(pages->indexOf(tab), shown);
}

void T_ChildTables::TablesListChange(const QModelIndex& node)
{
    if (!node.isValid() || !Connection->SQL)
        return;
    TVirtualGrid* list = ui->TablesList;
    const ServerType server = Connection->GetServerType();
    const int row = list->GetIndex();
    CurrentTable = list->GetCells(TTablesRules::CurrentTableColumn(server), row);
    const int image = list->GetImage(row);
    if (TTablesRules::IsSequenceRow(server, image)) {
        ApplyTabs(server, image);
        const TDetailsTarget target{CurrentTable, image, CurrentTable, ++fillSerial_};
        fillCancelled_ = false;
        ReportingFillErrors([&] {
            FillWaiting(ui->InfoGrid, [&](TVirtualGridModel* model) {
                Dialect().ShowSequenceProperties(model, CurrentTable);
            });
        });
        if (TTablesRules::TabsFor(server, image).Statistics && !DetailsStale(target))
            ReportingFillErrors([&] { FillStatisticsTab(target); });
        return;
    }
    ApplyTabs(server, image);
    actFilter->setChecked(false);
    actSearch->setChecked(false);
    ui->edtFilterBar->hide();
    ui->edtSearchBar->hide();
    ShowDetails();
}

void T_ChildTables::ShowDetails()
{
    TVirtualGrid* list = ui->TablesList;
    const int row = list->GetIndex();
    if (row < 0)
        return;
    const TDetailsTarget target{
        CurrentTable, list->GetImage(row),
        list->GetCells(TTablesRules::InfoNameColumn(Connection->GetServerType()), row),
        ++fillSerial_};
    ++fillsRunning_;
    fillCancelled_ = false;
    TBusyCursor busy;
    try {
        FillDetails(target);
    } catch (...) {
        --fillsRunning_;
        throw;
    }
    --fillsRunning_;
    if (deleteWhenIdle_ && !fillsRunning_)
        deleteLater();
}

// One step per tab, in the order of the tabs; a step's failure is shown and the next one goes
// on, unless the fill has gone stale meanwhile.
void T_ChildTables::FillDetails(const TDetailsTarget& target)
{
    const AnsiString& table = target.Table;
    const std::function<void()> steps[] = {
        [&] {
            // A hidden grid keeps what it showed, its result still paging.
            if (bottomHeight_ > 0)
                DataQuery->Dataset->Close();
        },
        [&] { FillDetailGrid(ui->ColumnsGrid, &ISQL::FillColumns, table); },
        [&] { FillDetailGrid(ui->IndexesGrid, &ISQL::FillIndexes, table); },
        [&] { FillConstraintsTab(table); },
        [&] { FillDetailGrid(ui->ReferencesGrid, &ISQL::FillReferences, table); },
        [&] { FillDetailGrid(ui->OthersGrid, &ISQL::FillDependencies, table); },
        [&] { FillStatisticsTab(target); },
        [&] { FillInfoTab(target); },
        [&] { ShowRowEstimate(table); },
        [&] {
            if (bottomHeight_ > 0)
                OpenDataGrid(target.Kind);
        }};
    for (const std::function<void()>& step : steps) {
        if (DetailsStale(target))
            break;
        ReportingFillErrors(step);
    }
}

// A failed fill's error box may let the user pick another row or close the window; what this
// fill would write after that is stale.
bool T_ChildTables::DetailsStale(const TDetailsTarget& target) const
{
    return closing_ || target.Serial != fillSerial_ || fillCancelled_;
}

void T_ChildTables::FillDetailGrid(TVirtualGrid* grid,
                                   void (ISQL::*fill)(TVirtualGridModel*, AnsiString),
                                   const AnsiString& table)
{
    FillWaiting(grid, [&](TVirtualGridModel* model) { (Dialect().*fill)(model, table); });
}

// The key images of the columns come from the constraints read, however many were.
void T_ChildTables::FillConstraintsTab(const AnsiString& table)
{
    ReportingFillErrors(
        [&] { FillDetailGrid(ui->ConstraintsGrid, &ISQL::FillConstraints, table); });
    SetKeyImages();
}

void T_ChildTables::FillStatisticsTab(const TDetailsTarget& target)
{
    if (target.Kind == tkView)
        return;
    FillWaiting(ui->StatisticsGrid, [&](TVirtualGridModel* model) {
        Dialect().FillStatistics(model, target.Table, target.Kind == tkSequence);
    });
}

void T_ChildTables::FillInfoTab(const TDetailsTarget& target)
{
    FillWaiting(ui->InfoGrid, [&](TVirtualGridModel* model) {
        if (target.Kind == tkView)
            Dialect().ShowViewProperties(model, target.InfoName);
        else
            Dialect().ShowTableProperties(model, target.InfoName);
    });
}

void T_ChildTables::ShowRowEstimate(const AnsiString& table)
{
    // Without an estimate the panel is blanked: a count left there would be read as this
    // table's.
    int rows = -1;
    CatalogWaiting([&] { rows = Dialect().GetRowCount(table); });
    SetStatusRows(rows >= 0 ? "Estim. Rows: " + std::to_string(rows) : AnsiString(" "));
}

void T_ChildTables::ReportingFillErrors(const std::function<void()>& fill)
{
    // A failed fill keeps the rows it wrote; the window's other fills go on.
    try {
        fill();
    } catch (const EFillError& e) {
        ErrorBox::Show(e.Message());
    }
}

void T_ChildTables::SetKeyImages()
{
    TTablesRules::SetKeyImages(*ui->ConstraintsGrid, *ui->ColumnsGrid);
}

void T_ChildTables::OpenDataGrid(int kind)
{
    const ServerType server = Connection->GetServerType();
    const bool qualified = TTablesRules::DataNameQualified(server);
    const AnsiString hidden = kind == tkTable ? Dialect().GetHiddenColumnName() : "";
    std::vector<TGridColumn> columns;
    for (int row = 0; row < ui->ColumnsGrid->GetRowCount(); ++row)
        columns.push_back({ui->ColumnsGrid->GetCells(0, row), ui->ColumnsGrid->GetCells(1, row)});
    // Rows are found by the keys the grids above list, as the scripts find them, and by
    // every value read; where a value as shown cannot find its row, the grid reads beside it
    // what can.
    const TRowLocator locator = TRowLocator::ForTable(
        Dialect(),
        TScriptTable::FromGrids(CurrentTable, *ui->ColumnsGrid->Model(),
                                *ui->ConstraintsGrid->Model(), *ui->IndexesGrid->Model(), server));
    const std::vector<AnsiString> locating =
        kind == tkTable ? locator.LocatingExpressions() : std::vector<AnsiString>();
    ResetGridFilters();
    const AnsiString select = SetUpDataRead(
        kind == tkTable ? TKeyOrder::Of(Dialect(), locator) : std::nullopt,
        TTablesRules::DataGridSelect(Dialect(), server, Connection->GetConnectionType(),
                                     CurrentTable, qualified, columns, hidden, locating),
        int(locating.size()));
    OpenDataRows([&] { TStatementWait::Open(*DataQuery, select); });
    if (TConfig::Instance()->OpenSection(PreferencesSection)->ReadBool("AutoStretch", false))
        actStretchGridExecute();
    if (!hidden.empty())
        ui->DBGrid->setColumnHidden(DataModel->columnCount() - 1, true);
    // Changes go to the very table the grid reads, schema-qualified where its SELECT is.
    dataTable_ = CurrentTable;
    if (kind == tkTable)
        SetUpdateSQL(Connection, CurrentTable, DataQuery, locator);
}

void T_ChildTables::ReloadDataGrid()
{
    const QModelIndex node = ui->TablesList->currentIndex();
    if (!ReplacesDataGrid(node) || !SettlePendingEdits())
        return;
    DataQuery->Dataset->Close();
    OpenDataGrid(ui->TablesList->GetImage(node.row()));
}

// Cancel keeps the edits and the row they belong to. A click selects the row it hit after the
// list's current row has changed, so the row kept is selected again once the click is over,
// unless another row has been shown meanwhile.
void T_ChildTables::KeepListedRow(const QModelIndex& kept)
{
    QItemSelectionModel* rows = ui->TablesList->selectionModel();
    constexpr auto whole = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    revertingSelection_ = true;
    rows->setCurrentIndex(kept, whole);
    revertingSelection_ = false;
    QTimer::singleShot(0, this, [rows, row = QPersistentModelIndex(kept)] {
        if (rows->currentIndex() == row)
            rows->select(row, whole);
    });
}

bool T_ChildTables::ReplacesDataGrid(const QModelIndex& node)
{
    return node.isValid() && bottomHeight_ > 0 &&
           !TTablesRules::IsSequenceRow(Connection->GetServerType(),
                                        ui->TablesList->GetImage(node.row()));
}

bool T_ChildTables::EditsPending() const
{
    if (!DataQuery || !DataQuery->GetActive())
        return false;
    const TDataSetState state = DataQuery->Dataset->State();
    return DataQuery->UpdatesPending() || state == dsEdit || state == dsInsert;
}

bool T_ChildTables::SettlePendingEdits()
{
    if (!EditsPending())
        return true;
    switch (Prompt->Choose("The changes of " + dataTable_ +
                               " are not applied.\nDo you want to apply them?",
                           "Confirmation")) {
    case IUserPrompt::TChoice::Yes:
        try {
            actApplyUpdatesExecute();
        } catch (const std::exception& e) {
            ErrorBox::Show(e.what());
        }
        return !EditsPending();
    case IUserPrompt::TChoice::No:
        actCancelUpdatesExecute();
        return true;
    default:
        return false;
    }
}

void T_ChildTables::ResetGridFilters()
{
    gridBars_->Reset();
}

void T_ChildTables::SetStatusRows(const AnsiString& text)
{
    if (!StatusBar)
        return;
    StatusBar->BeginUpdate();
    StatusBar->SetPanelText(3, text);
    StatusBar->EndUpdate();
}

void T_ChildTables::actShowDataExecute(QAction* sender)
{
    Q_UNUSED(sender); // a checkable action has toggled itself
    FillTablesList();
}

void T_ChildTables::actShowSystemTablesExecute()
{
    FillTablesList();
}

void T_ChildTables::actRefreshTablesExecute()
{
    FillTablesList();
}

void T_ChildTables::actShowTableContentsExecute()
{
    SetBottomPanelHeight(bottomHeight_ <= 0 ? ShownDataGridHeight : 0);
}

void T_ChildTables::actStretchGridExecute()
{
    gridBars_->Stretch();
}

void T_ChildTables::actFilterExecute()
{
    gridBars_->ShowFilterBar(actFilter->isChecked());
}

void T_ChildTables::actSearchExecute()
{
    gridBars_->ShowSearchBar(actSearch->isChecked());
}

void T_ChildTables::actRefreshDataExecute()
{
    if (!DataQuery->GetActive() || !SettlePendingEdits())
        return;
    ReadDataAgain();
}

void T_ChildTables::ReadDataAgain()
{
    // Re-read as the grid's own statement, with the update statements it was given.
    TDataSet* data = DataQuery->Dataset;
    data->Close();
    OpenDataRows([&] { TStatementWait::Hold(*DataQuery, [data] { data->Open(); }); });
}

// The grid pages the rows in as it scrolls: nothing waits for the whole table. A table read in
// its key's order is never read whole for another statement: its read is stopped, and
// scrolling on takes it up after the last row shown; any other is read as a result is. The
// statement that reads the rows from the first.
AnsiString T_ChildTables::SetUpDataRead(const std::optional<TKeyOrder>& order,
                                        const AnsiString& select, int locatingColumns)
{
    TDataSet& data = *DataQuery->Dataset;
    data.FetchOnOpen = false;
    data.RelationRows = true;
    data.LocatingColumns = locatingColumns;
    if (!order) {
        data.ReadOn = {};
        return select;
    }
    data.ReadOn = {order->Columns(), order->After(select), ReadSavepoint()};
    return order->Ordered(select);
}

// Where one failing statement aborts the whole transaction, the grid's reads inside the user's
// transaction run behind a savepoint, released once their rows are read.
TClientSavepoint T_ChildTables::ReadSavepoint() const
{
    const ServerType server = Connection->GetServerType();
    if (!TStatementRules::ErrorAbortsTransaction(server))
        return {};
    const TStatementRules::TSavepointSQL sql = TStatementRules::SavepointSQL(server);
    return {sql.Set, sql.RollbackTo, sql.Release};
}

void T_ChildTables::OpenDataRows(const std::function<void()>& open)
{
    ShowDataNote({});
    TClientSavepoint savepoint = ReadSavepoint();
    if (!savepoint.Set.empty() && !Connection->GetConnection()->InTransaction())
        savepoint = {};
    DataQuery->Dataset->Savepoint = savepoint;
    const TScopeExit unprotect([this] { DataQuery->Dataset->Savepoint = {}; });
    open();
}

// Told at once where this window is the active one; else once it is active again
// (StandingOutcome), not in the window the user works in meanwhile.
void T_ChildTables::ShowDataNote(const AnsiString& note)
{
    dataNote_ = note;
    const bool active = mdiArea() ? mdiArea()->activeSubWindow() == this : isActiveWindow();
    if (StatusBar && active)
        StatusBar->SetPanelText(0, note);
}

void T_ChildTables::actInsertExecute()
{
    if (!DataQuery->GetActive())
        return;
    const QModelIndex current = DataView->mapToSource(ui->DBGrid->currentIndex());
    if (current.isValid() && current.row() != DataModel->InsertRow())
        DataQuery->SetBookmark(std::to_string(current.row()));
    DataQuery->Insert();
    DataModel->Refresh();
    ui->DBGrid->setCurrentIndex(
        DataView->mapFromSource(DataModel->index(DataModel->InsertRow(), 0)));
}

void T_ChildTables::actDeleteExecute()
{
    if (!DataQuery->GetActive())
        return;
    const QModelIndex current = DataView->mapToSource(ui->DBGrid->currentIndex());
    if (current.isValid() && current.row() != DataModel->InsertRow())
        DataQuery->SetBookmark(std::to_string(current.row()));
    DataQuery->Delete();
}

void T_ChildTables::DBGridDeleteRow()
{
    if (!actDelete->isEnabled() || !ui->DBGrid->currentIndex().isValid())
        return;
    if (Prompt->Confirm("Delete record?", "Confirmation", IUserPrompt::TButtons::OkCancel))
        actDeleteExecute();
}

void T_ChildTables::actRowsCountExecute()
{
    // The rows the grid has not paged in yet come in the wait; the count then steps through
    // rows held here.
    if (const std::optional<int> count = gridBars_->RealRowsCount(*DataQuery))
        SetStatusRows("Real. Rows: " + std::to_string(*count));
}

// Inside the user's open transaction the changes join it behind a savepoint and stay for the
// user to commit; otherwise Apply commits a transaction of its own. A failure writes nothing
// and keeps the changes pending; a row another user changed meanwhile is put to the user.
void T_ChildTables::actApplyUpdatesExecute()
{
    while (!ApplyPendingEdits()) {
    }
    UpdateDataActions();
}

bool T_ChildTables::ApplyPendingEdits()
{
    IBaseConnection& connection = *Connection->GetConnection();
    const ServerType server = Connection->GetServerType();
    try {
        // The edits stay in the data set while the wait holds what its views are told.
        TStatementWait::Hold(*DataQuery, [&] {
            if (connection.InTransaction())
                TSavepointRun(connection, server).Run([this] { DataQuery->ApplyUpdates(); });
            else
                ApplyInOwnTransaction(connection);
        });
    } catch (const EChangedElsewhere& e) {
        DataQuery->RestoreUpdates();
        return e.Current ? SettleChangedRow(e) : SettleGoneRow(e);
    } catch (const std::exception& e) {
        DataQuery->RestoreUpdates();
        EDatabaseError::RethrowWithMessage(e.what() + AnsiString(NothingAppliedNote));
    }
    DataQuery->CommitUpdates();
    if (DataQuery->Dataset->StoredRowsUnread()) {
        Prompt->ChooseAction("The changes are applied, but a row written could not be read "
                             "again as the server stored it (the server changed it as it stored "
                             "it, or another row holds the same values).\nThe table's rows are "
                             "read anew.",
                             "Information", {"OK"});
        ReadDataAgain();
    }
    return true;
}

// Nothing was written. Reload drops the user's changes for the rows as they are now;
// Overwrite makes the change again on the row as it is now and applies anew (false).
bool T_ChildTables::SettleChangedRow(const EChangedElsewhere& changed)
{
    switch (Prompt->ChooseAction(
        changed.what() + AnsiString("\n\nReload the table's rows (your changes that are not "
                                    "applied are dropped), or overwrite the row with your "
                                    "change?"),
        "Confirmation", {"&Reload", "&Overwrite", "Cancel"})) {
    case 0:
        DataQuery->CancelUpdates();
        ReadDataAgain();
        return true;
    case 1:
        DataQuery->Dataset->RebaseChange(changed.Change, *changed.Current);
        return false;
    default:
        return true;
    }
}

// Nothing was written. Dropping the change of the row that is gone leaves the others to be
// applied anew (false); Reload drops every change for the rows as they are now; Cancel keeps
// them all.
bool T_ChildTables::SettleGoneRow(const EChangedElsewhere& gone)
{
    const bool others = DataQuery->Dataset->PendingChanges() > 1;
    const AnsiString question =
        others ? "\n\nDrop your change of that row and write your other changes, or reload the "
                 "table's rows (all your changes that are not applied are dropped)?"
               : "\n\nDrop your change of that row, or reload the table's rows?";
    switch (Prompt->ChooseAction(gone.what() + question, "Confirmation",
                                 {"&Drop that change", "&Reload", "Cancel"})) {
    case 0:
        DataQuery->Dataset->DropChange(gone.Change);
        return false;
    case 1:
        DataQuery->CancelUpdates();
        ReadDataAgain();
        return true;
    default:
        return true;
    }
}

void T_ChildTables::ApplyInOwnTransaction(IBaseConnection& connection)
{
    connection.StartTransaction();
    try {
        DataQuery->ApplyUpdates();
        connection.Commit();
    } catch (...) {
        connection.RollbackQuietly();
        throw;
    }
}

void T_ChildTables::actCancelUpdatesExecute()
{
    DataQuery->CancelUpdates();
    UpdateDataActions();
}

void T_ChildTables::actResultsToFileExecute()
{
    T_dlgSaveResults dialog(this, CurrentTable, DataQuery->Dataset, Connection, DataView);
    dialog.exec();
}

TGridClipboard T_ChildTables::GridClipboard()
{
    return TGridClipboard(*ui->DBGrid, DataQuery ? DataQuery->Dataset : nullptr, Connection,
                          *Prompt);
}

void T_ChildTables::actResultsToClipboardExecute()
{
    GridClipboard().CopyAllRows();
}

void T_ChildTables::actGridCopyExecute()
{
    GridClipboard().CopyCell();
}

void T_ChildTables::actGridCopyColumnExecute()
{
    GridClipboard().CopyColumn();
}

void T_ChildTables::actGridCopyRowExecute()
{
    GridClipboard().CopySelectedRows();
}

// A cell open for editing copies only what is selected in it; any other control copies as it
// does, the data grid its selected cells.
void T_ChildTables::actCopyExecute()
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !isAncestorOf(focused))
        return;
    const auto* cell = qobject_cast<QLineEdit*>(focused);
    if (cell && ui->DBGrid->isAncestorOf(cell) && !cell->hasSelectedText())
        return;
    QMetaObject::invokeMethod(focused, "copy");
}

void T_ChildTables::actPasteExecute()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused))
        QMetaObject::invokeMethod(focused, "paste");
}

void T_ChildTables::UpdateDataActions()
{
    const bool open = DataQuery && DataQuery->GetActive();
    for (QAction* action :
         {actRefreshData, actInsert, actDelete, actResultsToFile, actResultsToClipboard})
        action->setEnabled(open);
    actApplyUpdates->setEnabled(EditsPending());
    actCancelUpdates->setEnabled(EditsPending());
}

void T_ChildTables::FormDestroy()
{
    TConfig::Instance()
        ->OpenSection(TablesSection)
        ->WriteBool("ShowTables", actShowTables->isChecked());
    TConfig::Instance()
        ->OpenSection(TablesSection)
        ->WriteBool("ShowViews", actShowViews->isChecked());
    if (actShowSequences->isVisible())
        TConfig::Instance()
            ->OpenSection(TablesSection)
            ->WriteBool("ShowSequences", actShowSequences->isChecked());
}

// Unapplied grid edits are settled first; Cancel keeps the window open. A close asked for
// while a fill runs (from a box the fill showed) makes the fill stale; the window is freed
// once the fill has unwound, never under it.
void T_ChildTables::closeEvent(QCloseEvent* event)
{
    if (!closing_ && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    if (!closing_) {
        LeaveResult(DataQuery ? DataQuery->Dataset : nullptr);
        FormDestroy();
    }
    closing_ = true;
    T_ChildWin::closeEvent(event);
    if (fillsRunning_ > 0 && testAttribute(Qt::WA_DeleteOnClose)) {
        setAttribute(Qt::WA_DeleteOnClose, false);
        deleteWhenIdle_ = true;
    }
}
