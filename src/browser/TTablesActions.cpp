/*
 * Wires the tables window's object actions to its widgets and carries them out. The constructor
 * builds the QActions, the Oracle analysis submenu, and the menus and grid toolbars that hold
 * them. It then ties UpdateActions to the list's focus and to refills of the list and the columns
 * grid, so what is enabled follows the selection through TTablesActionRules. Each handler reads
 * the window's CurrentTable or a grid's focused row, asks before dropping, runs a dialog, a
 * dialect call or a statement on the window's connection, then refills the grids it touched.
 * Column edits only build PendingColumnSQL, which Apply changes runs; copy actions turn the detail
 * grids into a TScriptTable and put a TTableScripts statement on the clipboard.
 */
#include "browser/TTablesActions.h"

#include <map>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include "browser/TColumnChange.h"
#include "browser/TFlowToolBar.h"
#include "browser/TModalRunner.h"
#include "browser/TPreviewRun.h"
#include "browser/TTableScripts.h"
#include "browser/TTablesActionRules.h"
#include "browser/TTablesRules.h"
#include "browser/T_ChildTables.h"
#include "browser/T_dlgAddColumn.h"
#include "browser/T_dlgAddConstraint.h"
#include "browser/T_dlgAddIndex.h"
#include "browser/T_dlgAddTable.h"
#include "browser/T_dlgRename.h"
#include "browser/T_dlgSequence.h"
#include "browser/T_dlgTruncation.h"
#include "browser/T_dlgVacuum.h"
#include "browser/T_dlgView.h"
#include "childwin/IUserPrompt.h"
#include "core/Exception.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/VirtualGrid.h"
#include "core/text/TextRoutines.h"
#include "core/ui/Guarded.h"
#include "core/ui/TStatementWait.h"
#include "dialects/ISQL.h"
#include "dialects/IdentifierQuoting.h"
#include "ui_T_ChildTables.h"

namespace
{

// The Oracle analysis actions and the clause each adds to "ANALYZE TABLE t".
struct TAnalysis {
    // Object name of the action, so it can be found by name like the actions NewAction makes.
    const char* Name;
    const char* Caption;
    // Appended after the quoted table name, so the clause must be a complete ANALYZE option with
    // no leading space.
    const char* Clause;
};
// Each entry becomes one entry of the Analyze submenu, in this order.
constexpr TAnalysis Analyses[] = {
    {"actComputeStatistics", "&Compute statistics", "COMPUTE STATISTICS"},
    {"actEstimateStatistics", "&Estimate statistics", "ESTIMATE STATISTICS"},
    {"actDeleteStatistics", "&Delete statistics", "DELETE STATISTICS"},
    {"actValidateStructure", "&Validate structure", "VALIDATE STRUCTURE"},
    {"actChainedRows", "&List chained rows", "LIST CHAINED ROWS"}};

} // namespace

TTablesActions::TTablesActions(T_ChildTables& window) : QObject(&window), window_(window)
{
    // Order matters: CreateMenus places actions and AnalyzeMenu that the two calls before it
    // create, and UpdateActions below touches all of them.
    CreateActions();
    CreateAnalyzeActions();
    CreateMenus();
    TVirtualGrid* columns = window_.ui->ColumnsGrid;
    // The grid calls these from its own editing code; Guarded wraps each handler so an error in
    // building a column statement is handled there rather than thrown back into the grid.
    columns->OnNewText = [this](const QModelIndex& node, int column, const AnsiString& text) {
        Guarded([&] { ColumnsGridNewText(node, column, text); })();
    };
    columns->OnChecked = [this](const QModelIndex& node) {
        Guarded([&] { ColumnsGridChecked(node); })();
    };
    // Every fill of the details disables Apply changes; the pending statement stays.
    connect(columns->model(), &QAbstractItemModel::modelReset, this, [this] {
        // A refill reloads the rows, so an edit made before it no longer matches what is shown;
        // Apply stays disabled until the next edit, while PendingColumnSQL is left as it was.
        actApplyColumn->setEnabled(false);
        UpdateActions();
    });
    // Focus moves and list refills both change the focused row's image, which decides most enabled
    // states.
    connect(window_.ui->TablesList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TTablesActions::UpdateActions);
    connect(window_.ui->TablesList->model(), &QAbstractItemModel::modelReset, this,
            &TTablesActions::UpdateActions);
    // Sets the initial states before any signal has fired, when the list may still be empty.
    UpdateActions();
}

QAction* TTablesActions::NewAction(const char* name, const QString& caption, const QString& hint,
                                   void (TTablesActions::*handler)())
{
    auto* action = new QAction(caption, &window_);
    action->setObjectName(name);
    // With no hint the tooltip falls back to the caption minus its mnemonic marker, e.g. "&Create
    // table" becomes "Create table".
    action->setToolTip(hint.isEmpty() ? QString(caption).remove('&') : hint);
    action->setStatusTip(hint);
    // Adding the action to the window makes its shortcut work anywhere in the window, not only
    // where a menu shows it.
    window_.addAction(action);
    // UpdateActions runs after every handler because handlers drop, create and refill objects; an
    // exception from the handler leaves the lambda first and skips it.
    connect(action, &QAction::triggered, this, Guarded([this, handler] {
                (this->*handler)();
                UpdateActions();
            }));
    return action;
}

void TTablesActions::CreateActions()
{
    using A = TTablesActions;
    // All actions go through NewAction, so each is owned by the window, named, wrapped in Guarded
    // and followed by UpdateActions.
    actCreateTable =
        NewAction("actCreateTable", "&Create table", "Create new table", &A::actCreateTableExecute);
    actCreateView =
        NewAction("actCreateView", "Create &View", "Create new view", &A::actCreateViewExecute);
    actCreateSequence = NewAction("actCreateSequence", "Create &Sequence", "Create new sequence",
                                  &A::actCreateSequenceExecute);
    actDropTable = NewAction("actDropTable", "&Drop object", "Remove selected table/view/sequence",
                             &A::actDropTableExecute);
    actRenameTable = NewAction("actRenameTable", "&Rename table", "Rename selected table",
                               &A::actRenameTableExecute);
    actTruncateTable = NewAction("actTruncateTable", "&Truncate table", "Truncate selected table",
                                 &A::actTruncateTableExecute);
    actAddColumn =
        NewAction("actAddColumn", "&Add column", "Add new column", &A::actAddColumnExecute);
    actDropColumn = NewAction("actDropColumn", "&Drop column", "Drop selected column",
                              &A::actDropColumnExecute);
    actRenameColumn = NewAction("actRenameColumn", "&Rename column", "Rename selected column",
                                &A::actRenameColumnExecute);
    actApplyColumn =
        NewAction("actApplyColumn", "Apply changes", "Apply changes", &A::actApplyColumnExecute);
    // Nothing to apply until a column is edited, also before the first table is shown.
    actApplyColumn->setEnabled(false);
    actCreateIndex =
        NewAction("actCreateIndex", "&Create index", "Add new index", &A::actCreateIndexExecute);
    actDropIndex =
        NewAction("actDropIndex", "&Drop index", "Drop selected index", &A::actDropIndexExecute);
    actRenameIndex = NewAction("actRenameIndex", "&Rename index", "Rename selected index",
                               &A::actRenameIndexExecute);
    actRebuildIndex =
        NewAction("actRebuildIndex", "Re&build Index",
                  "Rebuild selected index and compute statistics", &A::actRebuildIndexExecute);
    actCreateConstraint = NewAction("actCreateConstraint", "&Create constraint",
                                    "Add new constraint", &A::actCreateConstraintExecute);
    actDropConstraint = NewAction("actDropConstraint", "&Drop constraint",
                                  "Drop selected constraint", &A::actDropConstraintExecute);
    actDisableConstraint =
        NewAction("actDisableConstraint", "Disable/Enable constraint",
                  "Disable or enable selected constraint", &A::actDisableConstraintExecute);
    actVacuum = NewAction("actVacuum", "&Vacuum", "Vacuum data", &A::actVacuumExecute);
    actRebuildTable =
        NewAction("actRebuildTable", "Recompile table",
                  "Recompile the selected table's dependent objects", &A::actRebuildTableExecute);
    actCreateToCpd =
        NewAction("actCreateToCpd", "&Create statement",
                  "Copy 'create table' statement to clipboard", &A::actCreateToCpdExecute);
    actSelectToCpd =
        NewAction("actSelectToCpd", "&Select statement",
                  "Copy 'select table' statement to clipboard", &A::actSelectToCpdExecute);
    actInsertToCpd =
        NewAction("actInsertToCpd", "&Insert statement",
                  "Copy 'insert table' statement to clipboard", &A::actInsertToCpdExecute);
    actUpdateToCpd =
        NewAction("actUpdateToCpd", "&Update statement",
                  "Copy 'update table' statement to clipboard", &A::actUpdateToCpdExecute);
    actDeleteToCpd =
        NewAction("actDeleteToCpd", "D&elete statement",
                  "Copy 'delete from table' statement to clipboard", &A::actDeleteToCpdExecute);

    // Visibility is fixed once here from the server type; UpdateActions later changes only enabled
    // states, so a hidden action stays hidden.
    const ServerType server = window_.Connection->GetServerType();
    actCreateSequence->setVisible(TTablesRules::HasSequences(server));
    actDisableConstraint->setVisible(TTablesActionRules::ShowsOracleActions(server));
    actVacuum->setVisible(TTablesActionRules::ShowsVacuum(server));
    actRebuildTable->setVisible(TTablesActionRules::ShowsRecompile(server));
}

void TTablesActions::CreateAnalyzeActions()
{
    AnalyzeMenu = new QMenu("&Analyze", &window_);
    // Hides the whole submenu from non-Oracle servers; its actions still exist and UpdateActions
    // still enables them.
    AnalyzeMenu->menuAction()->setVisible(
        TTablesActionRules::ShowsOracleActions(window_.Connection->GetServerType()));
    for (const TAnalysis& analysis : Analyses) {
        // These actions skip NewAction: they get no hint and no UpdateActions after running, since
        // an analysis changes neither the list nor the grids.
        auto* action = new QAction(analysis.Caption, &window_);
        action->setObjectName(analysis.Name);
        window_.addAction(action);
        AnalyzeMenu->addAction(action);
        // Copied into an AnsiString and captured by value so the lambda keeps its own clause after
        // the loop moves on.
        const AnsiString clause = analysis.Clause;
        connect(action, &QAction::triggered, this, Guarded([this, clause] {
                    // Example: the first entry runs "ANALYZE TABLE <schema-qualified name> COMPUTE
                    // STATISTICS" on the window's CurrentTable.
                    RunStatement("ANALYZE TABLE " +
                                 window_.Connection->SQL->SchemaObjectName(window_.CurrentTable) +
                                 " " + clause);
                }));
    }
}

QWidget* TTablesActions::GridBar(TVirtualGrid* grid, std::initializer_list<QAction*> actions)
{
    // The bar is parented to the grid's container so it lives and dies with that page.
    auto* bar = new QToolBar(grid->parentWidget());
    bar->setObjectName(grid->objectName() + "Bar");
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addActions(actions);
    // Precondition: the grid's parent has a QVBoxLayout; index 0 places the bar above the grid.
    static_cast<QVBoxLayout*>(grid->parentWidget()->layout())->insertWidget(0, bar);
    // The grid's right-click menu shows the same actions as its bar, so both read the same enabled
    // states.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->addActions(actions);
    return bar;
}

QMenu* TTablesActions::HintedMenu(const QString& caption, const QString& hint)
{
    auto* menu = new QMenu(caption, &window_);
    menu->menuAction()->setToolTip(hint);
    menu->menuAction()->setStatusTip(hint);
    return menu;
}

void TTablesActions::CreateMenus()
{
    // Create and Copy are submenus; their menuAction is what goes into the list's context menu and
    // the toolbar.
    QMenu* create = HintedMenu("Create", "Create new object");
    create->addActions({actCreateTable, actCreateView, actCreateSequence});
    QMenu* copy = HintedMenu("Copy", "Copy to clipboard");
    copy->addActions(
        {actCreateToCpd, actSelectToCpd, actInsertToCpd, actUpdateToCpd, actDeleteToCpd});
    TVirtualGrid* list = window_.ui->TablesList;
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    list->addActions({create->menuAction(), actDropTable, actRenameTable, actTruncateTable,
                      actVacuum, actRebuildTable, AnalyzeMenu->menuAction(), copy->menuAction()});
    // The window's toolbar is looked up by object name; when it is absent the list keeps only its
    // context menu.
    if (auto* bar = window_.findChild<TFlowToolBar*>("TBXToolbarTables")) {
        // The create and drop entries go in front of the window's own Refresh action; Copy goes at
        // the end.
        bar->insertActions(window_.actRefreshTables,
                           {create->menuAction(), actDropTable, actRenameTable});
        bar->addAction(copy->menuAction());
    }

    // Copy is also on the columns bar, so scripts can be copied from the columns page.
    GridBar(window_.ui->ColumnsGrid,
            {actAddColumn, actDropColumn, actRenameColumn, actApplyColumn, copy->menuAction()});
    GridBar(window_.ui->IndexesGrid,
            {actCreateIndex, actDropIndex, actRenameIndex, actRebuildIndex});
    GridBar(window_.ui->ConstraintsGrid,
            {actCreateConstraint, actDropConstraint, actDisableConstraint});
}

void TTablesActions::UpdateActions()
{
    TVirtualGrid* list = window_.ui->TablesList;
    // GetIndex is negative with no focused row; then Image is -1 and every table-only action is
    // disabled.
    const int row = list->GetIndex();
    TTablesSelection s;
    s.Server = window_.Connection->GetServerType();
    s.Image = row >= 0 ? list->GetImage(row) : -1;
    s.ColumnsListed = window_.ui->ColumnsGrid->GetRowCount() > 0;
    // With no dialect object all three rename flags stay false.
    if (ISQL* sql = window_.Connection->SQL.get()) {
        // The dialect is probed with placeholder names: an empty statement means it has no rename
        // for that object, e.g. a table rename that returns "" disables Rename table.
        s.CanRenameColumn = !sql->RenameColumnSQL("t", "a", "b").empty();
        s.CanRenameTable = !sql->RenameTableSQL("a", "b").empty();
        s.CanRenameIndex = !sql->RenameIndexSQL("t", "a", "b").empty();
    }
    const bool table = TTablesActionRules::TableSelected(s);
    // Creating needs no selection, so Create table is enabled even on an empty list.
    actCreateTable->setEnabled(true);
    // These need a table (image 0); views and sequences disable them.
    for (QAction* action :
         {actTruncateTable, actAddColumn, actCreateIndex, actDropIndex, actRebuildIndex, actVacuum,
          actRebuildTable, actCreateToCpd, actInsertToCpd, actUpdateToCpd, actDeleteToCpd})
        action->setEnabled(table);
    for (QAction* action : AnalyzeMenu->actions())
        action->setEnabled(table);
    // Drop object works on any kind in the list, so only a focused row is needed.
    actDropTable->setEnabled(row >= 0);
    actDropColumn->setEnabled(TTablesActionRules::DropColumnEnabled(s));
    actRenameColumn->setEnabled(TTablesActionRules::RenameColumnEnabled(s));
    actRenameTable->setEnabled(TTablesActionRules::RenameTableEnabled(s));
    actRenameIndex->setEnabled(TTablesActionRules::RenameIndexEnabled(s));
    actSelectToCpd->setEnabled(TTablesActionRules::SelectScriptEnabled(s));
}

template <class Dialog, class... Args> void TTablesActions::ShowDialog(Args&&... args)
{
    // The connection is always the dialog's last constructor argument, after the forwarded ones.
    Dialog dialog(&window_, std::forward<Args>(args)..., window_.Connection);
    TModalRunner::Exec(dialog);
}

template <class Dialog, class... Args> void TTablesActions::ShowListDialog(int kind, Args&&... args)
{
    TVirtualGrid* list = window_.ui->TablesList;
    const int row = list->GetIndex();
    // Name and image are taken before the dialog runs, because FillTablesList below rebuilds the
    // list and loses the focus.
    AnsiString selected = row >= 0 ? list->GetCells(0, row) : AnsiString();
    int selectedKind = row >= 0 ? list->GetImage(row) : -1;
    Dialog dialog(&window_, std::forward<Args>(args)..., window_.Connection);
    if (TModalRunner::Exec(dialog) == QDialog::Accepted) {
        // Accepted: the dialog's new name with the given kind is selected, e.g. renaming table "a"
        // to "b" selects "b" as tkTable.
        selected = dialog.NewName();
        selectedKind = kind;
    }
    // The list is read again even on Cancel, since the dialog may have changed the catalog before
    // it closed.
    window_.FillTablesList();
    // An empty name means nothing was focused and nothing was made, so no row is selected.
    if (!selected.empty())
        window_.SelectObject(selected, selectedKind);
}

bool TTablesActions::Confirm(const AnsiString& question)
{
    return window_.Prompt->Confirm(question, "Confirmation", IUserPrompt::TButtons::YesNo);
}

void TTablesActions::RunStatement(const AnsiString& sql)
{
    // The statement passes RefuseEmpty before the window's command query runs it under
    // TStatementWait.
    TPreviewRun::RefuseEmpty(sql);
    TStatementWait::ExecSQL(*window_.CommandQuery, sql);
}

AnsiString TTablesActions::Selected(TVirtualGrid* grid, int column) const
{
    const int row = grid->GetIndex();
    // Empty when no row has focus; every caller treats an empty result as nothing selected.
    return row >= 0 ? grid->GetCells(column, row) : AnsiString();
}

// The data grid reads the table again: its columns changed.
void TTablesActions::RefillColumns()
{
    ISQL& sql = *window_.Connection->SQL;
    // Copied so the lambda, which captures by reference, reads a stable name during the wait.
    const AnsiString table = window_.CurrentTable;
    window_.FillWaiting(window_.ui->ColumnsGrid,
                        [&](TVirtualGridModel* grid) { sql.FillColumns(grid, table); });
    // Key images follow the refilled columns; the data grid reloads because its columns changed.
    window_.SetKeyImages();
    window_.ReloadDataGrid();
}

// The columns are read with the keys: a new primary key also makes its columns NOT NULL.
void TTablesActions::RefillKeys()
{
    ISQL& sql = *window_.Connection->SQL;
    const AnsiString table = window_.CurrentTable;
    window_.FillWaiting(window_.ui->ColumnsGrid,
                        [&](TVirtualGridModel* grid) { sql.FillColumns(grid, table); });
    window_.FillWaiting(window_.ui->IndexesGrid,
                        [&](TVirtualGridModel* grid) { sql.FillIndexes(grid, table); });
    // RefillConstraints also sets the key images, after columns and indexes are both read.
    RefillConstraints();
}

void TTablesActions::RefillConstraints()
{
    ISQL& sql = *window_.Connection->SQL;
    const AnsiString table = window_.CurrentTable;
    window_.FillWaiting(window_.ui->ConstraintsGrid,
                        [&](TVirtualGridModel* grid) { sql.FillConstraints(grid, table); });
    window_.SetKeyImages();
}

void TTablesActions::actCreateTableExecute()
{
    ShowListDialog<T_dlgAddTable>(tkTable);
}

void TTablesActions::actCreateViewExecute()
{
    ShowListDialog<T_dlgView>(tkView);
}

void TTablesActions::actCreateSequenceExecute()
{
    ShowListDialog<T_dlgSequence>(tkSequence);
}

void TTablesActions::actDropTableExecute()
{
    TVirtualGrid* list = window_.ui->TablesList;
    const int row = list->GetIndex();
    if (row < 0)
        return;
    // The image is the object's kind; it names the kind in the question and picks the DROP the
    // dialect builds.
    const int kind = list->GetImage(row);
    if (!Confirm("Are you sure you want to drop the " + TableKindName(kind) + "\n" +
                 window_.CurrentTable + "?"))
        return;
    // Drops CurrentTable, which the window keeps for the focused row, not the list cell read here.
    window_.CatalogWaiting(
        [&] { window_.Connection->SQL->DropTableObject(window_.CurrentTable, TableKind(kind)); });
    // Only the list is refilled: the dropped object's details are not read again here.
    window_.FillTablesList();
}

void TTablesActions::actRenameTableExecute()
{
    // CurrentTable is passed twice, as the name to rename and as the table it belongs to, matching
    // the column and index calls below.
    ShowListDialog<T_dlgRename>(tkTable, TRenameMode::Table, window_.CurrentTable,
                                window_.CurrentTable);
}

void TTablesActions::actTruncateTableExecute()
{
    ShowDialog<T_dlgTruncation>(window_.CurrentTable);
    // Reloads after the dialog whether or not it truncated anything.
    window_.ReloadDataGrid();
}

void TTablesActions::actAddColumnExecute()
{
    ShowDialog<T_dlgAddColumn>(window_.CurrentTable);
    RefillColumns();
}

void TTablesActions::actDropColumnExecute()
{
    const AnsiString column = Selected(window_.ui->ColumnsGrid, 0);
    if (column.empty() || !Confirm("Are you sure you want to drop the column\n" + column + "?"))
        return;
    ISQL& sql = *window_.Connection->SQL;
    // Firebird takes "ALTER TABLE t DROP c"; the others get "ALTER TABLE t DROP COLUMN c".
    const bool firebird = window_.Connection->GetServerType() == stype::Firebird;
    RunStatement("ALTER TABLE " + sql.SchemaObjectName(window_.CurrentTable) +
                 (firebird ? " DROP " : " DROP COLUMN ") + sql.QuoteSimpleName(column));
    RefillColumns();
}

void TTablesActions::actRenameColumnExecute()
{
    const AnsiString column = Selected(window_.ui->ColumnsGrid, 0);
    if (column.empty())
        return;
    ShowDialog<T_dlgRename>(TRenameMode::Column, column, window_.CurrentTable);
    RefillColumns();
}

void TTablesActions::ColumnsGridNewText(const QModelIndex& node, int column, const AnsiString& text)
{
    // The name is changed by Rename column; the NN column is the check box's.
    static const std::map<int, TColumnProperty> properties = {
        {1, TColumnProperty::Type}, {3, TColumnProperty::Default}, {4, TColumnProperty::Comment}};
    const auto property = properties.find(column);
    if (property == properties.end())
        return;
    // The typed text is written back to the grid cell TTablesRules maps that column to, so the
    // grid shows the edit before it is applied.
    window_.ui->ColumnsGrid->SetCells(TTablesRules::ColumnCell(column), node.row(), text);
    BuildColumnChange(property->second, node.row(), text);
}

void TTablesActions::ColumnsGridChecked(const QModelIndex& node)
{
    // No text: the new NOT NULL state is read from the row's check box in BuildColumnChange.
    BuildColumnChange(TColumnProperty::NotNull, node.row(), "");
}

void TTablesActions::BuildColumnChange(TColumnProperty property, int row, const AnsiString& text)
{
    TVirtualGrid* columns = window_.ui->ColumnsGrid;
    // Apply is enabled before the statement is built; the modelReset hook disables it again after
    // any refill.
    actApplyColumn->setEnabled(true);
    TColumnEdit edit;
    // The edit reads name and current type from cells 0 and 1 of the same row, so a type edit
    // applied to the cell is already in CurrentType.
    edit.Column = columns->GetCells(0, row);
    edit.Property = property;
    edit.Text = text;
    edit.NotNull = columns->GetChecked(row);
    edit.CurrentType = columns->GetCells(1, row);
    window_.CatalogWaiting([&] {
        // Each call replaces the pending statement: editing the type and then the default of a
        // column leaves only the default's statement to apply.
        window_.PendingColumnSQL =
            TColumnChange::Statement(*window_.Connection->SQL, window_.Connection->GetServerType(),
                                     window_.CurrentTable, edit);
    });
}

void TTablesActions::actApplyColumnExecute()
{
    if (window_.PendingColumnSQL.empty())
        throw Exception("There is no column change to apply.");
    // The pending statement is kept after running and no grid is read again here.
    RunStatement(window_.PendingColumnSQL);
}

void TTablesActions::actCreateIndexExecute()
{
    ShowDialog<T_dlgAddIndex>(window_.CurrentTable);
    RefillKeys();
}

void TTablesActions::actDropIndexExecute()
{
    const AnsiString index = Selected(window_.ui->IndexesGrid, 0);
    if (index.empty() || !Confirm("Are you sure you want to drop the index\n" + index + "?"))
        return;
    window_.CatalogWaiting(
        [&] { window_.Connection->SQL->DropIndex(index, window_.CurrentTable); });
    RefillKeys();
}

void TTablesActions::actRenameIndexExecute()
{
    const AnsiString index = Selected(window_.ui->IndexesGrid, 0);
    if (index.empty())
        return;
    ShowDialog<T_dlgRename>(TRenameMode::Index, index, window_.CurrentTable);
    RefillKeys();
}

void TTablesActions::actRebuildIndexExecute()
{
    const AnsiString index = Selected(window_.ui->IndexesGrid, 0);
    // Rebuilding leaves names and keys as they are, so no grid is refilled.
    if (!index.empty())
        window_.CatalogWaiting([&] { window_.Connection->SQL->RebuildIndex(index); });
}

void TTablesActions::actCreateConstraintExecute()
{
    ShowDialog<T_dlgAddConstraint>(window_.CurrentTable);
    RefillKeys();
}

void TTablesActions::actDropConstraintExecute()
{
    const AnsiString name = Selected(window_.ui->ConstraintsGrid, 0);
    if (name.empty() || !Confirm("Are you sure you want to drop the constraint\n" + name + "?"))
        return;
    window_.CatalogWaiting(
        [&] { window_.Connection->SQL->DropConstraint(name, window_.CurrentTable); });
    RefillKeys();
}

void TTablesActions::actDisableConstraintExecute()
{
    const AnsiString name = Selected(window_.ui->ConstraintsGrid, 0);
    if (name.empty())
        return;
    // Column 10 holds the constraint's state; "N" means disabled, so the action enables it, and
    // any other value disables it.
    const AnsiString verb = Selected(window_.ui->ConstraintsGrid, 10) == "N" ? "ENABLE" : "DISABLE";
    if (!Confirm("Are you sure you want to " + verb + " the constraint\n" + name + "?"))
        return;
    window_.CatalogWaiting(
        [&] { window_.Connection->SQL->SetConstraintState(name, window_.CurrentTable, verb); });
    // Only the constraints change state, so columns and indexes are not read again.
    RefillConstraints();
}

void TTablesActions::actVacuumExecute()
{
    // The vacuum dialog changes no structure, so nothing is refilled.
    ShowDialog<T_dlgVacuum>(window_.CurrentTable);
}

void TTablesActions::actRebuildTableExecute()
{
    // The quoted name goes inside a string literal; DoubleQuotes is given the single quote as the
    // character to handle within it.
    RunStatement("EXEC sp_recompile '" +
                 DoubleQuotes(window_.Connection->SQL->QuoteName(window_.CurrentTable), '\'') +
                 "'");
}

TScriptTable TTablesActions::ScriptTable() const
{
    // Built from what the three detail grids hold now, not from a fresh catalog read, so a script
    // follows what the window shows.
    return TScriptTable::FromGrids(window_.CurrentTable, *window_.ui->ColumnsGrid->Model(),
                                   *window_.ui->ConstraintsGrid->Model(),
                                   *window_.ui->IndexesGrid->Model(),
                                   window_.Connection->GetServerType());
}

void TTablesActions::ToClipboard(const AnsiString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Clears first so the clipboard holds only the new text.
    clipboard->clear();
    clipboard->setText(QString::fromStdString(text));
}

void TTablesActions::CopyScript(AnsiString (TTableScripts::*script)() const)
{
    // Kept in a local because TTableScripts holds a reference to the table; it must outlive the
    // scripts object.
    const TScriptTable table = ScriptTable();
    const TTableScripts scripts(*window_.Connection->SQL, window_.Connection->GetServerType(),
                                table);
    // The member pointer picks which statement is built; every copy action shares this one path.
    ToClipboard((scripts.*script)());
}

void TTablesActions::actCreateToCpdExecute()
{
    // Create copies the whole CREATE script: the table, then its keys, checks, references and
    // indexes.
    CopyScript(&TTableScripts::Create);
}

void TTablesActions::actSelectToCpdExecute()
{
    CopyScript(&TTableScripts::Select);
}

void TTablesActions::actInsertToCpdExecute()
{
    CopyScript(&TTableScripts::Insert);
}

void TTablesActions::actUpdateToCpdExecute()
{
    CopyScript(&TTableScripts::Update);
}

void TTablesActions::actDeleteToCpdExecute()
{
    CopyScript(&TTableScripts::Delete);
}
