#include "editor/T_ChildSQL.h"

#include <utility>

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "childwin/TCompletionProposal.h"
#include "childwin/TDataGridProxy.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TDialogPrompt.h"
#include "childwin/TGridBars.h"
#include "childwin/TGridClipboard.h"
#include "childwin/TResultsGrid.h"
#include "childwin/TRowNumbersRepaint.h"
#include "childwin/TStatementRules.h"
#include "childwin/TStatusBar.h"
#include "childwin/TSynEdit.h"
#include "childwin/T_dlgSaveResults.h"
#include "core/EConnectionBusy.h"
#include "core/EDatabaseError.h"
#include "core/TScopeExit.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/client/TOwnRead.h"
#include "core/client/TServerNotes.h"
#include "core/data/TDataSet.h"
#include "core/grid/TZebraRows.h"
#include "core/grid/VirtualGrid.h"
#include "core/settings/TConfig.h"
#include "core/text/DateTimeNumbers.h"
#include "core/text/TextRoutines.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/Guarded.h"
#include "core/ui/ShortcutTips.h"
#include "core/ui/TLastPaneShare.h"
#include "core/ui/TStatementWait.h"
#include "core/ui/T_dlgGlobals.h"
#include "dialects/ISQL.h"
#include "editor/TAnalyzedPlan.h"
#include "editor/TEditorTabs.h"
#include "editor/TFormatCommand.h"
#include "editor/THistoryFile.h"
#include "editor/TPlanKind.h"
#include "editor/TPlanTreeRun.h"
#include "editor/TPlanTreeView.h"
#include "editor/TStatementPlacement.h"
#include "editor/TStatementRunner.h"
#include "editor/TTableLookup.h"
#include "editor/T_ParamsPanel.h"
#include "editor/T_dlgHistory.h"
#include "ui_T_ChildSQL.h"

namespace
{

constexpr const char* EditorSection = "Environment\\Editor";
constexpr const char* PreferencesSection = "Environment\\Preferences";

TConfig* Settings(const char* section)
{
    return TConfig::Instance()->OpenSection(section);
}

QAction* Separator(QObject* owner)
{
    auto* separator = new QAction(owner);
    separator->setSeparator(true);
    return separator;
}

// A tab editor looks and behaves like the window's template editor.
void CopyEditorSettings(TSynEdit* from, TSynEdit* to)
{
    to->setLexer(from->lexer());
    to->setFont(from->font());
    to->setTabWidth(from->tabWidth());
    to->setIndentationsUseTabs(from->indentationsUseTabs());
    to->setTabIndents(from->tabIndents());
    to->setAutoIndent(true);
    to->setPaper(from->paper());
    to->setCaretLineVisible(from->SendScintilla(QsciScintilla::SCI_GETCARETLINEVISIBLE) != 0);
    to->SendScintilla(QsciScintilla::SCI_SETCARETLINEBACK,
                      from->SendScintilla(QsciScintilla::SCI_GETCARETLINEBACK));
    to->setEdgeColumn(from->edgeColumn());
    to->setEdgeMode(from->edgeMode());
    to->setWhitespaceVisibility(from->whitespaceVisibility());
    for (int margin = 0; margin < 2; ++margin)
        to->setMarginWidth(margin, from->marginWidth(margin));
    // The margins' and the caret's colours follow the theme.
    for (const int part : {QsciScintilla::SCI_STYLEGETBACK, QsciScintilla::SCI_STYLEGETFORE})
        to->SendScintilla(part == QsciScintilla::SCI_STYLEGETBACK ? QsciScintilla::SCI_STYLESETBACK
                                                                  : QsciScintilla::SCI_STYLESETFORE,
                          QsciScintilla::STYLE_LINENUMBER,
                          from->SendScintilla(part, QsciScintilla::STYLE_LINENUMBER));
    to->SendScintilla(QsciScintilla::SCI_SETCARETFORE,
                      from->SendScintilla(QsciScintilla::SCI_GETCARETFORE));
    to->setMarginLineNumbers(0, from->marginLineNumbers(0));
    to->setContextMenuPolicy(from->contextMenuPolicy());
}

// A bar's buttons as it shows them, its "»" last.
QList<QWidget*> ButtonsOf(QToolBar* bar)
{
    QList<QWidget*> buttons;
    for (QAction* action : bar->actions())
        if (QWidget* button = bar->widgetForAction(action))
            buttons.append(button);
    buttons.append(bar->findChild<QWidget*>("qt_toolbar_ext_button", Qt::FindDirectChildrenOnly));
    return buttons;
}

} // namespace

T_ChildSQL::T_ChildSQL(QWidget* owner, TStatusBar* const* statusBar,
                       std::shared_ptr<IUserPrompt> prompt)
    : T_ChildSynEdit(owner, statusBar), ui(std::make_unique<Ui::T_ChildSQL>()),
      prompt_(prompt ? std::move(prompt) : std::make_shared<TDialogPrompt>(this))
{
    setWindowTitle("SQL Editor");
    auto* form = new QWidget(Panel1);
    ui->setupUi(form);
    Panel1Layout->addWidget(form, 1);
    SynEdit->hide();
    ui->SplitterBottom->setSizes({300, 150});
    bottomPane_ = new TLastPaneShare(ui->SplitterBottom);

    TabSet = new QTabBar(ui->Panel2);
    TabSet->setObjectName("TabSet");
    TabSet->setShape(QTabBar::RoundedSouth);
    TabSet->setExpanding(false);
    qobject_cast<QHBoxLayout*>(ui->Panel2->layout())->insertWidget(0, TabSet, 1);
    tabs_ = std::make_unique<TEditorTabs>(
        this, TabSet, ui->Notebook, *prompt_,
        TEditorTabs::THooks{[this] {
                                auto* editor = new TSynEdit(ui->Notebook);
                                CopyEditorSettings(SynEdit, editor);
                                editor->setAccessibleName(SynEdit->accessibleName());
                                return editor;
                            },
                            [this](TSynEdit* editor) {
                                BindEditorEvents(editor);
                                KeyboardOrder();
                            },
                            [this] { ActivateTabEditor(); },
                            [this] {
                                SynCompletionProposal1->SetEditor(nullptr);
                                SynCompletionProposal2->SetEditor(nullptr);
                            }});
    // A window made active again inside the main window looks at its files too.
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                    NoticeChangesOnDiskSoon();
            });
    GridModel = new TDataSetTableModel(this);
    GridView = new TDataGridProxy(GridModel, this);
    ui->DBGrid->setModel(GridView);
    ui->DBGrid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ui->DBGrid->setSortingEnabled(true);
    // One line a row: a long value (hex digits above all) is cut, not wrapped into a tall row.
    ui->DBGrid->setWordWrap(false);
    ui->DBGrid->verticalHeader()->setDefaultSectionSize(ui->DBGrid->fontMetrics().height() + 4);
    new TRowNumbersRepaint(ui->DBGrid);
    GridModel->CellsOpenForReading = true;
    // A result whose read ended before its last row says so where a run's outcome shows.
    connect(GridModel, &TDataSetTableModel::CutShort, this, [this](const QString& why) {
        resultNote_ = why.toStdString();
        WriteStatusPanel(0, resultNote_);
    });
    // What the server says while the rows stream (a warning per row) joins the outcome.
    connect(GridModel, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!running_)
            ShowServerNotes();
    });
    ui->DBGrid->OpenCellsReadOnly();
    ui->DBGrid->CopySelection = Guarded([this] { GridClipboard().CopySelectedCells(); });
    CreateParamsPanel();
    simpleExecutionPlanList = new TVirtualGrid(ui->ExecutionList);
    simpleExecutionPlanList->setObjectName("simpleExecutionPlanList");
    auto* planPage = new QVBoxLayout(ui->ExecutionList);
    planPage->setContentsMargins(0, 0, 0, 0);
    planPage->addWidget(simpleExecutionPlanList);
    VST = new TPlanTreeView(Connection->GetServerType(), ui->ExecutionPlan);
    VST->setObjectName("VST");
    auto* treePage = new QVBoxLayout(ui->ExecutionPlan);
    treePage->setContentsMargins(0, 0, 0, 0);
    treePage->addWidget(VST);

    CreateActions();
    connect(TabSet, &QTabBar::currentChanged, this, &T_ChildSQL::TabSetChange);
    connect(ui->Notebook, &QStackedWidget::currentChanged, this, &T_ChildSQL::NotebookPageChanged);
    connect(ui->PngBitBtn1, &QPushButton::clicked, actExecute, &QAction::trigger);
    ui->PngBitBtn1->setToolTip(actExecute->toolTip());
    connect(ui->PngBitBtn2, &QPushButton::clicked, actExecutionPlan, &QAction::trigger);
    // The image button shows the plan action: its picture, its tip, and whether it is on.
    ui->PngBitBtn2->setIcon(actExecutionPlan->icon());
    ui->PngBitBtn2->setToolTip(actExecutionPlan->toolTip());
    const auto followPlanAction = [this] {
        ui->PngBitBtn2->setEnabled(actExecutionPlan->isEnabled());
    };
    connect(actExecutionPlan, &QAction::changed, this, followPlanAction);
    followPlanAction();
    SynCompletionProposal1->SetEndOfTokenChars("()[]. ");
    // Only the table list opens by itself after a "."; the programs list waits for its
    // shortcut, or both would open at the caret and the hidden one would take the keys.
    SynCompletionProposal2->SetTriggerChars("");
    SynCompletionProposal1->OnExecute = [this](const QString& previous, const QString& input) {
        try {
            return SynCompletionProposal1Execute(previous, input);
        } catch (...) {
            ErrorBox::ShowCurrentException();
            return false;
        }
    };
}

T_ChildSQL::~T_ChildSQL()
{
    GridModel->SetDataSet(nullptr);
}

void T_ChildSQL::CreateActions()
{
    actExecute =
        NewAction("actExecute", "&Execute", Qt::CTRL | Qt::Key_E, -1, "Executes a given query");
    actShortcutExecute = NewAction("actShortcutExecute", "&Execute", Qt::Key_F5, -1, "");
    // Both keys run the one command, so its tip names both.
    actExecute->setToolTip(ShortcutTips::WithKeys(
        actExecute->statusTip(), {actExecute->shortcut(), actShortcutExecute->shortcut()}));
    actExecutionPlan = NewAction("actExecutionPlan", "", Qt::CTRL | Qt::SHIFT | Qt::Key_E, 66,
                                 "Execution plan for a query");
    actExecutionPlan->setEnabled(false);
    actMultiProcess = NewAction("actMultiProcess", "Process multilines", {}, -1,
                                "Process many statements at once. Lines separated by semicolon.");
    actMultiProcess->setCheckable(true);
    actFileNew = NewAction("actFileNew", "&New", {}, -1, "New file");
    actFileOpen = NewAction("actFileOpen", "&Open", {}, -1, "Open file");
    actFileClose = NewAction("actFileClose", "&Close", {}, -1, "Close file");
    actFileRename = NewAction("actFileRename", "&Rename", {}, -1, "Rename file");
    actFileSaveAs = NewAction("actFileSaveAs", "&Save As...", {}, -1, "Save as");
    actFileSave = NewAction("actFileSave", "", Qt::CTRL | Qt::Key_S, -1, "");
    actShortcutNextPage = NewAction("actShortcutNextPage", "", Qt::ALT | Qt::Key_2, -1, "");
    actShortcutPrevPage = NewAction("actShortcutPrevPage", "", Qt::ALT | Qt::Key_1, -1, "");
    actResultsToFile =
        NewAction("actResultsToFile", "Save results to file", {}, -1, "Save results to file");
    actResultsToClipboard = NewAction("actResultsToClipboard", "Resutls to Clipboard", {}, -1,
                                      "Copy query results to clipboard");
    actGridCopy = NewAction("actGridCopy", "Copy", {}, -1, "Copy selected cell");
    actGridColumnCopy =
        NewAction("actGridColumnCopy", "Copy column", {}, -1, "Copy selected column");
    actGridRowCopy = NewAction("actGridRowCopy", "Copy rows", {}, -1, "Copy selected rows");

    // The actions stay true to the window after a run or file command, failed or not.
    const auto guarded = [this](void (T_ChildSQL::*handler)()) {
        return [this, handler] {
            Guarded(this, handler)();
            UpdateActions();
        };
    };
    connect(actExecute, &QAction::triggered, this, guarded(&T_ChildSQL::actExecuteExecute));
    connect(actShortcutExecute, &QAction::triggered, this, guarded(&T_ChildSQL::actExecuteExecute));
    connect(actExecutionPlan, &QAction::triggered, this,
            guarded(&T_ChildSQL::actExecutionPlanExecute));
    connect(actMultiProcess, &QAction::triggered, this,
            Guarded(this, &T_ChildSQL::actMultiProcessExecute));
    connect(actFileNew, &QAction::triggered, this, guarded(&T_ChildSQL::actFileNewExecute));
    connect(actFileOpen, &QAction::triggered, this, guarded(&T_ChildSQL::actFileOpenExecute));
    connect(actFileClose, &QAction::triggered, this, guarded(&T_ChildSQL::actFileCloseExecute));
    connect(actFileRename, &QAction::triggered, this, guarded(&T_ChildSQL::actFileRenameExecute));
    connect(actFileSaveAs, &QAction::triggered, this, guarded(&T_ChildSQL::actFileSaveAsExecute));
    connect(actFileSave, &QAction::triggered, this, guarded(&T_ChildSQL::actFileSaveExecute));
    connect(actShortcutNextPage, &QAction::triggered, this,
            Guarded(this, &T_ChildSQL::actShortcutNextPageExecute));
    connect(actShortcutPrevPage, &QAction::triggered, this,
            Guarded(this, &T_ChildSQL::actShortcutPrevPageExecute));
    connect(actResultsToFile, &QAction::triggered, this,
            guarded(&T_ChildSQL::actResultsToFileExecute));
    connect(actResultsToClipboard, &QAction::triggered, this,
            guarded(&T_ChildSQL::miResultsToClipboardClick));
    connect(actGridCopy, &QAction::triggered, this, guarded(&T_ChildSQL::actGridCopyExecute));
    connect(actGridColumnCopy, &QAction::triggered, this,
            guarded(&T_ChildSQL::actGridColumnCopyExecute));
    connect(actGridRowCopy, &QAction::triggered, this, guarded(&T_ChildSQL::actGridRowCopyExecute));

    TBXToolbarView->addAction(actMultiProcess);
    auto* files = new QToolBar("Files", Panel1);
    files->setObjectName("TBXToolbarFiles");
    files->addActions({actFileOpen, actFileNew, actFileRename, actFileSaveAs, actFileClose});
    auto* execution = new QToolBar("Execution", Panel1);
    execution->setObjectName("TBXToolbarExecution");
    execution->addActions({actExecute, actExecutionPlan});
    TBXToolbarView->parentWidget()->layout()->addWidget(files);
    CreateFormatMenu(execution);
    TBXToolbarView->parentWidget()->layout()->addWidget(execution);
    TabSet->setContextMenuPolicy(Qt::ActionsContextMenu);
    TabSet->addActions({actFileOpen, actFileNew, Separator(TabSet), actFileRename, actFileSaveAs,
                        Separator(TabSet), actFileClose});
    actSelectBlock->setEnabled(true);
    connect(actSelectBlock, &QAction::triggered, this,
            Guarded(this, &T_ChildSQL::actSelectBlockExecute));
    CreateResultsBar();
    SetImages();
    KeyboardOrder();
}

// Tab goes from the bars over the text to the text, its file tabs, Execute and Execution plan,
// the results bar, the filter and search bars and the grid: the order the window shows them,
// where the order they were made in led from the tabs back into the text, which keeps Tab.
void T_ChildSQL::KeyboardOrder()
{
    QList<QWidget*> order;
    for (QToolBar* bar : Panel1->findChild<QWidget*>("TBXDockMain")->findChildren<QToolBar*>())
        order.append(ButtonsOf(bar));
    for (int page = 0; page < ui->Notebook->count(); ++page)
        order.append(ui->Notebook->widget(page));
    order.append({TabSet, ui->PngBitBtn1, ui->PngBitBtn2});
    order.append(ButtonsOf(resultsBar_));
    order.append({edtFilterBar, edtSearchBar, ui->DBGrid, ParamsPanel});
    for (int at = 1; at < order.size(); ++at)
        setTabOrder(order[at - 1], order[at]);
}

void T_ChildSQL::SetImages()
{
    const std::pair<QAction*, const char*> images[] = {
        {actExecute, "Execute"},
        {actMultiProcess, "Multi Lines"},
        {actFileOpen, "Open"},
        {actFileNew, "Create"},
        {actFileRename, "Rename"},
        {actFileSaveAs, "Save"},
        {actFileClose, "Delete"},
        {actFormat, "Format"},
        {actResultsToClipboard, "Copy_clipboard"},
        {actResultsToFile, "Copy_file"},
        {actStretchGrid, "Stretch"},
        {actFilter, "Filter"},
        {actSearch, "Search"},
        {actRefreshData, "Refresh"},
        {actRowsCount, "Sequence"},
        {actGridCopy, "TableCopyOne"},
        {actGridColumnCopy, "TableCopyColumn"},
        {actGridRowCopy, "TableCopyRow"},
    };
    const TImageList& pictures = T_dlgGlobals::Instance().PngImageList;
    for (const auto& [action, image] : images)
        action->setIcon(pictures.Icon(pictures.IndexOf(image)));
    ui->PngBitBtn1->setIcon(actExecute->icon());
}

void T_ChildSQL::CreateResultsBar()
{
    CreateGridActions();
    auto* bar = new QToolBar("Results", ui->Default);
    resultsBar_ = bar;
    bar->setObjectName("TBXToolbar4");
    bar->setOrientation(Qt::Vertical);
    bar->addActions({actResultsToClipboard, actResultsToFile});
    bar->addSeparator();
    bar->addActions({actStretchGrid, actFilter, actSearch, actRefreshData, actRowsCount});
    ui->DBGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    ui->DBGrid->addActions({actGridCopy, actGridColumnCopy, actGridRowCopy});
    ui->DBGrid->addActions({Separator(ui->DBGrid), actRefreshData});
    PlaceResultsBars(bar);
}

void T_ChildSQL::CreateGridActions()
{
    actStretchGrid = NewAction("actStretchGrid", "Stretch", {}, -1, "Fit all columns in a grid");
    actFilter = NewAction("actFilter", "Filter bar", {}, -1, "Show/hide filter bar");
    actFilter->setCheckable(true);
    actSearch = NewAction("actSearch", "Search bar", {}, -1, "Show/hide incremental search bar");
    actSearch->setCheckable(true);
    actRefreshData = NewAction("actRefreshData", "&Refresh", {}, -1, "Refresh data");
    actRowsCount = NewAction("actRowsCount", "Real rows count", {}, -1, "Get real rows count");
    connect(actStretchGrid, &QAction::triggered, this,
            Guarded(this, &T_ChildSQL::actStretchGridExecute));
    connect(actFilter, &QAction::triggered, this, Guarded(this, &T_ChildSQL::actFilterExecute));
    connect(actSearch, &QAction::triggered, this, Guarded(this, &T_ChildSQL::actSearchExecute));
    connect(actRefreshData, &QAction::triggered, this,
            Guarded(this, &T_ChildSQL::actRefreshDataExecute));
    connect(actRowsCount, &QAction::triggered, this,
            Guarded(this, &T_ChildSQL::actRowsCountExecute));
}

void T_ChildSQL::PlaceResultsBars(QToolBar* bar)
{
    edtFilterBar = new QLineEdit(ui->Default);
    edtFilterBar->setObjectName("edtFilterBar");
    edtFilterBar->setPlaceholderText("Filter");
    edtFilterBar->hide();
    edtSearchBar = new QLineEdit(ui->Default);
    edtSearchBar->setObjectName("edtSearchBar");
    edtSearchBar->setPlaceholderText("Search");
    edtSearchBar->hide();
    gridBars_ = std::make_unique<TGridBars>(*ui->DBGrid, *GridView, *edtFilterBar, *edtSearchBar);
    // The grid with its bars stays at the left of the parameter panel, sharing its splitter.
    auto* splitter = qobject_cast<QSplitter*>(ParamsPanel->parentWidget());
    auto* gridArea = new QWidget(splitter);
    gridArea->setObjectName("GridArea");
    auto* column = new QVBoxLayout(gridArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(edtFilterBar);
    column->addWidget(edtSearchBar);
    column->addWidget(ui->DBGrid, 1);
    splitter->insertWidget(0, gridArea);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    auto* page = static_cast<QBoxLayout*>(ui->Default->layout());
    const int at = page->indexOf(splitter);
    page->removeWidget(splitter);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(bar);
    row->addWidget(splitter, 1);
    page->insertLayout(at, row, 1);
}

void T_ChildSQL::CreateFormatMenu(QToolBar* toolbar)
{
    actFormat =
        NewAction("actFormat", "&Format", Qt::ALT | Qt::Key_F, -1, "Simple format selected text");
    connect(actFormat, &QAction::triggered, this, Guarded(this, &T_ChildSQL::actFormatExecute));
    auto* menu = new QMenu("Format", this);
    menu->setObjectName("FormatMenu");
    auto* group = new QActionGroup(menu);
    const std::pair<const char*, FormatOutputMode> items[] = {{"&SQL", FormatOutputMode::SQL},
                                                              {"&C++", FormatOutputMode::Cpp},
                                                              {"&Java", FormatOutputMode::Java},
                                                              {"&PHP", FormatOutputMode::PHP},
                                                              {"&VB", FormatOutputMode::VB}};
    FormatModeItems.resize(qsizetype(std::size(items)));
    for (const auto& [caption, outputMode] : items) {
        const int mode = int(outputMode);
        QAction* item = menu->addAction(caption);
        item->setCheckable(true);
        if (outputMode == FormatOutputMode::SQL)
            item->setStatusTip("Simple format selected text");
        item->setChecked(mode == FormatMode);
        group->addAction(item);
        FormatModeItems[mode] = item;
        connect(item, &QAction::triggered, this, [this, mode] {
            FormatMode = std::uint8_t(mode);
            Guarded(this, &T_ChildSQL::actFormatExecute)();
        });
    }
    actHistory = NewAction("actHistory", "History", {}, 48, "Show SQL statements history");
    connect(actHistory, &QAction::triggered, this, Guarded(this, &T_ChildSQL::actHistoryExecute));
    toolbar->addAction(actHistory);
    actFormat->setMenu(menu);
    // The button's own mnemonic would make Alt+F ambiguous.
    actFormat->setIconText("Format");
    toolbar->addAction(actFormat);
}

// The parameter panel stands at the right of the results grid, hidden until a statement
// has parameters.
void T_ChildSQL::CreateParamsPanel()
{
    auto* splitter = new QSplitter(Qt::Horizontal, ui->Default);
    splitter->setObjectName("SplitterParams");
    splitter->setHandleWidth(3);
    // The layout hands the grid's old item back: it is no longer the layout's to delete.
    delete ui->defaultLayout->replaceWidget(ui->DBGrid, splitter);
    ParamsPanel = new T_ParamsPanel(splitter);
    ParamsPanel->setObjectName("pnlParameters");
    splitter->addWidget(ParamsPanel);
    ParamsPanel->hide();
}

void T_ChildSQL::BindParameters(const std::vector<AnsiString>& names, TParams& target)
{
    const bool hidden = ParamsPanel->isHidden();
    ParamsPanel->Bind(names, target);
    if (hidden && !ParamsPanel->isHidden()) {
        auto* splitter = qobject_cast<QSplitter*>(ParamsPanel->parentWidget());
        const int total = splitter->width();
        splitter->setSizes(
            {std::max(total - ParamsPanel->ShownWidth(), 1), ParamsPanel->ShownWidth()});
    }
}

void T_ChildSQL::AddToHistory(const AnsiString& text)
{
    const QDateTime now = QDateTime::currentDateTime();
    THistoryFile(THistoryFile::DefaultPath())
        .Add({DateTimeNumbers::NumberOf(now.date(), now.time()),
              THistoryFile::ConnectionCaption(Connection->User, Connection->Server,
                                              Connection->Database),
              TStatementText::Trim(text)},
             Settings(EditorSection)->ReadInteger("MaxHistoryLines", 100));
}

void T_ChildSQL::actHistoryExecute()
{
    T_dlgHistory dialog(this);
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenStatement.isEmpty())
        return;
    // The statement's lines take the line end of the tab's text, whatever the history held.
    if (Editor->hasSelectedText()) {
        Editor->replaceSelectedText(Editor->WithOwnLineEnds(dialog.ChosenStatement));
    } else {
        QStringList lines = Editor->text().split('\n');
        for (QString& line : lines)
            if (line.endsWith('\r'))
                line.chop(1);
        int line = 0;
        int index = 0;
        Editor->getCursorPosition(&line, &index);
        UpdateBlockBounds();
        const TStatementPlacement::TEdit edit =
            TStatementPlacement::Place(lines, line, BlockEnd - 1, dialog.ChosenStatement);
        Editor->setSelection(edit.FromLine, edit.FromIndex, edit.FromLine, edit.ToIndex);
        Editor->replaceSelectedText(Editor->WithOwnLineEnds(edit.Text));
        Editor->setCursorPosition(edit.CaretLine, 0);
    }
    Editor->setFocus();
}

QWidget* T_ChildSQL::FirstControl() const
{
    return Editor;
}

void T_ChildSQL::init()
{
    T_ChildSynEdit::init();
    if (Connection->GetServerType() != stype::None && Connection->Connection) {
        Query = NewQuery(Connection, false);
        // The grid shows the first rows at once and fetches more as it scrolls.
        Query->Dataset->FetchOnOpen = false;
        GridModel->SetDataSet(Query->Dataset);
    }
    tabs_->Open();
    UpdateActions();
}

void T_ChildSQL::CompletionListsRead()
{
    InsertListCopy = SynCompletionProposal1->InsertList;
    ItemListCopy = SynCompletionProposal1->ItemList;
    ShowSavedObjects();
}

int T_ChildSQL::CurrentTab() const
{
    return tabs_->Current();
}

void T_ChildSQL::SelectTab(int index)
{
    tabs_->Select(index);
}

void T_ChildSQL::ActivateTabEditor()
{
    const int index = CurrentTab();
    if (index < 0 || index >= TabCount())
        return;
    Editor = tabs_->Editor(index);
    SynCompletionProposal1->SetEditor(Editor);
    SynCompletionProposal2->SetEditor(Editor);
    UpdateEditorStatus();
    UpdateBlockBounds();
}

void T_ChildSQL::actFileNewExecute()
{
    tabs_->NewFile();
}

void T_ChildSQL::actFileOpenExecute()
{
    tabs_->OpenFile();
}

void T_ChildSQL::actFileCloseExecute()
{
    tabs_->CloseCurrent();
}

void T_ChildSQL::actFileRenameExecute()
{
    tabs_->RenameCurrent();
}

void T_ChildSQL::actFileSaveAsExecute()
{
    tabs_->SaveCurrentAs();
}

void T_ChildSQL::actFileSaveExecute()
{
    tabs_->SaveTab(CurrentTab(), true);
}

void T_ChildSQL::TabSetChange(int index)
{
    if (index >= 0)
        ui->Notebook->setCurrentIndex(index);
}

void T_ChildSQL::NotebookPageChanged()
{
    if (tabs_->Ready())
        ActivateTabEditor();
}

void T_ChildSQL::actShortcutNextPageExecute()
{
    SelectTab((CurrentTab() + 1) % TabCount());
}

void T_ChildSQL::actShortcutPrevPageExecute()
{
    SelectTab((CurrentTab() + TabCount() - 1) % TabCount());
}

void T_ChildSQL::actShowWhitespaceExecute()
{
    const bool shown = actShowWhitespace->isChecked();
    Settings(EditorSection)->WriteBool("ShowWhitespaces", shown);
    for (int index = 0; index < TabCount(); ++index)
        TabEditor(index)->setWhitespaceVisibility(shown ? QsciScintilla::WsVisible
                                                        : QsciScintilla::WsInvisible);
}

void T_ChildSQL::actMultiProcessExecute()
{
    Settings(EditorSection)->WriteBool("MultiProcess", actMultiProcess->isChecked());
}

void T_ChildSQL::LoadLayout()
{
    // The results keep their share of the splitter as the window grows or shrinks.
    bottomPane_->Restore(ReadLayoutValue("BottomPanel"), ReadBottomRoom());
}

void T_ChildSQL::resizeEvent(QResizeEvent* event)
{
    T_ChildSynEdit::resizeEvent(event);
    bottomPane_->Apply();
}

void T_ChildSQL::showEvent(QShowEvent* event)
{
    T_ChildSynEdit::showEvent(event);
    bottomPane_->Apply();
}

void T_ChildSQL::SaveLayout()
{
    WriteBottomShare(bottomPane_->Share());
}

void T_ChildSQL::LoadEditorSettings()
{
    actMultiProcess->setChecked(Settings(EditorSection)->ReadBool("MultiProcess", true));
    TZebraRows::Apply(ui->DBGrid);
    T_ChildSynEdit::LoadEditorSettings();
    // The tabs' editors were made before the window's editor took its settings and its
    // server's highlighter: they take them too, at the start as at every change.
    for (int index = 0; index < TabCount(); ++index)
        CopyEditorSettings(SynEdit, TabEditor(index));
}

bool T_ChildSQL::FormCloseQuery()
{
    return tabs_->KeepAllTabs();
}

void T_ChildSQL::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    if (Query)
        LeaveResult(Query->Dataset);
    T_ChildSynEdit::closeEvent(event);
}

bool T_ChildSQL::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        NoticeChangesOnDiskSoon();
    return T_ChildSynEdit::event(event);
}

// Asked once the activation is over, and not while a statement runs: its wait gives the window
// back too, and the run is writing the tab's file.
void T_ChildSQL::NoticeChangesOnDiskSoon()
{
    if (std::exchange(diskCheckDue_, true))
        return;
    QTimer::singleShot(0, this, Guarded([this] {
                           diskCheckDue_ = false;
                           if (!TStatementWait::Running())
                               tabs_->NoticeChangesOnDisk();
                       }));
}

void T_ChildSQL::FormDestroy()
{
    if (TabCount() > 0) {
        tabs_->KeepAll();
        SynCompletionProposal1->SetEditor(nullptr);
        SynCompletionProposal2->SetEditor(nullptr);
    }
    T_ChildSynEdit::FormDestroy();
}

void T_ChildSQL::UpdateActions()
{
    T_ChildSynEdit::UpdateActions();
    const bool connected = Connection->GetServerType() != stype::None;
    actExecute->setEnabled(connected);
    actShortcutExecute->setEnabled(connected);
    actFileClose->setEnabled(TabCount() > 1);
    actExecutionPlan->setEnabled(PlanKind() != TPlanKind::None);
    // While a run holds the results (its worker opens them) they are not this thread's to read:
    // the actions follow once the run has ended. Rows that cannot be fetched again without
    // changing data (RETURNING) are never fetched again.
    if (!Query || !Query->Dataset || !Query->Dataset->ControlsDisabled()) {
        const bool shown = connected && Query && Query->GetActive();
        actResultsToFile->setEnabled(shown);
        actResultsToClipboard->setEnabled(shown);
        actRefreshData->setEnabled(shown && resultRefetchable_);
    }
    actFilter->setChecked(!edtFilterBar->isHidden());
    actSearch->setChecked(!edtSearchBar->isHidden());
}

void T_ChildSQL::ResetGridFilters()
{
    gridBars_->Reset();
}

void T_ChildSQL::actStretchGridExecute()
{
    gridBars_->Stretch();
}

void T_ChildSQL::actFilterExecute()
{
    gridBars_->ShowFilterBar(actFilter->isChecked());
}

void T_ChildSQL::actSearchExecute()
{
    gridBars_->ShowSearchBar(actSearch->isChecked());
}

void T_ChildSQL::actRefreshDataExecute()
{
    if (Connection->GetServerType() == stype::None || !Query || !Query->GetActive() ||
        !resultRefetchable_)
        return;
    TDataSet* data = Query->Dataset;
    data->Close();
    TStatementWait::Hold(*Query, [data] { data->Open(); });
}

void T_ChildSQL::actRowsCountExecute()
{
    if (!Query)
        return;
    const TScopeExit settling([] { QApplication::processEvents(); });
    if (const std::optional<int> count = gridBars_->RealRowsCount(*Query))
        WriteStatusPanel(3, "Real. Rows: " + std::to_string(*count));
}

TGridClipboard T_ChildSQL::GridClipboard()
{
    return TGridClipboard(*ui->DBGrid, Query ? Query->Dataset : nullptr, Connection, *prompt_);
}

void T_ChildSQL::miResultsToClipboardClick()
{
    GridClipboard().CopyAllRows();
}

void T_ChildSQL::actGridCopyExecute()
{
    GridClipboard().CopyCell();
}

void T_ChildSQL::actGridColumnCopyExecute()
{
    GridClipboard().CopyColumn();
}

void T_ChildSQL::actGridRowCopyExecute()
{
    GridClipboard().CopySelectedRows();
}

void T_ChildSQL::actResultsToFileExecute()
{
    T_dlgSaveResults dialog(this, "", Query->Dataset, Connection, GridView);
    dialog.exec();
}

AnsiString T_ChildSQL::GetStatementText()
{
    if (Editor->hasSelectedText())
        return Editor->SelectedBytes();
    const TSynEdit* editor = Editor;
    return TStatementText::BlockText({BlockStart, BlockEnd}, [editor](int line) {
        return editor->text(line - 1).toStdString();
    });
}

TStatementScript T_ChildSQL::ReadStatementText()
{
    TStatementScript script(GetStatementText(), *Connection);
    strippedLines_ = script.StrippedLines();
    return script;
}

void T_ChildSQL::BuildAliases()
{
    TAliasBuilder(&Aliases, TStatementText::Trim(GetStatementText()), Connection->Syntax());
}

bool T_ChildSQL::SynCompletionProposal1Execute(const QString& previousToken,
                                               const QString& currentInput)
{
    const std::optional<TTableReference> written =
        TTableReference::Parse(previousToken.toStdString());
    const AnsiString word = written ? written->Name.Key() : "";
    BuildAliases();
    if (word == LastTable)
        return true;
    const auto alias = Aliases.find(word);
    if (alias != Aliases.end() && ShowColumnsOf(alias->second))
        return true;
    if (word.empty() || !currentInput.isEmpty()) {
        ShowSavedObjects();
        return true;
    }
    return false;
}

bool T_ChildSQL::ShowColumnsOf(const TTableReference& table)
{
    if (!Connection->SQL)
        return false;
    ISQL& sql = *Connection->SQL;
    const TTableLookup lookup(InsertListCopy,
                              [&sql](const AnsiString& name) { return sql.QuoteSimpleName(name); });
    const std::optional<TTableLookup::TFound> found = lookup.Find(table);
    if (!found)
        return false;
    // A catalog that is slow to answer, or a server gone silent, shows the running box with
    // its Cancel; a failing read leaves the lists as they were.
    TStrings insertList;
    TStrings itemList;
    try {
        // The user may type on meanwhile: the keys reach the editor after the read.
        TStatementWait::Run(
            [&] {
                const TOwnRead own;
                sql.FillOwnedColumnNames(&insertList, &itemList, found->Owner, found->Name);
            },
            [&] { sql.Query->BreakExec(); }, Editor);
    } catch (const EConnectionBusy&) {
        // The rows of a statement still come on the session: they are not read for a list.
        return false;
    } catch (const EDatabaseError& error) {
        // A table or schema the server does not know (MariaDB says so, in SQLSTATE class 42)
        // opens no list; any other failure is told as ever.
        if (error.SqlState.rfind("42", 0) != 0)
            throw;
    }
    // No such table in the schema the statement names: the lists stay as they were.
    if (insertList.Count() == 0)
        return false;
    TCompletionProposal& list = *SynCompletionProposal1;
    // A picked column goes in as the server must read it.
    for (int i = 0; i < insertList.Count(); ++i)
        insertList[i] = sql.QuoteSimpleName(insertList[i]);
    list.InsertList = insertList;
    list.ItemList = itemList;
    LastTable =
        table.Owner.Text.empty() ? table.Name.Key() : table.Owner.Key() + "." + table.Name.Key();
    list.SetColumnSample(0, "CONSTRUCTOR_ABCDEFGHIJ");
    list.SetWidth(280);
    return true;
}

void T_ChildSQL::ShowSavedObjects()
{
    TCompletionProposal& list = *SynCompletionProposal1;
    list.SetWidth(200);
    list.SetColumnSample(0, "Ca");
    list.ItemList = ItemListCopy;
    list.InsertList = InsertListCopy;
    LastTable = "?";
}

void T_ChildSQL::UpdateBlockBounds()
{
    int line = 0;
    int index = 0;
    Editor->getCursorPosition(&line, &index);
    const TSynEdit* editor = Editor;
    const TStatementText::TBlock block = TStatementText::BlockAround(
        line + 1, Editor->lines(), [editor](int number) { return editor->LineBytes(number - 1); });
    BlockStart = block.Start;
    BlockEnd = block.End;
    Editor->SetBlockBand(BlockStart, BlockEnd);
}

void T_ChildSQL::SynEditClick()
{
    UpdateBlockBounds();
    T_ChildSynEdit::SynEditClick();
}

void T_ChildSQL::SynEditCommandProcessed()
{
    UpdateBlockBounds();
    T_ChildSynEdit::SynEditCommandProcessed();
}

int T_ChildSQL::ErrorLine() const
{
    return Editor->ErrorLine();
}

bool T_ChildSQL::ErrorLinePainted() const
{
    return Editor->ErrorLinePainted();
}

void T_ChildSQL::ShowElapsedTime()
{
    WriteStatusPanel(3,
                     TStatementRules::ElapsedText(StartTime.msecsTo(QDateTime::currentDateTime())));
}

void T_ChildSQL::WriteStatusPanel(int panel, const AnsiString& text)
{
    if (panel == 0)
        standingOutcome_ = text;
    if (!StatusBar)
        return;
    StatusBar->BeginUpdate();
    StatusBar->SetPanelText(panel, text);
    StatusBar->EndUpdate();
}

void T_ChildSQL::actExecuteExecute()
{
    Editor->MarkErrorLineUnseen();
    // The tab's file is written while the statement runs: the rows need not wait for the disk.
    tabs_->BeginTabSave(CurrentTab());
    const TStatementScript script = ReadStatementText();
    std::optional<AnsiString> ran;
    try {
        const TScopeExit told([this] { emit StatementRan(); });
        const bool multiProcess = actMultiProcess->isChecked();
        if (!script.Empty() && Query)
            ran =
                RunText([&](TStatementRunner& runner) { return runner.Run(script, multiProcess); });
    } catch (...) {
        tabs_->FinishTabSave();
        throw;
    }
    // The rows show before the files of the run are done.
    ui->DBGrid->PaintNow();
    tabs_->FinishTabSave();
    // A statement the user declined to run is no part of what was run.
    if (ran && Settings(PreferencesSection)->ReadBool("SaveHistory", true))
        AddToHistory(*ran);
}

std::optional<AnsiString>
T_ChildSQL::RunText(const std::function<TStatementRunner::TOutcome(TStatementRunner& runner)>& run)
{
    ui->NotebookBottom->setCurrentIndex(0);
    StartTime = QDateTime::currentDateTime();
    // What was told of the last result is no part of this run's outcome.
    resultNote_.clear();
    WriteStatusPanel(0, {});

    // What the server said before this run is not this run's.
    if (TServerNotes* notes = ServerNotes())
        notes->Start();
    outcomeStatus_.clear();
    shownNotes_ = 0;
    // The rows of this run's statement take the place of those shown, fetched again or not as
    // its run plan says.
    resultRefetchable_ = false;
    running_ = true;
    const TScopeExit ran([this] { running_ = false; });
    TStatementRunner runner(
        *Connection, *Query, *prompt_,
        {[this](const std::vector<AnsiString>& names) { BindParameters(names, *Query->Params); },
         [this] { ResetGridFilters(); }, [this] { StartTime = QDateTime::currentDateTime(); },
         [this] { ShowElapsedTime(); },
         [this](int line, int column) {
             Editor->ShowErrorAt(line + strippedLines_, column, BlockStart);
         }});
    TStatementRunner::TOutcome outcome;
    try {
        outcome = run(runner);
    } catch (const EDatabaseError& error) {
        // What the server said before the failure goes with its message.
        const TServerNotes* said = ServerNotes();
        const std::vector<AnsiString> notes = said ? said->Said() : std::vector<AnsiString>{};
        if (notes.empty())
            throw;
        shownNotes_ = said->Count();
        AnsiString message = error.Message();
        for (const AnsiString& note : notes)
            message += "\n" + note;
        throw error.WithMessage(message);
    }
    if (outcome.Kind == TStatementRunner::TOutcome::Cancelled)
        return std::nullopt;
    resultRefetchable_ =
        outcome.Kind == TStatementRunner::TOutcome::ResultSet && outcome.Refetchable;
    if (outcome.Kind == TStatementRunner::TOutcome::ResultSet &&
        Settings(PreferencesSection)->ReadBool("AutoStretch", false))
        actStretchGridExecute();
    // What became of the result this run replaced is told beside the run's own outcome. A
    // result set's outcome is its rows, unless the statement changed data or the server said
    // something about it. What another window told meanwhile (its result stopped for this run)
    // stands in that window, not beside this run's rows.
    outcomeStatus_ = resultNote_.empty() || outcome.Status.empty()
                         ? resultNote_ + outcome.Status
                         : resultNote_ + " " + outcome.Status;
    WriteStatusPanel(0, outcomeStatus_);
    ShowServerNotes();
    return outcome.Ran;
}

TServerNotes* T_ChildSQL::ServerNotes() const
{
    TCustomConnection* session =
        Connection && Connection->Connection ? Connection->Connection->GetComponent() : nullptr;
    return session ? &session->Client().Notes() : nullptr;
}

void T_ChildSQL::ShowServerNotes()
{
    const TServerNotes* notes = ServerNotes();
    if (!notes || notes->Count() == shownNotes_)
        return;
    shownNotes_ = notes->Count();
    WriteStatusPanel(0, TStatementRules::WithServerNotes(outcomeStatus_, notes->Said()));
}

TPlanKind::TKind T_ChildSQL::PlanKind() const
{
    if (!Query)
        return TPlanKind::None;
    return TPlanKind::Of(Connection->GetServerType(), Connection->GetConnectionType());
}

void T_ChildSQL::actExecutionPlanExecute()
{
    tabs_->SaveTab(CurrentTab(), false);
    const TStatementScript script = ReadStatementText();
    if (script.Empty())
        return;
    switch (PlanKind()) {
    case TPlanKind::ResultsGrid:
        RunText([&](TStatementRunner& runner) {
            return runner.Run(script.Whole().Explained("explain ", false));
        });
        break;
    case TPlanKind::PlanLines:
        ShowPlanLines(script.Whole());
        break;
    case TPlanKind::Tree:
        ShowPlanTree(script.Text());
        break;
    case TPlanKind::None:
        break;
    }
}

void T_ChildSQL::ShowPlanLines(const TStatement& statement)
{
    const std::shared_ptr<IBaseQuery> plan = NewQuery(Connection, false);
    // The plan is of the statement with the values the user gave its parameters.
    BindParameters(statement.ParameterNames(), *plan->Params);
    TStatementWait::Hold(*plan,
                         [&] { TAnalyzedPlan::Open(*Connection->Connection, *plan, statement); });
    simpleExecutionPlanList->GetFromDataSet(plan->Dataset);
    simpleExecutionPlanList->setColumnWidth(0, simpleExecutionPlanList->viewport()->width());
    ui->NotebookBottom->setCurrentWidget(ui->ExecutionList);
}

void T_ChildSQL::actSelectBlockExecute()
{
    if (BlockEnd < BlockStart)
        return;
    const QString last = Editor->text(BlockEnd - 1);
    const int length = int(last.size()) - (last.endsWith("\r\n") ? 2 : last.endsWith('\n') ? 1 : 0);
    Editor->setSelection(BlockStart - 1, 0, BlockEnd - 1, length);
}

void T_ChildSQL::ShowPlanTree(const AnsiString& text)
{
    TPlanTreeRun run(*Connection, *prompt_);
    VST->Fill([&](TPlanTree& tree) {
        run.Show(text, tree, [this] { ui->NotebookBottom->setCurrentWidget(ui->ExecutionPlan); });
    });
}

void T_ChildSQL::actFormatExecute()
{
    if (!Editor->hasSelectedText()) {
        UpdateBlockBounds();
        actSelectBlockExecute();
    }
    const AnsiString text = Editor->selectedText().toStdString();
    if (text.empty())
        return;
    Editor->replaceSelectedText(QString::fromStdString(
        TFormatCommand::Apply(text, FormatOutputMode(FormatMode), Connection->Syntax(),
                              Editor->LineEnd().toStdString())));
    // The caret goes to the start of the formatted block's last line.
    UpdateBlockBounds();
    if (BlockEnd >= 1)
        Editor->setCursorPosition(BlockEnd - 1, 0);
}

T_ChildSQL* NewChildSQL(QWidget* owner, TStatusBar* const* statusBar)
{
    return T_ChildWin::Create<T_ChildSQL>(owner, statusBar);
}
