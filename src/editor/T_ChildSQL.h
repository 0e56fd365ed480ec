#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "childwin/TStatementScript.h"
#include "childwin/TStatementText.h"
#include "childwin/T_ChildSynEdit.h"
#include "core/settings/TFile.h"
#include "core/text/TStrings.h"
#include "editor/TAliasBuilder.h"
#include "editor/TEditorTabs.h"
#include "editor/TPlanKind.h"
#include "editor/TStatementRunner.h"

class IBaseQuery;
class IUserPrompt;
class QTabBar;
class QLineEdit;
class TDataGridProxy;
class TDataSetTableModel;
class TGridBars;
class T_ParamsPanel;
class TGridClipboard;
class TLastPaneShare;
class TParams;
class TPlanTreeView;
class TServerNotes;
class TStatementRunner;
class TVirtualGrid;

namespace Ui
{
class T_ChildSQL;
}

// The SQL editor window: tabs of SQL files, each with its own editor, and the results grid
// under them. Execute runs the selection or the block around the caret through
// TStatementRunner; the grid reads the window's query without copying its rows.
class T_ChildSQL : public T_ChildSynEdit
{
    Q_OBJECT

  public:
    // prompt answers the window's questions; null gives the dialogs.
    T_ChildSQL(QWidget* owner, TStatusBar* const* statusBar,
               std::shared_ptr<IUserPrompt> prompt = nullptr);
    ~T_ChildSQL() override;

    void init();

    void LoadLayout() override;
    void SaveLayout() override;
    void LoadEditorSettings() override;
    void FormDestroy() override;
    // Every tab's text is kept first (or saved elsewhere, or dropped, as the user chooses).
    bool FormCloseQuery() override;
    AnsiString StandingOutcome() const override { return standingOutcome_; }

    void ActivateTabEditor();

    void actFileNewExecute();
    void actFileOpenExecute();
    void actFileCloseExecute();
    void actFileRenameExecute();
    void actFileSaveAsExecute();
    void actFileSaveExecute();
    void TabSetChange(int index);
    void NotebookPageChanged();
    void actShortcutNextPageExecute();
    void actShortcutPrevPageExecute();
    void actShowWhitespaceExecute() override;
    void actMultiProcessExecute();
    void actExecuteExecute();
    // Lays out the selection, or the block around the caret, or turns it into literals of
    // the chosen language (FormatMode).
    void actFormatExecute();
    // Selects the whole block around the caret.
    void actSelectBlockExecute();
    void actExecutionPlanExecute();
    void actResultsToFileExecute();
    void miResultsToClipboardClick();
    void actGridCopyExecute();
    void actGridColumnCopyExecute();
    void actGridRowCopyExecute();

    // The selection, or the block around the caret, as the editor holds it.
    AnsiString GetStatementText();
    // That text read once, as the window's session reads it.
    TStatementScript ReadStatementText();
    void UpdateBlockBounds();
    void ShowElapsedTime();
    // Aliases of the statement at the caret (GetStatementText).
    void BuildAliases();
    // The table list is about to open: the columns of the table the name before the caret's
    // "." stands for, else the saved object lists; false keeps the list closed.
    bool SynCompletionProposal1Execute(const QString& previousToken, const QString& currentInput);

    void SynEditClick() override;
    void SynEditCommandProcessed() override;

    // Seams of the features that come later: parameters, history, grid filters, stretching.
    // target := the values the parameter panel gives the named parameters.
    void BindParameters(const std::vector<AnsiString>& names, TParams& target);
    // The statement goes first into the history file, with this window's connection.
    void AddToHistory(const AnsiString& text);
    // Shows the history; a statement taken from it replaces the selection, or else goes in as a
    // block of its own after the caret's.
    void actHistoryExecute();
    // Every new result starts unfiltered and unsorted.
    void ResetGridFilters();
    void actStretchGridExecute();
    void actFilterExecute();
    void actSearchExecute();
    void actRefreshDataExecute();
    // Reads the rest of the result and shows how many rows it has.
    void actRowsCountExecute();

    // The tabs and their files.
    const TEditorTabs& Tabs() const { return *tabs_; }
    int TabCount() const { return tabs_->Count(); }
    int CurrentTab() const;
    void SelectTab(int index);
    TSynEdit* TabEditor(int index) const { return tabs_->Editor(index); }
    // The error line of the last failed run, below 1 for none, as the current editor holds it.
    int ErrorLine() const;
    bool ErrorLinePainted() const;
    const TFile& TabFile(int index) const { return tabs_->File(index); }
    QTabBar* TabSet = nullptr;
    TDataSetTableModel* GridModel = nullptr;
    // The grid's filtered and sorted view of GridModel.
    TDataGridProxy* GridView = nullptr;
    QLineEdit* edtFilterBar = nullptr;
    QLineEdit* edtSearchBar = nullptr;
    TVirtualGrid* simpleExecutionPlanList = nullptr;
    // The plan of Oracle, SQL Server and DB2, columns by the connection's server.
    TPlanTreeView* VST = nullptr;

    std::shared_ptr<IBaseQuery> Query;
    T_ParamsPanel* ParamsPanel = nullptr;
    int BlockStart = 1;
    int BlockEnd = 0;
    TStrings InsertListCopy;
    TStrings ItemListCopy;
    TMapAlias Aliases;
    // The table whose columns the table list holds; "?" when it holds the saved objects.
    AnsiString LastTable = "?";
    std::uint8_t FormatMode = 0;

    QAction* actExecute = nullptr;
    QAction* actShortcutExecute = nullptr;
    QAction* actExecutionPlan = nullptr;
    QAction* actFormat = nullptr;
    QAction* actHistory = nullptr;
    // The Format submenu's items, one per FormatOutputMode in its order.
    QList<QAction*> FormatModeItems;
    QAction* actMultiProcess = nullptr;
    QAction* actFileNew = nullptr;
    QAction* actFileOpen = nullptr;
    QAction* actFileClose = nullptr;
    QAction* actFileRename = nullptr;
    QAction* actFileSaveAs = nullptr;
    QAction* actFileSave = nullptr;
    QAction* actShortcutNextPage = nullptr;
    QAction* actShortcutPrevPage = nullptr;
    QAction* actResultsToFile = nullptr;
    QAction* actResultsToClipboard = nullptr;
    QAction* actGridCopy = nullptr;
    QAction* actGridColumnCopy = nullptr;
    QAction* actGridRowCopy = nullptr;
    QAction* actStretchGrid = nullptr;
    QAction* actFilter = nullptr;
    QAction* actSearch = nullptr;
    QAction* actRefreshData = nullptr;
    QAction* actRowsCount = nullptr;

    std::unique_ptr<Ui::T_ChildSQL> ui;

  signals:
    // A statement the user ran has ended: it may have started or ended a transaction of the
    // window's connection.
    void StatementRan();

  protected:
    // A window whose tab cannot be kept stays open when the user cancels.
    void closeEvent(QCloseEvent* event) override;
    // The window became the user's again: a file changed on disk is noticed.
    bool event(QEvent* event) override;
    void UpdateActions() override;
    void CompletionListsRead() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The statement's text, which the window is opened to write.
    QWidget* FirstControl() const override;

  private:
    void CreateActions();
    void CreateFormatMenu(QToolBar* toolbar);
    void CreateParamsPanel();
    void CreateResultsBar();
    void CreateGridActions();
    void KeyboardOrder();
    // Gives the window's commands their pictures, which keep its bars narrow enough to show
    // every button.
    void SetImages();
    // The filter and search bars over the grid, the bar of results actions on its left.
    void PlaceResultsBars(QToolBar* bar);
    TGridClipboard GridClipboard();
    // Runs what run has the window's runner run, as Execute does: the results grid, parameters
    // and error line alike; the text that ran (of a script, without a rest that is no
    // statement), none when the user declined.
    std::optional<AnsiString>
    RunText(const std::function<TStatementRunner::TOutcome(TStatementRunner& runner)>& run);
    // The plan's lines in the one-column list of its own page.
    void ShowPlanLines(const TStatement& statement);
    // The plan's steps in the tree of its own page.
    void ShowPlanTree(const AnsiString& text);
    // How the window shows the plan on its connection; None without a query to run it.
    TPlanKind::TKind PlanKind() const;
    void WriteStatusPanel(int panel, const AnsiString& text);
    // What the server says on the window's session besides rows (notices, warnings, results not
    // shown); none without a session.
    TServerNotes* ServerNotes() const;
    // Shows after the last run's outcome what the server said about its statement, when it said
    // more since last shown (rows read later may bring more).
    void ShowServerNotes();
    // Loads the table's columns into the table list; false when the table is not among the
    // saved object names (nor in the schema the statement names) or has no columns to show.
    bool ShowColumnsOf(const TTableReference& table);
    void ShowSavedObjects();
    void NoticeChangesOnDiskSoon();

    std::shared_ptr<IUserPrompt> prompt_;
    std::unique_ptr<TGridBars> gridBars_;
    std::unique_ptr<TEditorTabs> tabs_;
    // Line breaks stripped before the statement sent, so server line numbers match the editor.
    int strippedLines_ = 0;
    // The result shown can be fetched again without changing anything: Refresh is offered.
    bool resultRefetchable_ = false;
    // The results' share of the splitter's room.
    TLastPaneShare* bottomPane_ = nullptr;
    QToolBar* resultsBar_ = nullptr;
    // A look at the tabs' files is on its way.
    bool diskCheckDue_ = false;
    // What the last result's data set told of its end, for the status of the run under way.
    AnsiString resultNote_;
    // A run is under way: what the server says meanwhile is told with its outcome.
    bool running_ = false;
    // The last run's outcome in status panel 0, and how many things the server had said about it
    // when they were shown after it.
    AnsiString outcomeStatus_;
    std::size_t shownNotes_ = 0;
    // What the window last wrote to status panel 0: it stands until the next run.
    AnsiString standingOutcome_;
};

// The main window's factory of SQL editor windows: built, then initialised.
T_ChildSQL* NewChildSQL(QWidget* owner, TStatusBar* const* statusBar);
