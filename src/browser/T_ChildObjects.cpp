/*
 * The stored programs window lists functions, procedures, packages, package bodies and triggers
 * beside a source editor, with a log and a parameters grid below it. Moving to a row first settles
 * any unsaved edits: the user chooses to compile, discard or stay, and staying selects the
 * previous row again. After a short single-shot timer the window loads the row's source through
 * the dialect. Compiling sends the editor text to the dialect, logs the messages, marks the error
 * position and rereads the row's validity. A new object is a template row that keeps its text
 * until it is compiled or left. Execute prepares a stored-procedure call from the parameters grid,
 * and on Oracle connections of type 0 it then reads DBMS_OUTPUT.
 */
#include "browser/T_ChildObjects.h"

#include <exception>

#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "browser/TDimmedRowDelegate.h"
#include "browser/TFlowToolBar.h"
#include "browser/TLeftPanelWidth.h"
#include "browser/TObjectsPrompt.h"
#include "browser/TObjectsRules.h"
#include "childwin/TSynEdit.h"
#include "core/Exception.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseStoredProc.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/TGridCellDelegate.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/grid/VirtualGrid.h"
#include "core/text/TStrings.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/Guarded.h"
#include "core/ui/TGridFillWait.h"
#include "core/ui/TLastPaneShare.h"
#include "core/ui/TStatementWait.h"
#include "core/ui/T_dlgGlobals.h"
#include "dialects/ISQL.h"
#include "dialects/LoadObjectTemplate.h"
#include "ui_T_ChildObjects.h"

namespace
{

// The timer restarts on each move, so a quick run of moves through the list loads only the row
// that is current when it fires.
constexpr int ChangeDelayMs = 200;
constexpr int ParametersWidth = 280;

// Icons keep their list order, so image index i of a node shows icon i.
QList<QIcon> IconsOf(const TImageList& list)
{
    QList<QIcon> icons;
    for (int i = 0; i < list.Count(); ++i)
        icons << list.Icon(i);
    return icons;
}

// Invalid objects are listed in silver; a package's members follow their package.
class TObjectRowDelegate : public TGridCellDelegate
{
  public:
    using TGridCellDelegate::TGridCellDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        TGridCellDelegate::initStyleOption(option, index);
        const auto* model = static_cast<const TVirtualGridModel*>(index.model());
        const QModelIndex row = index.siblingAtColumn(0);
        // Only top-level rows are dimmed, so a package's members keep their normal look even when
        // the package row is marked "N" in column 1.
        if (!row.parent().isValid() && model->Cell(row, 1) == "N")
            TDimmedRowDelegate::Dim(*option);
    }
};

QString Text(const AnsiString& text)
{
    return QString::fromStdString(text);
}

// The sort button's picture: a gear for the name order, numbers for the order by kind.
int SortPicture(bool byName)
{
    return byName ? 10 : 9;
}

} // namespace

T_ChildObjects::T_ChildObjects(QWidget* owner, TStatusBar* const* statusBar)
    : T_ChildSynEdit(owner, statusBar), Prompt(std::make_shared<TObjectsPrompt>(this)),
      ui(std::make_unique<Ui::T_ChildObjects>())
{
    // The designer form only supplies the panels. They are reparented into the splitters below,
    // and the empty form is deleted once it has been emptied.
    auto* form = new QWidget(this);
    ui->setupUi(form);
    form->hide();
    setWindowTitle("Objects");
    resize(680, 480);

    // The list beside the editor's panel, the log and parameters below the editor.
    SplitterLeft = new QSplitter(Qt::Horizontal, ClientArea());
    SplitterLeft->setObjectName("SplitterLeft");
    // Panel1 leaves the client layout so that the splitter can hold it beside the list panel.
    ClientArea()->layout()->removeWidget(Panel1);
    SplitterLeft->addWidget(ui->PanelLeft);
    SplitterLeft->addWidget(Panel1);
    SplitterLeft->setStretchFactor(1, 1);
    leftPanel_ = new TLeftPanelWidth(SplitterLeft, ui->PanelLeft);
    ClientArea()->layout()->addWidget(SplitterLeft);
    SplitterBottom = new QSplitter(Qt::Vertical, Panel1);
    SplitterBottom->setObjectName("SplitterBottom");
    Panel1Layout->removeWidget(SynEdit);
    SplitterBottom->addWidget(SynEdit);
    SplitterBottom->addWidget(ui->PanelBottom);
    SplitterBottom->setStretchFactor(0, 1);
    SplitterBottom->setSizes({300, 100});
    bottomPane_ = new TLastPaneShare(SplitterBottom);
    Panel1Layout->addWidget(SplitterBottom, 1);
    delete form;

    CreateObjectActions();
    CreateBars();
    SetUpLists();
    // The parameters panel stays hidden until the first Execute opens it.
    SetParametersOpen(false);

    ObjectsChangeTimer.setSingleShot(true);
    ObjectsChangeTimer.setInterval(ChangeDelayMs);
    connect(&ObjectsChangeTimer, &QTimer::timeout, this, Guarded([this] {
        // The delayed load reads the list's current row when the timer fires, not the row that
        // started it.
        WhenFree(ObjectsChangeTimer,
                 [this] { ObjectsListChange(ui->ObjectsList->currentIndex()); });
    }));
    // Every move of the current row passes through SelectionChanged, which settles unsaved edits
    // before anything loads.
    connect(ui->ObjectsList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &T_ChildObjects::SelectionChanged);
    HideForServer();
}

T_ChildObjects::~T_ChildObjects() = default;

T_ChildWin* CreateChildObjects(QWidget* owner, TStatusBar* const* statusBar)
{
    return T_ChildWin::Create<T_ChildObjects>(owner, statusBar);
}

QWidget* T_ChildObjects::FirstControl() const
{
    return ui->ObjectsList;
}

void T_ChildObjects::init()
{
    T_ChildSynEdit::init();
    // On an Oracle connection of type 0, DBMS_OUTPUT is enabled when the window opens, and the
    // action is ticked to match.
    if (Connection->GetServerType() == stype::Oracle && Connection->GetConnectionType() == 0) {
        actDBMSOutput->setChecked(true);
        Guarded(this, &T_ChildObjects::actDBMSOutputExecute)();
    }
    ReadOpeningList(Guarded(this, &T_ChildObjects::RefreshObjects));
    // StoredProc may still be null while the list is first read, which is why ForgetCurrentObject
    // and ObjectsListChange check it.
    StoredProc = NewStoredProc(Connection);
    UpdateActions();
}

ISQL& T_ChildObjects::Dialect() const
{
    // Every dialect call goes through here, so a connection with no dialect raises this error
    // instead of dereferencing null.
    if (!Connection->SQL)
        throw Exception("Not defined database type");
    return *Connection->SQL;
}

void T_ChildObjects::CreateObjectActions()
{
    // Connects a void member handler through Guarded. Handlers that return a value are connected
    // through lambdas instead.
    const auto command = [this](QAction* action, void (T_ChildObjects::*handler)()) {
        connect(action, &QAction::triggered, this, Guarded(this, handler));
    };
    NewFunctionAct = NewAction("NewFunctionAct", "&Function", {}, -1, "Add new function");
    NewProcedureAct = NewAction("NewProcedureAct", "&Procedure", {}, -1, "Add new procedure");
    NewPackageAct = NewAction("NewPackageAct", "Pac&kage", {}, -1, "Add new package");
    NewPackageBodyAct =
        NewAction("NewPackageBodyAct", "Package &body", {}, -1, "Add new package body");
    NewTriggerAct = NewAction("NewTriggerAct", "&Trigger", {}, -1, "Add new trigger");
    const std::pair<QAction*, ObjectKind> news[] = {{NewFunctionAct, okFunction},
                                                    {NewProcedureAct, okProcedure},
                                                    {NewPackageAct, okPackage},
                                                    {NewPackageBodyAct, okPackageBody},
                                                    {NewTriggerAct, okTrigger}};
    // Each New action calls NewObject with its own kind.
    for (const auto& [action, kind] : news)
        connect(action, &QAction::triggered, this, Guarded([this, kind] { NewObject(kind); }));
    DropAct = NewAction("DropAct", "&Drop", {}, -1, "Drop current object");
    command(DropAct, &T_ChildObjects::DropActExecute);
    CompileAct = NewAction("CompileAct", "&Compile", Qt::Key_F5, -1, "Compile current object");
    // CompileActExecute returns whether the compile succeeded, so it cannot use the command
    // helper, which only takes void handlers.
    connect(CompileAct, &QAction::triggered, this, Guarded([this] { CompileActExecute(); }));
    actCompileInvalid =
        NewAction("actCompileInvalid", "Compile &invalid", {}, -1, "Compile all invalid objects");
    connect(actCompileInvalid, &QAction::triggered, this,
            Guarded([this] { actCompileInvalidExecute(); }));
    actRefreshObjects =
        NewAction("actRefreshObjects", "Re&fresh objects", {}, 4, "Refresh objects");
    connect(actRefreshObjects, &QAction::triggered, this, Guarded([this] { RefreshObjects(); }));
    actExecute = NewAction("actExecute", "&Execute", Qt::Key_F8, -1, "Execute current object");
    command(actExecute, &T_ChildObjects::actExecuteExecute);
    // A second key for the same handler. UpdateActions enables and disables it together with
    // actExecute.
    actShortcutExecute =
        NewAction("actShortcutExecute", "&Execute", QKeySequence(Qt::CTRL | Qt::Key_E), -1, "");
    command(actShortcutExecute, &T_ChildObjects::actExecuteExecute);
    actTriggerEnable = NewAction("actTriggerEnable", "Enable trigger", {}, -1, "");
    command(actTriggerEnable, &T_ChildObjects::actTriggerEnableExecute);
    actTriggerDisable = NewAction("actTriggerDisable", "DisableTrigger", {}, -1, "");
    command(actTriggerDisable, &T_ChildObjects::actTriggerDisableExecute);
    actShowFunctions = NewAction("actShowFunctions", "Functions", {}, -1, "Show/hide functions");
    actShowProcedures =
        NewAction("actShowProcedures", "Procedures", {}, -1, "Show/hide procedures");
    actShowPackages = NewAction("actShowPackages", "Packages", {}, -1, "Show/hide packages");
    actShowPackBodies =
        NewAction("actShowPackBodies", "Bodies", {}, -1, "Show/hide package bodies");
    actShowTriggers = NewAction("actShowTriggers", "Triggers", {}, -1, "Show/hide triggers");
    // Every kind starts shown. Toggling a kind refills the list, and the tick is undone if the
    // refill is refused.
    for (QAction* action : {actShowFunctions, actShowProcedures, actShowPackages, actShowPackBodies,
                            actShowTriggers}) {
        action->setCheckable(true);
        action->setChecked(true);
        connect(action, &QAction::triggered, this,
                Guarded([this, action] { ShowHideObject(action); }));
    }
    actSortObject =
        NewAction("actSortObject", "Sort", {}, SortPicture(true), "Sort objects list by name/type");
    // The action's data holds the order: 1 lists by name, 0 by kind. RefreshObjects passes it to
    // the dialect as the sorted flag.
    actSortObject->setData(1);
    command(actSortObject, &T_ChildObjects::actSortObjectExecute);
    actDBMSOutput = NewAction("actDBMSOutput", "Enable/disable DBMS_OUTPUT", {}, -1,
                              "Show procedure's DBMS_OUTPUT messages");
    actDBMSOutput->setCheckable(true);
    command(actDBMSOutput, &T_ChildObjects::actDBMSOutputExecute);
    // The editor's own keys give way to F5, F8 and Ctrl+E.
    ReleaseEditorShortcuts(SynEdit);
}

void T_ChildObjects::CreateBars()
{
    NewMenu = new QMenu("New", this);
    NewMenu->setToolTip("Create new object");
    NewMenu->addActions(
        {NewFunctionAct, NewProcedureAct, NewTriggerAct, NewPackageAct, NewPackageBodyAct});
    // One item opens the menu from the bar and from the list's popup.
    auto* newItem = new QAction("&New", this);
    newItem->setToolTip(NewMenu->toolTip());
    newItem->setMenu(NewMenu);
    TBXToolbarObjects = new TFlowToolBar(ui->PanelLeft);
    TBXToolbarObjects->setObjectName("TBXToolbarObjects");
    TBXToolbarObjects->addActions(
        {newItem, DropAct, actRefreshObjects, CompileAct, actCompileInvalid, actExecute});
    // The objects toolbar goes above the list, and the show/hide bar is appended below it.
    static_cast<QVBoxLayout*>(ui->PanelLeft->layout())->insertWidget(0, TBXToolbarObjects);
    TBXToolbarShowHide = new TFlowToolBar(ui->PanelLeft);
    TBXToolbarShowHide->setObjectName("TBXToolbarShowHide");
    TBXToolbarShowHide->addActions({actShowFunctions, actShowProcedures, actShowPackages,
                                    actShowPackBodies, actShowTriggers, actSortObject});
    ui->PanelLeft->layout()->addWidget(TBXToolbarShowHide);
    TBXToolbarView->addAction(actDBMSOutput);

    TVirtualGrid* list = ui->ObjectsList;
    // The popup lists exactly the actions added to the list widget.
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    list->addActions({newItem, DropAct, actRefreshObjects, CompileAct, actCompileInvalid,
                      actExecute, actTriggerEnable, actTriggerDisable});
}

void T_ChildObjects::SetUpLists()
{
    TVirtualGrid* list = ui->ObjectsList;
    // Three data columns, of which only the name is shown. Column 1 holds the "Y"/"N" validity
    // flag. The source id is read from a column chosen per server, and AdoptListing reads it from
    // column 2.
    list->SetColCount(1);
    list->SetTotalColCount(3);
    list->header()->hide();
    list->setIndentation(14);
    list->SetIncrementalSearch(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->SetImages(IconsOf(T_dlgGlobals::Instance().ImageListObjects));
    // A node's image index is its ObjectKind, which ObjectsListChange reads back as the kind of
    // the row.
    list->OnGetImageIndex = [list](const QModelIndex& node) { return list->GetImageAtNode(node); };
    list->setItemDelegate(new TObjectRowDelegate(list));

    TVirtualGrid* params = ui->gridParams;
    params->SetColCount(2);
    params->SetTotalColCount(2);
    params->model()->setHeaderData(0, Qt::Horizontal, "Parameter");
    params->model()->setHeaderData(1, Qt::Horizontal, "Value");
    params->setColumnWidth(0, 140);
    params->setColumnWidth(1, 78);
    params->setRootIsDecorated(false);
    // Any trigger starts an edit, but gridParamsNewText only keeps text typed into the value
    // column.
    params->setEditTriggers(QAbstractItemView::AllEditTriggers);
    params->OnNewText = [this](const QModelIndex& node, int column, const AnsiString& text) {
        Guarded([&] { gridParamsNewText(node, column, text); })();
    };
    params->SetImages(IconsOf(T_dlgGlobals::Instance().ImageListParamTypes));
    params->OnGetImageIndex = [this](const QModelIndex& node) {
        return gridParamsGetImageIndex(node);
    };
    params->OnPaintText = [this](const QModelIndex& node, int column, QStyleOptionViewItem& look) {
        gridParamsPaintText(node, column, look);
    };
}

void T_ChildObjects::HideForServer()
{
    // Oracle keeps every action, and only DBMS_OUTPUT depends on the connection type. Every other
    // server loses packages, bodies, compile-invalid and DBMS_OUTPUT. PostgreSQL also loses
    // procedures.
    const ServerType server = Connection->GetServerType();
    if (server == stype::Oracle) {
        actDBMSOutput->setVisible(Connection->GetConnectionType() == 0);
        return;
    }
    for (QAction* action : {actCompileInvalid, actShowPackages, actShowPackBodies, actDBMSOutput,
                            NewPackageAct, NewPackageBodyAct})
        action->setVisible(false);
    if (server == stype::PostgreSQL) {
        actShowProcedures->setVisible(false);
        NewProcedureAct->setVisible(false);
    }
}

bool T_ChildObjects::RefreshObjects()
{
    // The refilled list has no object selected, and the editor is cleared: edits are not lost
    // unasked.
    if (!SettleEdits())
        return false;
    ForgetCurrentObject();
    // With no live connection, the current object is still forgotten but the list is left as it
    // was. This counts as success.
    if (!Connection->GetConnection())
        return true;
    ui->ObjectsList->Clear();
    // The filters are read from the actions' current states, which the triggering action has
    // already changed.
    const bool sorted = actSortObject->data().toInt() != 0;
    const bool functions = actShowFunctions->isChecked();
    const bool procedures = actShowProcedures->isChecked();
    const bool triggers = actShowTriggers->isChecked();
    const bool packages = actShowPackages->isChecked();
    const bool bodies = actShowPackBodies->isChecked();
    // A failed list is told once the window has settled on it.
    std::exception_ptr failure;
    try {
        TGridFillWait::Fill(*ui->ObjectsList->Model(), [&](TVirtualGridModel* list) {
            Dialect().FillPrograms(list, sorted, functions, procedures, triggers, packages, bodies);
        });
    } catch (...) {
        // The error is held back so that UpdateActions runs on the emptied or partly filled list
        // before the error is raised again.
        failure = std::current_exception();
    }
    UpdateActions();
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

// A refilled list has no row selected: the source, the parameters and the actions of the
// object shown before go with it.
void T_ChildObjects::ForgetCurrentObject()
{
    CurrentName.clear();
    CurrentSourceId.clear();
    CurrentKind = okNone;
    CurrentValid = false;
    currentRow_ = QPersistentModelIndex();
    SynEdit->clear();
    SynEdit->setModified(false);
    // StoredProc is null until init has created it.
    if (StoredProc) {
        StoredProc->Params->Clear();
        StoredProc->SetStoredProcName("");
    }
    ui->gridParams->Clear();
    SetParametersOpen(false);
    UpdateActions();
}

void T_ChildObjects::ShowHideObject(QAction* sender)
{
    // The action has ticked or unticked itself already; a list left as it was keeps its tick.
    if (!RefreshObjects())
        sender->setChecked(!sender->isChecked());
}

void T_ChildObjects::actSortObjectExecute()
{
    const auto sortByName = [this](bool byName) {
        actSortObject->setData(byName ? 1 : 0);
        actSortObject->setIcon(T_dlgGlobals::Instance().PngImageList.Icon(SortPicture(byName)));
    };
    // The new order is stored before the refill because RefreshObjects reads it. For example, data
    // 1 becomes 0 with picture 9; if the refill is refused, it goes back to 1 with picture 10.
    const bool byName = actSortObject->data().toInt() == 0;
    sortByName(byName);
    if (!RefreshObjects())
        sortByName(!byName);
}

bool T_ChildObjects::SettleEdits()
{
    // Text typed with no object shown (after a refresh) is the user's work too.
    if (!SynEdit->isModified())
        return true;
    // The prompt's answer is mapped by TObjectsRules::ChangeOf. Any answer other than Compile or
    // Discard keeps the edits and returns false.
    switch (TObjectsRules::ChangeOf(
        Prompt->Choose(TObjectsRules::ChangeQuestion, TObjectsRules::ChangeCaption))) {
    case TObjectsRules::TChange::Compile:
        // A source the server refuses stays, with its row, for the user to mend.
        return CompileActExecute();
    case TObjectsRules::TChange::Discard:
        SynEdit->setModified(false);
        return true;
    default:
        return false;
    }
}

void T_ChildObjects::SelectionChanged(const QModelIndex& node, const QModelIndex& previous)
{
    // Set while the previous row is being selected again, so that the re-selection does not ask
    // about the edits a second time.
    if (revertingSelection_)
        return;
    bool settled = false;
    // If settling throws, settled stays false and the previous row is selected again.
    Guarded([&] { settled = SettleEdits(); })();
    if (!settled) {
        // Keep editing: the edits stay, and so does the row they belong to, selected again
        // once the click that moved away has done its own selecting.
        QMetaObject::invokeMethod(
            this,
            [this, row = QPersistentModelIndex(previous)] {
                revertingSelection_ = true;
                ui->ObjectsList->selectionModel()->setCurrentIndex(
                    row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                revertingSelection_ = false;
            },
            Qt::QueuedConnection);
        return;
    }
    // The constructor sets a 200 ms interval. With an interval of 0 the row would load at once.
    if (ObjectsChangeTimer.interval() > 0)
        ObjectsChangeTimer.start();
    else
        Guarded([&] { ObjectsListChange(node); })();
}

void T_ChildObjects::ObjectsListChange(const QModelIndex& node)
{
    TVirtualGrid* list = ui->ObjectsList;
    // When no row is current, only the current object's state is cleared. Unlike
    // ForgetCurrentObject, this leaves the editor text and the parameters as they are.
    if (!list->currentIndex().isValid()) {
        CurrentName.clear();
        CurrentSourceId.clear();
        CurrentKind = okNone;
        CurrentValid = false;
        currentRow_ = QPersistentModelIndex();
        UpdateActions();
        return;
    }
    if (!node.isValid())
        return;
    const QModelIndex focused = list->currentIndex().siblingAtColumn(0);
    const AnsiString previousName = CurrentName;
    const ObjectKind previousKind = CurrentKind;
    // The previous object's parameters are dropped and the panel closes; the next Execute reads
    // them again.
    if (StoredProc) {
        StoredProc->Params->Clear();
        StoredProc->SetStoredProcName("");
    }
    SetParametersOpen(false);

    const ServerType server = Connection->GetServerType();
    // On Oracle a child row is a package member. Its kind and validity come from the package row,
    // and its name is qualified. For example, member CALC under PKG gives CurrentName "PKG.CALC".
    const bool member = server == stype::Oracle && list->IsChild(focused);
    const QModelIndex row = member ? list->GetParent(focused) : focused;
    currentRow_ = row;
    CurrentKind = ObjectKind(list->GetImageAtNode(row));
    CurrentValid = list->GetStringAtNode(row, 1) != "N";
    CurrentName = list->GetStringAtNode(focused, 0);
    if (member)
        CurrentName = list->GetStringAtNode(row, 0) + "." + CurrentName;
    const AnsiString id = list->GetStringAtNode(focused, TObjectsRules::SourceIdColumn(server));
    // When the row has no source id, the name serves as the id.
    CurrentSourceId = id.empty() ? CurrentName : id;
    UpdateActions();

    // The template row keeps the template text the editor already holds.
    if (KeepsTemplate(focused))
        return;
    // Otherwise the source is read through the dialect, unless TObjectsRules::KeepsSource says to
    // keep it. A loaded source counts as unmodified.
    if (!TObjectsRules::KeepsSource(server, CurrentKind, previousKind, CurrentName, previousName)) {
        TStrings lines;
        TStatementWait::Run([&] { Dialect().GetSource(&lines, CurrentSourceId, CurrentKind); });
        SynEdit->setText(Text(lines.Text()));
        SynEdit->setModified(false);
    }
    if (member) {
        // Moves to the first source line that contains a space followed by the member's name,
        // ignoring case. For example, " calc" matches "function Calc(".
        const QString wanted = " " + Text(list->GetStringAtNode(focused, 0)).toLower();
        for (int line = 0; line < SynEdit->lines(); ++line)
            if (SynEdit->text(line).toLower().contains(wanted)) {
                SynEdit->setFirstVisibleLine(line);
                SynEdit->setCursorPosition(line, 1);
                break;
            }
    }
}

bool T_ChildObjects::CompileActExecute()
{
    // With no current object, the result is false, so choosing Compile for text typed after a
    // refresh keeps the edits and abandons the move.
    if (CurrentName.empty())
        return false;
    int caretLine = 0;
    int caretIndex = 0;
    // The caret is remembered so that it can go back there when the server names no error
    // position.
    SynEdit->getCursorPosition(&caretLine, &caretIndex);
    ClearLog();
    AddLog(TObjectsRules::CompileHeader(CurrentName));
    TStrings messages;
    // 0 until the server names where the source fails, which may be the caret's own line.
    int line = 0;
    int column = 0;
    const AnsiString source = SynEdit->text().toStdString();
    TStatementWait::Run([&] {
        Dialect().Compile(CurrentSourceId, CurrentKind, source, &messages, &column, &line);
    });
    for (const AnsiString& message : messages)
        AddLog(message);
    ui->edtErrorsLog->moveCursor(QTextCursor::Start);
    // Success means the dialect logged the exact line "Compile ok".
    const bool compiled = messages.IndexOf("Compile ok") >= 0;
    if (!compiled && line >= 1)
        SynEdit->ShowErrorAt(line, std::max(column, 1), 1);
    else
        SynEdit->setCursorPosition(caretLine, caretIndex);
    // Edits the server refused stay marked: moving on must still ask about them.
    if (compiled) {
        SynEdit->setModified(false);
        // A compiled template row takes the name and id the server now lists for it. Either way,
        // the template status ends.
        if (templateRow_.isValid() && templateRow_ == currentRow_)
            AdoptListing(currentRow_);
        templateRow_ = QPersistentModelIndex();
    }
    SetRowValidity(CurrentRow());
    return compiled;
}

// A new object's template stays until it is compiled or left.
bool T_ChildObjects::KeepsTemplate(const QModelIndex& row)
{
    // Only the template row keeps its template. Moving to any other row abandons it.
    if (templateRow_.isValid() && QModelIndex(templateRow_) == row)
        return true;
    templateRow_ = QPersistentModelIndex();
    return false;
}

void T_ChildObjects::FillListing(TVirtualGridModel* listing)
{
    // Lists every kind in the current order, whatever the show filters say.
    Dialect().FillPrograms(listing, actSortObject->data().toInt() != 0, true, true, true, true,
                           true);
}

void T_ChildObjects::AdoptListing(const QModelIndex& row)
{
    // A separate three-column model, so the visible list is not disturbed while it is searched.
    TVirtualGridModel listing;
    listing.SetColumnCount(3);
    FillListing(&listing);
    TVirtualGrid* list = ui->ObjectsList;
    int found = -1;
    // Takes the first row of the same kind whose name matches. A match whose name and id pair is
    // not already shown replaces it and ends the search. For example, with CALC id 1 shown, a new
    // overload CALC id 2 is chosen.
    for (int candidate = 0; candidate < listing.GetRowCount(); ++candidate) {
        const AnsiString listed = listing.GetCells(0, candidate);
        const AnsiString id = listing.GetCells(2, candidate);
        if (listing.GetImage(candidate) != CurrentKind ||
            !TObjectsRules::ListedAs(CurrentName, listed))
            continue;
        // An overload of a name already listed is the one the list did not hold yet.
        bool known = false;
        for (int shown = 0; shown < list->GetRowCount() && !known; ++shown)
            known = list->GetCells(0, shown) == listed && list->GetCells(2, shown) == id;
        if (found < 0 || !known)
            found = candidate;
        if (!known)
            break;
    }
    if (found < 0)
        return;
    // Only the name and id cells change. The validity cell is rewritten by SetRowValidity after
    // the compile.
    list->Model()->SetCell(row, 0, listing.GetCells(0, found));
    list->Model()->SetCell(row, 2, listing.GetCells(2, found));
    CurrentName = listing.GetCells(0, found);
    const AnsiString id = listing.GetCells(2, found);
    CurrentSourceId = id.empty() ? CurrentName : id;
}

void T_ChildObjects::SetRowValidity(const QModelIndex& row)
{
    if (!row.isValid())
        return;
    bool valid = false;
    TStatementWait::Run([&] { valid = Dialect().IsObjectValid(CurrentSourceId, CurrentKind); });
    // The "N" written here is what makes the delegate dim the row.
    ui->ObjectsList->Model()->SetCell(row, 1, valid ? "Y" : "N");
}

void T_ChildObjects::DropActExecute()
{
    // The list is refilled after the drop, and the editor with it.
    if (!SettleEdits())
        return;
    if (Prompt->Confirm(TObjectsRules::DropQuestion(CurrentKind, CurrentName), "Confirmation",
                        IUserPrompt::TButtons::YesNo))
        TStatementWait::Run([&] { Dialect().DropProgram(CurrentName, CurrentKind); });
    // The list is refilled whether or not the drop was confirmed.
    RefreshObjects();
}

void T_ChildObjects::actCompileInvalidExecute()
{
    ClearLog();
    TStrings log;
    // The dialect compiles every invalid object and reports into log. The refill then shows the
    // new validity flags.
    TStatementWait::Run([&] { Dialect().CompileInvalid(&log); });
    for (const AnsiString& line : log)
        AddLog(line);
    RefreshObjects();
}

void T_ChildObjects::NewObject(ObjectKind kind)
{
    AnsiString name = CurrentName;
    // The dialog starts with the current object's name. On Oracle the entered name is upper-cased.
    if (!Prompt->AskName(name, "New " + ObjectKindName(kind) + " name", "Name"))
        return;
    if (Connection->GetServerType() == stype::Oracle)
        name = UpperCase(name);
    TVirtualGrid* list = ui->ObjectsList;
    // The new row goes at the end, marked invalid, with the kind as its image.
    const int row = list->GetRowCount();
    list->SetCells(0, row, name);
    list->SetCells(1, row, "N");
    list->SetImage(row, kind);
    const QModelIndex node = list->GetNodeAtIndex(row);
    // The template row is recorded before the row becomes current, so that the delayed
    // ObjectsListChange finds it through KeepsTemplate and leaves the editor text alone.
    templateRow_ = node;
    list->setCurrentIndex(node);
    if (list->currentIndex().siblingAtColumn(0) != node) {
        // The user kept editing the object before: no new one is started.
        templateRow_ = QPersistentModelIndex();
        list->RemoveRows(row, 1);
        return;
    }
    TStrings lines;
    // A non-empty result names what could not be found. It is shown, and the editor still receives
    // whatever lines were loaded.
    if (const AnsiString missingFolder = LoadObjectTemplate(&lines, name, kind, Connection);
        !missingFolder.empty())
        ErrorBox::Show(missingFolder);
    SynEdit->setText(Text(lines.Text()));
    // Marked modified, so leaving the new row asks whether to compile or discard it.
    SynEdit->setModified(true);
}

void T_ChildObjects::actExecuteExecute()
{
    RunStoredProc();
    // DBMS_OUTPUT is read after each run only where the window enabled it when it opened.
    if (Connection->GetServerType() == stype::Oracle && Connection->GetConnectionType() == 0)
        ReadOutputLines();
}

void T_ChildObjects::RunStoredProc()
{
    StoredProc->SetStoredProcName(Dialect().ProcedureCallName(CurrentName, CurrentSourceId));
    // An open, non-empty parameters panel means the user has seen the parameters, so the call runs
    // with the grid's values. Otherwise the panel opens and the call is prepared to learn its
    // parameters. It runs at once only when it has no input. For example, a procedure with one IN
    // parameter runs on the second Execute.
    if (ui->pnlParameters->isVisible() && ui->pnlParameters->width() > 0) {
        TStatementWait::Run([&] {
            StoredProc->Prepare();
            StoredProc->ExecProc();
            StoredProc->GetResult();
        });
    } else {
        SetParametersOpen(true);
        TStatementWait::Run([&] { StoredProc->Prepare(); });
        bool inputs = false;
        for (int i = 0; i < StoredProc->Params->Count(); ++i) {
            const TParamDirection direction = StoredProc->Params->Items(i).ParamType;
            inputs = inputs || direction == pdInput || direction == pdInputOutput;
        }
        if (!inputs)
            TStatementWait::Run([&] { StoredProc->ExecProc(); });
    }
    // Refilled after each run, so output values and results show in the grid.
    FillParamsGrid();
    ShowReturnedRows();
}

// What the call returned of its own (a MySQL procedure's rows) goes to the log.
void T_ChildObjects::ShowReturnedRows()
{
    const TCallRows& rows = StoredProc->ReturnedRows();
    if (rows.Empty())
        return;
    ClearLog();
    for (const AnsiString& line : TObjectsRules::RowsText(rows))
        AddLog(line);
    ui->edtErrorsLog->moveCursor(QTextCursor::Start);
}

void T_ChildObjects::FillParamsGrid()
{
    TVirtualGrid* grid = ui->gridParams;
    // The grid is locked around the refill, so it is cleared and rebuilt as one change.
    grid->Lock();
    grid->Clear();
    for (int i = 0; i < StoredProc->Params->Count(); ++i) {
        const TParam& param = StoredProc->Params->Items(i);
        grid->SetCells(0, i, param.Name);
        grid->SetCells(1, i, param.AsString());
        // The image holds the parameter direction, which gridParamsGetImageIndex turns into an
        // icon.
        grid->SetImage(i, int(param.ParamType));
    }
    grid->Unlock();
}

void T_ChildObjects::gridParamsNewText(const QModelIndex& node, int column, const AnsiString& text)
{
    // Only the value column is kept, and only for rows backed by a parameter. The text goes both
    // to the grid and to the parameter for the next run.
    if (column != 1 || node.row() >= StoredProc->Params->Count())
        return;
    ui->gridParams->SetCells(1, node.row(), text);
    StoredProc->Params->Items(node.row()).SetAsString(text);
}

int T_ChildObjects::gridParamsGetImageIndex(const QModelIndex& node) const
{
    const int direction = ui->gridParams->GetImageAtNode(node);
    // A direction above pdUnknown shows icon direction minus 1. pdUnknown and anything below it
    // show no icon.
    return direction > pdUnknown ? direction - 1 : -1;
}

void T_ChildObjects::gridParamsPaintText(const QModelIndex& node, int,
                                         QStyleOptionViewItem& look) const
{
    const int direction = ui->gridParams->GetImageAtNode(node);
    // What a function gives back: its result, or an output that comes first in its place.
    const bool functionOutput =
        CurrentKind == okFunction && node.row() == 0 && direction == pdOutput;
    if (direction == pdResult || functionOutput)
        look.font.setBold(true);
}

void T_ChildObjects::ReadOutputLines()
{
    ClearLog();
    // A separate call reads the buffer one line at a time. Parameter 0 holds the line and
    // parameter 1 the status, and the loop ends at the first non-zero status.
    std::shared_ptr<IBaseStoredProc> output = NewStoredProc(Connection);
    output->SetStoredProcName("DBMS_OUTPUT.GET_LINE");
    TStrings lines;
    TStatementWait::Run([&] {
        output->Prepare();
        int status = 0;
        do {
            output->ExecProc();
            status = std::atoi(output->Params->Items(1).AsString().c_str());
            lines.Add(output->Params->Items(0).AsString());
        } while (status == 0);
    });
    for (const AnsiString& line : lines)
        AddLog(line);
}

void T_ChildObjects::actTriggerEnableExecute()
{
    TStatementWait::Run([&] { Dialect().EnableTrigger(CurrentName); });
    // The row's flag is reread from the server after the switch.
    SetRowValidity(CurrentRow());
}

void T_ChildObjects::actTriggerDisableExecute()
{
    TStatementWait::Run([&] { Dialect().DisableTrigger(CurrentName); });
    SetRowValidity(CurrentRow());
}

void T_ChildObjects::actDBMSOutputExecute()
{
    // The action has ticked or unticked itself already.
    const AnsiString sql =
        actDBMSOutput->isChecked() ? "call DBMS_OUTPUT.ENABLE()" : "call DBMS_OUTPUT.DISABLE()";
    // The statement runs on the window's own connection.
    const std::shared_ptr<IBaseConnection> connection = Connection->GetConnection();
    TStatementWait::Run([&] { connection->Execute(sql); });
}

void T_ChildObjects::SetParametersOpen(bool open)
{
    // When the panel opens, the parameters get 280 pixels and the log gets the rest, at least 100.
    // For example, a width of 600 splits as 320 and 280.
    ui->pnlParameters->setVisible(open);
    if (open)
        ui->PanelBottom->setSizes(
            {std::max(ui->PanelBottom->width() - ParametersWidth, 100), ParametersWidth});
}

void T_ChildObjects::UpdateActions()
{
    T_ChildSynEdit::UpdateActions();
    // DropAct is null until CreateObjectActions has run, and until then only the base actions are
    // updated.
    if (!DropAct)
        return;
    const bool oracle = Connection->GetServerType() == stype::Oracle;
    const bool pg = Connection->GetServerType() == stype::PostgreSQL;
    NewPackageAct->setVisible(oracle);
    NewPackageBodyAct->setVisible(oracle);
    DropAct->setEnabled(ui->ObjectsList->currentIndex().isValid() && !CurrentName.empty());
    const bool runs = TObjectsRules::CanExecute(CurrentValid, CurrentKind);
    actExecute->setEnabled(runs);
    actShortcutExecute->setEnabled(runs);
    const bool trigger =
        CurrentKind == okTrigger && !pg && Connection->SQL && Connection->SQL->CanSwitchTriggers();
    actTriggerEnable->setVisible(trigger && !CurrentValid);
    actTriggerDisable->setVisible(trigger && CurrentValid);
}

void T_ChildObjects::ClearLog()
{
    ui->edtErrorsLog->clear();
}

void T_ChildObjects::AddLog(const AnsiString& line)
{
    ui->edtErrorsLog->appendPlainText(Text(line));
}

void T_ChildObjects::LoadLayout()
{
    leftPanel_->Restore(ReadLayoutValue("LeftBar"));
    // The bottom pane's share is restored against the room the window reads for it. The left width
    // is applied once both are known.
    bottomPane_->Restore(ReadLayoutValue("BottomPanel"), ReadBottomRoom());
    leftPanel_->Apply();
}

void T_ChildObjects::SaveLayout()
{
    WriteLayoutValue("LeftBar", leftPanel_->Width());
    // The list width is stored in pixels and the log's height as a share.
    WriteBottomShare(bottomPane_->Share());
}

// The list keeps its width and the log its share of the height, whatever sizes the window
// passes through: they come back to the pixel when it is as large again.
void T_ChildObjects::resizeEvent(QResizeEvent* event)
{
    T_ChildSynEdit::resizeEvent(event);
    // Reapplied after the base handling, so the splitters take back the stored width and share.
    leftPanel_->Apply();
    bottomPane_->Apply();
}

void T_ChildObjects::showEvent(QShowEvent* event)
{
    T_ChildSynEdit::showEvent(event);
    // Reapplied when the window is shown, since its sizes may have changed while it was hidden.
    leftPanel_->Apply();
    bottomPane_->Apply();
}
