#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QTimer>

#include "browser/TLeftPanelWidth.h"
#include "childwin/T_ChildWin.h"
#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"
#include "core/ui/TSplitterPanes.h"

class EChangedElsewhere;
class IBaseConnection;
class IBaseQuery;
class ISQL;
class IUserPrompt;
class QAction;
class QStyleOptionViewItem;
class QToolBar;
struct TClientSavepoint;
class TDataGridProxy;
class TDataSetEditModel;
class TTablesActions;
class TGridBars;
class TGridClipboard;
class TKeyOrder;
class TVirtualGrid;
class TVirtualGridModel;
namespace Ui
{
class T_ChildTables;
}

// The tables window: the connection's tables, views and sequences on the left, the selected
// object's details in tabs on the right, and its rows in an editable data grid below, whose
// changes are cached until applied. Catalog reads go through the connection's dialect.
//
// Catalog fills, the data grid's open, fetches and Apply run in the shared statement wait: the
// window repaints and the user can cancel, but no command runs meanwhile. A box a dialect
// shows mid-fill lets commands run, and a selection made or a close asked for in it makes the
// rest of the running fill stale: it stops, and the window goes away only once the fill has
// unwound. A fill the user cancels ends the fills of that selection.
class T_ChildTables : public T_ChildWin
{
    Q_OBJECT

  public:
    T_ChildTables(QWidget* owner, TStatusBar* const* statusBar);
    ~T_ChildTables() override;

    void LoadLayout() override;
    void SaveLayout() override;
    bool LeavesDatabase() override;
    // Asked before the program ends, while the main window is still shown: the grid's
    // unapplied changes are applied, dropped, or keep the program (Cancel).
    bool FormCloseQuery() override;
    // Lists the objects of the database or schema now chosen; the former one's details go.
    void DatabaseChanged() override;
    // How the data grid's read ended before its last row, while its rows stay shown.
    AnsiString StandingOutcome() const override { return dataNote_; }

    void FillTablesList();
    // Selects the listed object of that name and kind as a click would, its details then shown;
    // an object of a kind the list leaves out is listed first by showing that kind. False when
    // the list has no such object.
    bool SelectObject(const AnsiString& name, int kind);
    void TablesListChange(const QModelIndex& node);
    // Constraints the server does not hold the rows to, and indexes it does not use, in silver.
    void ConstraintsGridPaintText(const QModelIndex& node, int column, QStyleOptionViewItem& look);
    void IndexesGridPaintText(const QModelIndex& node, int column, QStyleOptionViewItem& look);
    void ShowDetails();
    void SetKeyImages();
    // Runs a dialect's grid fill, showing a failure of the fill in the error box.
    static void ReportingFillErrors(const std::function<void()>& fill);
    void ResetGridFilters();
    // Reads the shown data grid's rows again for the selected table or view, with the columns
    // it has now, after an action changed them; unapplied edits are settled first.
    void ReloadDataGrid();

    void actShowDataExecute(QAction* sender);
    void actShowSystemTablesExecute();
    void actRefreshTablesExecute();
    void actShowTableContentsExecute();
    void actStretchGridExecute();
    void actFilterExecute();
    void actSearchExecute();
    void actRefreshDataExecute();
    void actInsertExecute();
    void actDeleteExecute();
    // The grid's own row delete (Ctrl+Del): asks first, then marks the row as Delete does.
    void DBGridDeleteRow();
    void actRowsCountExecute();
    void actResultsToFileExecute();
    void actResultsToClipboardExecute();
    void actGridCopyExecute();
    void actGridCopyColumnExecute();
    void actGridCopyRowExecute();
    void actCopyExecute();
    void actPasteExecute();
    void actApplyUpdatesExecute();
    void actCancelUpdatesExecute();
    // Enables the data grid's actions from the data query's state.
    void UpdateDataActions();
    void FormDestroy();

    // The bottom panel's height as the layout keeps it; 0 while the data grid is hidden.
    int BottomPanelHeight() const { return bottomHeight_; }
    int LeftPanelWidth() const { return leftPanel_->Width(); }

    // Where the window's questions go; a dialog over the window unless a test puts its own.
    std::shared_ptr<IUserPrompt> Prompt;

    AnsiString PendingColumnSQL;
    std::shared_ptr<IBaseQuery> DataQuery;
    std::shared_ptr<IBaseQuery> CommandQuery;
    AnsiString CurrentTable;

    std::unique_ptr<Ui::T_ChildTables> ui;
    // The actions on the selected object and its detail grids.
    TTablesActions* Actions = nullptr;
    TDataSetEditModel* DataModel = nullptr;
    TDataGridProxy* DataView = nullptr;
    QTimer TablesChangeTimer;

    QAction* actShowTables = nullptr;
    QAction* actShowViews = nullptr;
    QAction* actShowSequences = nullptr;
    QAction* actShowSystemTables = nullptr;
    QAction* actRefreshTables = nullptr;
    QAction* actShowTableContents = nullptr;
    QAction* actRefreshData = nullptr;
    QAction* actInsert = nullptr;
    QAction* actDelete = nullptr;
    QAction* actStretchGrid = nullptr;
    QAction* actFilter = nullptr;
    QAction* actSearch = nullptr;
    QAction* actRowsCount = nullptr;
    QAction* actResultsToFile = nullptr;
    QAction* actResultsToClipboard = nullptr;
    QAction* actGridCopy = nullptr;
    QAction* actGridCopyColumn = nullptr;
    QAction* actGridCopyRow = nullptr;
    QAction* actCopy = nullptr;
    QAction* actPaste = nullptr;
    QAction* actApplyUpdates = nullptr;
    QAction* actCancelUpdates = nullptr;

    // Runs a dialect's fill of a grid in the statement wait: the fill writes a model of its
    // own on the worker thread, and the grid takes its rows when it has ended, failed or not.
    void FillWaiting(TVirtualGrid* grid, const std::function<void(TVirtualGridModel*)>& fill);
    // Other catalog work of the dialect in the statement wait.
    void CatalogWaiting(const std::function<void()>& work);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void CreateActions();
    void CreateBars();
    void SetUpGrids();
    void SetUpDataGrid();
    // What the window reads from its connection as it opens; a failure ends the construction.
    void OpenOnConnection();
    // Lets the data grid's model go of the data query and of this window.
    void DetachDataGrid();
    void ReadFilterSettings();
    // Shows the detail tabs of a list row of that kind (TableKind).
    void ApplyTabs(ServerType server, int kind);
    // Blanks the details of the object shown, and the data grid too where closeDataGrid says.
    void ClearDetails(bool closeDataGrid);
    void KeepShownObject(const AnsiString& name, int kind);
    // The list row whose details are read, and the selection it was (fillSerial_).
    struct TDetailsTarget {
        AnsiString Table;
        int Kind = 0;
        AnsiString InfoName;
        int Serial = 0;
    };
    void FillDetails(const TDetailsTarget& target);
    bool DetailsStale(const TDetailsTarget& target) const;
    // Runs one of the dialect's fills of a table's detail grid.
    void FillDetailGrid(TVirtualGrid* grid, void (ISQL::*fill)(TVirtualGridModel*, AnsiString),
                        const AnsiString& table);
    void FillConstraintsTab(const AnsiString& table);
    void FillStatisticsTab(const TDetailsTarget& target);
    void FillInfoTab(const TDetailsTarget& target);
    void ShowRowEstimate(const AnsiString& table);
    void OpenDataGrid(int kind);
    void ApplyInOwnTransaction(IBaseConnection& connection);
    // One Apply of the pending edits; false when the user chose to write over a row another
    // user changed, or to drop the change of a row that is gone, and the edits are to be
    // applied again.
    bool ApplyPendingEdits();
    bool SettleChangedRow(const EChangedElsewhere& changed);
    // The row of a change is gone from the server: the user drops that change, reloads, or
    // keeps every change pending.
    bool SettleGoneRow(const EChangedElsewhere& gone);
    // Reads the data grid's rows anew, dropping nothing: the caller settled the edits.
    void ReadDataAgain();
    // Opens the data grid's rows, streamed on the user's session as the SQL editor's results
    // are.
    void OpenDataRows(const std::function<void()>& open);
    AnsiString SetUpDataRead(const std::optional<TKeyOrder>& order, const AnsiString& select,
                             int locatingColumns);
    TClientSavepoint ReadSavepoint() const;
    void ShowDataNote(const AnsiString& note);
    void StopFill();
    // Changes made in the data grid and not yet applied.
    bool EditsPending() const;
    // Asks whether the data grid's unapplied changes are applied or discarded before they
    // would be lost; false when the user cancels (or the apply fails): the edits then stay.
    bool SettlePendingEdits();
    // The list goes back to the row whose edits the user kept.
    void KeepListedRow(const QModelIndex& kept);
    // True when showing the list row replaces what the data grid holds.
    bool ReplacesDataGrid(const QModelIndex& node);
    void SetBottomPanelHeight(int height);
    void ApplyPanelSizes();
    void SetStatusRows(const AnsiString& text);
    ISQL& Dialect() const;
    TGridClipboard GridClipboard();

    std::unique_ptr<TGridBars> gridBars_;
    AnsiString dataTable_;
    AnsiString dataNote_;
    bool revertingSelection_ = false;
    int fillSerial_ = 0;
    int fillsRunning_ = 0;
    bool fillCancelled_ = false;
    bool closing_ = false;
    bool deleteWhenIdle_ = false;
    int bottomHeight_ = 139;
    // The data grid's share of the splitter once laid out; 0 until then.
    double bottomShare_ = 0;
    // The share the user dragged the grid to, or the one restored; written as it was set.
    std::optional<TPaneShare> chosenShare_;
    // A height set by the layout values or a command, not the form's own.
    bool bottomChosen_ = false;
    TLeftPanelWidth* leftPanel_ = nullptr;
};

// The main window's factory of the tables window: built on the current connection, with
// the main status bar; its layout restored.
T_ChildTables* CreateChildTables(QWidget* owner, TStatusBar* const* statusBar);
