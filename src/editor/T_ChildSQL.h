#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/settings/TFile.h"
#include "core/text/TStrings.h"
#include "editor/TAliasBuilder.h"
#include "editor/TPlanKind.h"
#include "editor/TStatementText.h"
#include "editor/T_ChildSynEdit.h"

class IBaseQuery;
class IUserPrompt;
class QTabBar;
class TTabFile;
class QLineEdit;
class TDataGridProxy;
class TDataSetTableModel;
class TGridBars;
class T_ParamsPanel;
class TGridClipboard;
class TParams;
class TPlanTreeView;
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
    void EnvironmentChanged() override;
    void FormDestroy() override;

    // A chosen path that no tab holds yet; a path already open is refused with a message.
    bool CanOpenAsNewTab(const AnsiString& path);
    // True when a tab of any SQL editor window holds the path or the name it gives.
    bool IsFileOpen(const AnsiString& path) const;
    // Opens the file as a new tab; false when there is no such file. Raises Exception when
    // another running program holds it or it cannot be read.
    bool LoadFileTab(const TFile& file);
    TSynEdit* CreateTabEditor(const TFile& file, std::unique_ptr<TTabFile> disk);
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

    AnsiString GetStatementText();
    int StripLeadingComments(AnsiString& text) const;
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
    void BindParameters(const AnsiString& text, TParams& target);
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

    int TabCount() const { return int(tabs_.size()); }
    int CurrentTab() const;
    void SelectTab(int index);
    TSynEdit* TabEditor(int index) const { return tabs_.at(index).Editor; }
    // The error line of the last failed run, below 1 for none, as the current editor holds it.
    int ErrorLine() const;
    bool ErrorLinePainted() const;
    const TFile& TabFile(int index) const { return tabs_.at(index).File; }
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

  protected:
    void UpdateActions() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    struct TTab {
        TSynEdit* Editor;
        TFile File;
        std::unique_ptr<TTabFile> Disk;
    };

    void CreateActions();
    void CreateFormatMenu(QToolBar* toolbar);
    void CreateParamsPanel();
    void CreateResultsBar();
    void CreateGridActions();
    // The filter and search bars over the grid, the bar of results actions on its left.
    void PlaceResultsBars(QToolBar* bar);
    TGridClipboard GridClipboard();
    void OpenSavedTabs();
    // LoadFileTab with its error shown, not raised.
    bool TryLoadFileTab(const TFile& file);
    // What the window says of saved tabs another running program keeps.
    static AnsiString HeldElsewhereNotice(const std::vector<AnsiString>& names);
    void OpenCommandLineFile(bool& chosen);
    // The file at path taken for this program; raises Exception when another one holds it.
    static std::unique_ptr<TTabFile> TakenFile(const AnsiString& path);
    // Writes a tab's text to its file when it changed, or when there is no file yet. A file
    // that could not be read exactly is written only when byUser (the user's own save).
    void SaveTab(int index, bool byUser);
    bool TabNeedsSaving(int index, bool byUser) const;
    // Writes a tab's text whatever it is.
    void WriteTab(int index);
    // SaveTab's write for a run, on a thread of its own while the statement runs; FinishTabSave
    // waits for it and shows its error (the text then still marked changed).
    void BeginTabSave(int index);
    void FinishTabSave();
    // The tab's text, its file made UTF-8 first when its encoding cannot hold it and the user
    // agrees.
    QString TextToWrite(const TTab& tab);
    // Before a tab goes: its text is kept in its file; a changed file that could not be read
    // exactly is written only when the user agrees.
    void KeepTabText(int index);
    static const TFile* TabHolding(const AnsiString& path);
    // True when no tab but tabFile's holds path; otherwise the user is told and it is false.
    static bool IsFreeFor(const TFile* tabFile, const AnsiString& path);
    // files/temp.sql, or the first files/tempN.sql no window holds.
    AnsiString FreeTempPath() const;
    // The file list entry of a tab, found by its name: other SQL windows share the list.
    int FileEntryOf(const TFile& file) const;
    void RunStatement();
    // Runs text as Execute does: the results grid, parameters and error line alike; false when
    // the user declined to run it.
    bool RunText(const AnsiString& text);
    // The plan's lines in the one-column list of its own page.
    void ShowPlanLines(const AnsiString& text);
    // The plan's steps in the tree of its own page.
    void ShowPlanTree(const AnsiString& text);
    // How the window shows the plan on its connection; None without a query to run it.
    TPlanKind::TKind PlanKind() const;
    void WriteStatusPanel(int panel, const AnsiString& text);
    void ApplySavedBottomHeight();
    // Loads the table's columns into the table list; false when the table is not among the
    // saved object names (nor in the schema the statement names) or has no columns to show.
    bool ShowColumnsOf(const TTableReference& table);
    void ShowSavedObjects();

    std::shared_ptr<IUserPrompt> prompt_;
    std::unique_ptr<TGridBars> gridBars_;
    std::vector<TTab> tabs_;
    // The tab file a run is writing, until FinishTabSave.
    TTabFile* savingTab_ = nullptr;
    bool TabsReady = true;
    // Line breaks stripped before the statement sent, so server line numbers match the editor.
    int strippedLines_ = 0;
    // The results' saved height, applied once the window is laid out.
    std::optional<int> savedBottom_;
};

// The main window's factory of SQL editor windows: built, then initialised.
T_ChildSQL* NewChildSQL(QWidget* owner, TStatusBar* const* statusBar);
