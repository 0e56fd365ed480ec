#pragma once

#include <QDateTime>

#include "childwin/T_ChildWin.h"

class QMenu;
class QToolBar;
class QVBoxLayout;
class TCompletionProposal;
class TSynEdit;

// A child window built around one SQL editor: the highlighter, the two completion lists of
// the connection's dialect, the editor settings, the edit, case, comment and bracket
// commands, the caret status and the handling of pasted text and dropped files. Every
// command acts on Editor, which a descendant may point at another editor of its own.
class T_ChildSynEdit : public T_ChildWin
{
    Q_OBJECT

  public:
    T_ChildSynEdit(QWidget* owner, TStatusBar* const* statusBar);
    ~T_ChildSynEdit() override;

    // The second construction step: completion lists, editor set-up, editor settings.
    void init();

    virtual void LoadEditorSettings();
    // The environment options changed: the editor takes the stored look and settings again.
    void EnvironmentChanged();
    // A session may read text otherwise now: the editor colours literals as the window's
    // session reads them.
    void ReadingChanged();
    void UpdateEditorStatus();
    static char MatchingBracket(char bracket);

    // Handlers, named as the window's actions and editor events.
    void actUndoExecute();
    void actRedoExecute();
    void actSelectAllExecute();
    virtual void actEditCopyExecute();
    void actCaseUpperExecute();
    void actCaseLowerExecute();
    void actCaseInvertExecute();
    void actCaseCapitalizeExecute();
    void actCommentSelectionExecute();
    void actCommentSelectionDoubleExecute();
    void actHighlightBracketsExecute();
    virtual void actShowWhitespaceExecute();
    virtual void SynEditClick();
    virtual void SynEditCommandProcessed();
    virtual void SynEdit2ProcessCommand(int command);
    void SynEdit2DropFiles(const QStringList& files);
    void SynEditPaintTransient();
    void miDateTimeClick();
    virtual void FormDestroy();

    void actFindExecute();
    void actReplaceExecute();
    void actFindNextExecute();
    // Shows the search or replace dialog, stores its choices and runs the first search.
    void ShowSearchDialog(bool replace);
    // Searches (and replaces) on Editor with the stored options; true when found.
    bool SearchReplace(bool replace, bool prompt, bool backwards);
    // Asked before each replacement with a prompt: one of T_ConfirmReplaceDialog's answers.
    int SynEdit2ReplaceText(const QString& search, const QString& replace, int line, int column);

    bool SearchFromCaret = false;
    unsigned MatchBracketColor = 0xF0CAA6;
    TSynEdit* Editor = nullptr;
    QDateTime StartTime;

    TSynEdit* SynEdit = nullptr;
    TCompletionProposal* SynCompletionProposal1 = nullptr;
    TCompletionProposal* SynCompletionProposal2 = nullptr;

    QAction* actFind = nullptr;
    QAction* actFindNext = nullptr;
    QAction* actReplace = nullptr;
    QAction* actUndo = nullptr;
    QAction* actRedo = nullptr;
    QAction* actSelectAll = nullptr;
    QAction* actEditCopy = nullptr;
    QAction* actCaseUpper = nullptr;
    QAction* actCaseLower = nullptr;
    QAction* actCaseInvert = nullptr;
    QAction* actCaseCapitalize = nullptr;
    QAction* actSelectBlock = nullptr;
    QAction* actCommentSelection = nullptr;
    QAction* actCommentSelectionDouble = nullptr;
    QAction* actHighlightBrackets = nullptr;
    QAction* actShowWhitespace = nullptr;
    QAction* miDateTime = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Hooks an editor's events to this window's handlers (the template and tab editors).
    void BindEditorEvents(TSynEdit* editor);
    // Frees the editors' keys for every action of the window.
    void ReleaseEditorShortcuts(TSynEdit* editor);
    // The actions' enabled states; run after every state change.
    virtual void UpdateActions();
    // The completion lists were read anew: as the window opened, or once its session was free.
    virtual void CompletionListsRead() {}
    QAction* NewAction(const QString& name, const QString& caption, const QKeySequence& shortcut,
                       int image, const QString& hint);

    QWidget* Panel1 = nullptr;
    QVBoxLayout* Panel1Layout = nullptr;
    QToolBar* TBXToolbarSearch = nullptr;
    QToolBar* TBXToolbarEdit = nullptr;
    QToolBar* TBXToolbarView = nullptr;
    QMenu* TBXPopupMenu = nullptr;

  private:
    void CreateActions();
    void CreateToolbarsAndMenu();
    QList<QAction*> ClipboardActions() const;
    void FillCompletionLists();
    // Replaces the selection with convert(selection) and selects the same range again.
    void ConvertSelection(AnsiString (*convert)(AnsiString));
    void CaseUpdate();
    bool Search(bool replace, bool prompt, bool backwards, bool entireScope);
    // Replaces the matches of search in the editor's [scopeBegin, scopeEnd) one by one,
    // asking first while prompt holds; false when none was found.
    bool ReplaceWithPrompts(const class TTextSearch& search, int from, int scopeBegin, int scopeEnd,
                            bool backwards, bool prompt);
    bool destroyed_ = false;
};
