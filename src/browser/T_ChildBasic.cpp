/*
 * Builds the shared catalog window and runs its read cycle. A change of current row enables drop
 * and rename at once and restarts a single-shot timer, so the properties are read only once the
 * selection settles. That read, and the list read on refresh, fill grid models through
 * TGridFillWait, calling the descendant's RefreshList and ShowProperties. Drop and rename run
 * their statement in TStatementWait and then always refresh, which reselects the previous row by
 * its name. The left panel's width is kept under "LeftBar" and applied again on every resize and
 * show.
 */
#include "browser/T_ChildBasic.h"

#include <QAction>
#include <QHeaderView>
#include <QVBoxLayout>

#include "browser/TDimmedRowDelegate.h"
#include "browser/TFlowToolBar.h"
#include "childwin/TDialogPrompt.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/grid/VirtualGrid.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/Guarded.h"
#include "core/ui/TGridFillWait.h"
#include "core/ui/TStatementWait.h"
#include "dialects/EFillError.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildBasic.h"

T_ChildBasic::T_ChildBasic(QWidget* owner, TStatusBar* const* statusBar, const char* caption,
                           TListedKind kind)
    : T_ChildWin(owner, statusBar), Prompt(std::make_shared<TDialogPrompt>(this)),
      ui(std::make_unique<Ui::T_ChildBasic>()), Kind(kind)
{
    // The designer form goes into its own widget, held by a zero-margin layout, so that it fills
    // the client area with no border.
    auto* content = new QWidget(ClientArea());
    ui->setupUi(content);
    leftPanel_ = new TLeftPanelWidth(ui->Splitter1, ui->PanelLeft);
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    setWindowTitle(caption);
    resize(668, 400);
    // The actions must exist before the list is set up, because the list's context menu takes
    // actCreate, actDrop and actRename just below.
    CreateActions();

    TVirtualGrid* list = ui->MainList;
    // A screen reader names the list by what the window lists.
    list->setAccessibleName(caption);
    list->SetIncrementalSearch(true);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setItemDelegate(new TDimmedRowDelegate(list));
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    list->addActions({actCreate, actDrop, actRename});
    // With one cell per row and one caption, the header stays hidden. A descendant may call this
    // again with more cells.
    SetListColumns({"Indeks"}, 1);

    TVirtualGrid* grid = ui->Grid;
    grid->SetColCount(2);
    grid->SetTotalColCount(2);
    grid->model()->setHeaderData(0, Qt::Horizontal, "Name");
    grid->model()->setHeaderData(1, Qt::Horizontal, "Value");
    grid->setColumnWidth(0, 150);
    grid->setColumnWidth(1, 288);
    grid->setRootIsDecorated(false);

    // Each current-row change restarts this timer. Moving quickly down five rows therefore reads
    // properties once, for the last row, 200 ms after the last move.
    ListChangeTimer.setSingleShot(true);
    ListChangeTimer.setInterval(200);
    connect(&ListChangeTimer, &QTimer::timeout, this,
            Guarded([this] { WhenFree(ListChangeTimer, [this] { MainListChange(); }); }));
    // Actions follow the selection at once. Only the properties read waits for the timer.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        UpdateActions();
        ListChangeTimer.start();
    });
    // No row is current yet, so drop and rename start disabled.
    UpdateActions();
}

T_ChildBasic::~T_ChildBasic() = default;

void T_ChildBasic::CreateActions()
{
    actCreate = NewAction("actCreate", "&Create", "Create selected object");
    actRename = NewAction("actRename", "&Rename", "Rename selected object");
    actDrop = NewAction("actDrop", "&Drop", "Drop selected object");
    actRefresh = NewAction("actRefresh", "Refresh", "Reload the list of objects");
    // Hidden until a descendant with a dialog offers it.
    actCreate->setVisible(false);
    connect(actCreate, &QAction::triggered, this, Guarded([this] { actCreateExecute(); }));
    connect(actRename, &QAction::triggered, this, Guarded([this] { actRenameExecute(); }));
    connect(actDrop, &QAction::triggered, this, Guarded([this] { actDropExecute(); }));
    connect(actRefresh, &QAction::triggered, this, Guarded(this, &T_ChildBasic::actRefreshExecute));

    auto* bar = new TFlowToolBar(ui->PanelLeft);
    bar->setObjectName("TBXToolbar2");
    bar->addActions({actCreate, actRename, actDrop});
    bar->addSeparator();
    bar->addAction(actRefresh);
    // Inserting at 0 puts the bar above the list. This relies on PanelLeft's layout being a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(ui->PanelLeft->layout())->insertWidget(0, bar);
    // The bar wraps its buttons onto more rows rather than holding the panel wider than the
    // user or the saved layout made it.
    ui->PanelLeft->setMinimumWidth(20);
}

// Hidden columns still carry data. For example, captions {"Indeks"} with cells 3 give 3 columns
// with a header on column 0 only. Columns 1 and 2 are hidden, and the header is hidden because
// there is one caption. Descendants read those hidden cells with GetSelected or GetStringAtNode.
void T_ChildBasic::SetListColumns(std::initializer_list<const char*> captions, int cells)
{
    TVirtualGrid* list = ui->MainList;
    list->SetColCount(std::max(int(captions.size()), cells));
    list->SetTotalColCount(cells);
    int column = 0;
    for (const char* caption : captions)
        list->model()->setHeaderData(column++, Qt::Horizontal, caption);
    for (int hidden = column; hidden < cells; ++hidden)
        list->setColumnHidden(hidden, true);
    list->header()->setVisible(captions.size() > 1);
}

void T_ChildBasic::OfferCreate()
{
    actCreate->setVisible(true);
}

void T_ChildBasic::ReadListOnOpen()
{
    ReadOpeningList([this] { actRefreshExecute(); });
}

ISQL& T_ChildBasic::Dialect() const
{
    // Callers must have checked HasDialect, since the dialect is dereferenced without a check.
    return *Connection->SQL;
}

bool T_ChildBasic::HasDialect() const
{
    return Connection && Connection->SQL;
}

// The exception is swallowed after it is shown, so the caller carries on. After a failed refresh,
// for example, it still reselects and updates the actions.
void T_ChildBasic::Reporting(const std::function<void()>& fill)
{
    try {
        fill();
    } catch (const EFillError& e) {
        ErrorBox::Show(e.Message());
    } catch (...) {
        ErrorBox::ShowCurrentException();
    }
}

void T_ChildBasic::LoadLayout()
{
    // 20 is the width used when no layout value was saved.
    leftPanel_->Restore(ReadLayoutValue("LeftBar", 20));
    leftPanel_->Apply();
}

void T_ChildBasic::SaveLayout()
{
    WriteLayoutValue("LeftBar", leftPanel_->Width());
}

void T_ChildBasic::resizeEvent(QResizeEvent* event)
{
    T_ChildWin::resizeEvent(event);
    // The splitter's sizes change with the window, so the kept width is applied again.
    leftPanel_->Apply();
}

void T_ChildBasic::showEvent(QShowEvent* event)
{
    T_ChildWin::showEvent(event);
    leftPanel_->Apply();
}

AnsiString T_ChildBasic::SelectedName() const
{
    // GetIndex is below 0 when no row is current.
    return ui->MainList->GetIndex() < 0 ? AnsiString() : ui->MainList->GetSelected(0);
}

TListedObject T_ChildBasic::ListedObject(int row)
{
    // The base kind needs only the name. The second field stays empty.
    return {ui->MainList->GetCells(0, row), ""};
}

void T_ChildBasic::UpdateActions()
{
    const bool selected = ui->MainList->GetIndex() >= 0;
    actDrop->setEnabled(selected);
    // Rename shows only where the dialect exists and the server type can rename this kind. It is
    // enabled only with a selected row.
    actRename->setVisible(HasDialect() &&
                          TObjectListStatements::CanRename(Connection->GetServerType(), Kind));
    actRename->setEnabled(selected);
}

void T_ChildBasic::MainListChange()
{
    const AnsiString name = SelectedName();
    // With no selection or no dialect, the grid keeps whatever it last showed.
    if (name.empty() || !HasDialect())
        return;
    // PropertiesShown sits in the same lambda as the fill, so it is skipped when the fill throws.
    Reporting([&] {
        TGridFillWait::Fill(*ui->Grid->Model(),
                            [&](TVirtualGridModel* grid) { ShowProperties(grid, name); });
        PropertiesShown(name);
    });
}

void T_ChildBasic::actRefreshExecute()
{
    // The name is taken before the list is read again, so it can be looked up among the new rows.
    const AnsiString shown = SelectedName();
    if (HasDialect())
        Reporting([this] {
            TGridFillWait::Fill(*ui->MainList->Model(),
                                [this](TVirtualGridModel* list) { RefreshList(list); });
        });
    // The properties are cleared only when a row was selected and its name is no longer listed.
    if (!shown.empty() && !SelectListed(shown))
        ClearProperties();
    UpdateActions();
}

bool T_ChildBasic::SelectListed(const AnsiString& name)
{
    TVirtualGrid* list = ui->MainList;
    // This is a linear scan of column 0, and the first matching row wins.
    for (int row = 0; row < list->GetRowCount(); ++row)
        if (list->GetCells(0, row) == name) {
            list->SetIndex(row);
            return true;
        }
    return false;
}

void T_ChildBasic::ClearProperties()
{
    ui->Grid->Clear();
}

void T_ChildBasic::ExecuteWaiting(const AnsiString& sql)
{
    // The connection is held by shared pointer for as long as the statement runs.
    const std::shared_ptr<IBaseConnection> connection = Connection->GetConnection();
    TStatementWait::Run([&] { connection->Execute(sql); });
}

void T_ChildBasic::actDropExecute()
{
    const int row = ui->MainList->GetIndex();
    if (row < 0)
        return;
    // The object is built before asking. For constraints this can run a query to find the owning
    // table.
    const TListedObject object = ListedObject(row);
    if (Prompt->Confirm(TObjectListStatements::DropQuestion(KindKeyword(), SelectedName()),
                        "Confirmation", IUserPrompt::TButtons::YesNo))
        ExecuteWaiting(
            TObjectListStatements::DropSQL(Dialect(), Connection->GetServerType(), Kind, object));
    // This refresh runs whether the user answered yes or no.
    actRefreshExecute();
}

void T_ChildBasic::actRenameExecute()
{
    const int row = ui->MainList->GetIndex();
    if (row < 0)
        return;
    const TListedObject object = ListedObject(row);
    AnsiString name = object.Name;
    // Cancelling, or keeping the same name, returns without a refresh.
    if (!Prompt->AskName(name, "Rename " + KindKeyword(), "New name") || name == object.Name)
        return;
    const AnsiString sql = TObjectListStatements::RenameSQL(Dialect(), Connection->GetServerType(),
                                                            Kind, object, name);
    // An empty statement means there is nothing to run, but the list is still refreshed.
    if (!sql.empty())
        ExecuteWaiting(sql);
    actRefreshExecute();
}
