/*
 * Hosts the SQL editor in a child window. The constructor builds the editor, two completion lists,
 * the actions, the toolbars and the context menu; init() then fills the completion lists, applies
 * the saved editor settings and follows environment and reading changes. Editor signals for caret
 * moves, selection changes and processed commands keep the status bar, the bracket highlight and
 * the action states current. Find and replace run on the editor's text in UTF-16 offsets through
 * TTextSearch. The search dialog writes its options to the Environment\Search section and to
 * TPreferences, and Search reads them back from there, so they must be written before a search
 * runs.
 */
#include "childwin/T_ChildSynEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "childwin/SynEditInitialize.h"
#include "childwin/TCompletionProposal.h"
#include "childwin/TEditorText.h"
#include "childwin/TSharedEditActions.h"
#include "childwin/TStatusBar.h"
#include "childwin/TSynEdit.h"
#include "childwin/TTextSearch.h"
#include "childwin/T_ConfirmReplaceDialog.h"
#include "childwin/T_DateTimeDialog.h"
#include "childwin/T_TextReplaceDialog.h"
#include "core/TScopeExit.h"
#include "core/access/TManagedConnection.h"
#include "core/access/TReadingChanges.h"
#include "core/client/TOwnRead.h"
#include "core/settings/TConfig.h"
#include "core/settings/TEnvironmentChanges.h"
#include "core/settings/TPreferences.h"
#include "core/text/DateTimeNumbers.h"
#include "core/text/TextRoutines.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/Guarded.h"
#include "core/ui/ShortcutTips.h"
#include "core/ui/TPaneCycle.h"
#include "core/ui/TStatementWait.h"
#include "core/ui/T_dlgGlobals.h"
#include "dialects/EFillError.h"
#include "dialects/ISQL.h"

namespace
{

constexpr const char* EditorSection = "Environment\\Editor";
// The character after which the table list opens by itself.
constexpr const char* CompletionTrigger = ".";

// Opens the section anew on every call; nothing here keeps the returned pointer.
TConfig* EditorSettings()
{
    return TConfig::Instance()->OpenSection(EditorSection);
}

// The channel from ShowSearchDialog to Search and Find Next: the options stored here are what
// every later search uses.
TConfig* SearchSettings()
{
    return TConfig::Instance()->OpenSection("Environment\\Search");
}

// fromStdString reads the bytes as UTF-8.
QString Q(const AnsiString& text)
{
    return QString::fromStdString(text);
}

// QScintilla keeps its own flag of whether text is selected and misses a selection that typed
// text replaced, so the commands would still see the old selection; setting the selection to
// itself renews the flag.
void RenewSelectionFlag(QsciScintilla* editor)
{
    // SCI_GETSELECTIONEMPTY returns 0 when text is selected. The selection is set again only when
    // the two views disagree, and it keeps caret and anchor where they are.
    const bool selected = editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONEMPTY) == 0;
    if (selected != editor->hasSelectedText())
        editor->SendScintilla(QsciScintilla::SCI_SETSEL,
                              editor->SendScintilla(QsciScintilla::SCI_GETANCHOR),
                              editor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
}

} // namespace

// The client area holds Panel1, which stacks the toolbar row above the editor.
// CreateToolbarsAndMenu adds the row to Panel1Layout before the editor is added with stretch 1, so
// the editor takes the spare height.
T_ChildSynEdit::T_ChildSynEdit(QWidget* owner, TStatusBar* const* statusBar)
    : T_ChildWin(owner, statusBar)
{
    setWindowTitle("baseSynEdit");
    Panel1 = new QWidget(ClientArea());
    Panel1->setObjectName("Panel1");
    auto* clientLayout = new QVBoxLayout(ClientArea());
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(Panel1);
    Panel1Layout = new QVBoxLayout(Panel1);
    Panel1Layout->setContentsMargins(0, 0, 0, 0);
    Panel1Layout->setSpacing(0);

    SynEdit = new TSynEdit(Panel1);
    SynEdit->setObjectName("SynEdit");
    SynEdit->setAccessibleName("SQL text");
    SynEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    // Most methods work through Editor; init() sets it again.
    Editor = SynEdit;

    const T_dlgGlobals& globals = T_dlgGlobals::Instance();
    // LoadEditorSettings later changes the first list's trigger and interval; the second list
    // keeps the values given here.
    SynCompletionProposal1 = new TCompletionProposal(&globals.ImageListTables,
                                                     {200,
                                                      "()[] ",
                                                      CompletionTrigger,
                                                      QKeySequence(Qt::CTRL | Qt::Key_Space),
                                                      {"Ca", "CONSTRUCTOR_ABCDEFGH"}},
                                                     this);
    SynCompletionProposal2 =
        new TCompletionProposal(&globals.ImageListObjects,
                                {350,
                                 "()[]. ",
                                 ".",
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Space),
                                 {"Ca", "CONSTRUCTOR_CONSTRUCTOR_ABCDE", "PROCEDURE"}},
                                this);
    SynCompletionProposal1->SetTimerInterval(100);
    SynCompletionProposal2->SetTimerInterval(100);
    SynCompletionProposal1->SetEditor(SynEdit);
    SynCompletionProposal2->SetEditor(SynEdit);

    // CreateActions must come first, because the bars and the menu take the actions and
    // BindEditorEvents hands their shortcuts to the editor.
    CreateActions();
    CreateToolbarsAndMenu();
    Panel1Layout->addWidget(SynEdit, 1);
    BindEditorEvents(SynEdit);
}

T_ChildSynEdit::~T_ChildSynEdit() = default;

// The hint has the form "tooltip|status text"; with no "|", both get the whole hint, e.g. "Redo".
// WidgetWithChildrenShortcut limits each shortcut to this window and its children, so only the
// window holding the focus answers the key. Adding the action to the window makes its shortcut
// work here and puts it in actions() for ReleaseEditorShortcuts. A negative image leaves the
// action without an icon.
QAction* T_ChildSynEdit::NewAction(const QString& name, const QString& caption,
                                   const QKeySequence& shortcut, int image, const QString& hint)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (image >= 0)
        action->setIcon(T_dlgGlobals::Instance().PngImageList.Icon(image));
    const QStringList parts = hint.split('|');
    action->setToolTip(parts.first());
    action->setStatusTip(parts.last());
    ShortcutTips::Show(action);
    addAction(action);
    return action;
}

// Checkable actions have already flipped their state when triggered fires, so their handlers read
// the new isChecked().
void T_ChildSynEdit::CreateActions()
{
    actFind =
        NewAction("actFind", "&Find...", Qt::CTRL | Qt::Key_F, 59, "Find|Find the specified text");
    actFindNext =
        NewAction("actFindNext", "Find &Next", Qt::Key_F3, 61, "Find Next|Repeat the last find");
    actReplace = NewAction("actReplace", "&Replace", Qt::CTRL | Qt::Key_R, 60,
                           "Replace|Replace specific text with different text");
    actUndo =
        NewAction("actUndo", "&Undo", Qt::CTRL | Qt::Key_Z, 46, "Undo|Revert the last action");
    actRedo = NewAction("actRedo", "&Redo", Qt::CTRL | Qt::Key_Y, 47, "Redo");
    actSelectAll =
        NewAction("actSelectAll", "Select All", Qt::CTRL | Qt::Key_A, 27, "Select whole text");
    actEditCopy = NewAction("actEditCopy", "&Copy", Qt::CTRL | Qt::Key_C, 15,
                            "Copy|Copy the selection and put it on the Clipboard");
    actCaseUpper =
        NewAction("actCaseUpper", "&Upper Case", Qt::CTRL | Qt::Key_U, 57, "Selection upper case");
    actCaseLower =
        NewAction("actCaseLower", "&Lower Case", Qt::CTRL | Qt::Key_L, 56, "Selection lower case");
    actCaseInvert = NewAction("actCaseInvert", "Invert Case", Qt::CTRL | Qt::Key_I, 57,
                              "Invert selection case");
    actCaseCapitalize =
        NewAction("actCaseCapitalize", "Capitalize", {}, 58, "Capitalize selection");
    actSelectBlock =
        NewAction("actSelectBlock", "Select Block", Qt::CTRL | Qt::SHIFT | Qt::Key_A, -1, "");
    actSelectBlock->setEnabled(false);
    actCommentSelection = NewAction("actCommentSelection", "actCommentSelection",
                                    Qt::CTRL | Qt::SHIFT | Qt::Key_K, -1, "");
    actCommentSelectionDouble = NewAction("actCommentSelectionDouble", "actCommentSelectionDouble",
                                          Qt::CTRL | Qt::Key_K, -1, "");
    actHighlightBrackets = NewAction("actHighlightBrackets", "Highlight Brackets", {}, 29,
                                     "Toggle highlight matching brackets");
    actShowWhitespace =
        NewAction("actShowWhitespace", "Show Whitespace", {}, 28, "Toggle whitespace display");
    actHighlightBrackets->setCheckable(true);
    actShowWhitespace->setCheckable(true);
    miDateTime = NewAction("miDateTime", "&Date/Time...", {}, -1, "Convert a day number");

    connect(actUndo, &QAction::triggered, this, Guarded(this, &T_ChildSynEdit::actUndoExecute));
    connect(actRedo, &QAction::triggered, this, Guarded(this, &T_ChildSynEdit::actRedoExecute));
    connect(actSelectAll, &QAction::triggered, this,
            Guarded(this, &T_ChildSynEdit::actSelectAllExecute));
    connect(actEditCopy, &QAction::triggered, this,
            Guarded(this, &T_ChildSynEdit::actEditCopyExecute));
    connect(actCaseUpper, &QAction::triggered, this,
            Guarded(this, &T_ChildSynEdit::actCaseUpperExecute));
    connect(actCaseLower, &QAction::triggered, this,
            Guarded(this, &T_ChildSynEdit::actCaseLowerExecute));
    connect(actCaseInvert, &QAction::triggered, this,
            Guarded(this, &T_ChildSynEdit::actCaseInvertExecute));
    connect(actCaseCapitalize, &QAction::triggered, this,
            Guarded(this, &T_ChildSynEdit::actCaseCapitalizeExecute));
    connect(actCommentSelection, &QAction::triggered, this,
            Guarded(this, &T_ChildSynEdit::actCommentSelectionExecute));
    connect(actCommentSelectionDouble, &QAction::triggered, this,
            Guarded(this, &T_ChildSynEdit::actCommentSelectionDoubleExecute));
    connect(actHighlightBrackets, &QAction::triggered, this,
            Guarded(this, &T_ChildSynEdit::actHighlightBracketsExecute));
    connect(actShowWhitespace, &QAction::triggered, this,
            Guarded(this, &T_ChildSynEdit::actShowWhitespaceExecute));
    connect(miDateTime, &QAction::triggered, this, Guarded(this, &T_ChildSynEdit::miDateTimeClick));
    connect(actFind, &QAction::triggered, this, Guarded(this, &T_ChildSynEdit::actFindExecute));
    connect(actReplace, &QAction::triggered, this,
            Guarded(this, &T_ChildSynEdit::actReplaceExecute));
    connect(actFindNext, &QAction::triggered, this,
            Guarded(this, &T_ChildSynEdit::actFindNextExecute));
}

// One caseMenu serves both the toolbar's instant-popup button and the context menu, so both show
// the same four actions with the same enabled state.
void T_ChildSynEdit::CreateToolbarsAndMenu()
{
    auto* caseMenu = new QMenu("Change case", this);
    caseMenu->setToolTip("Change selected text case");
    caseMenu->addActions({actCaseCapitalize, actCaseInvert, actCaseLower, actCaseUpper});

    TBXToolbarSearch = new QToolBar("Search", Panel1);
    TBXToolbarSearch->setObjectName("TBXToolbarSearch");
    TBXToolbarSearch->addActions({actFind, actFindNext, actReplace});
    TBXToolbarEdit = new QToolBar("Edit", Panel1);
    TBXToolbarEdit->setObjectName("TBXToolbarEdit");
    TBXToolbarEdit->addActions({actUndo, actRedo});
    TBXToolbarEdit->addSeparator();
    TBXToolbarEdit->addActions(ClipboardActions());
    TBXToolbarEdit->addSeparator();
    auto* caseButton = new QToolButton(TBXToolbarEdit);
    caseButton->setMenu(caseMenu);
    caseButton->setPopupMode(QToolButton::InstantPopup);
    caseButton->setIcon(actCaseUpper->icon());
    caseButton->setToolTip(caseMenu->toolTip());
    TBXToolbarEdit->addWidget(caseButton);
    TBXToolbarView = new QToolBar("View", Panel1);
    TBXToolbarView->setObjectName("TBXToolbarView");
    TBXToolbarView->addActions({actHighlightBrackets, actShowWhitespace});

    auto* dock = new QWidget(Panel1);
    dock->setObjectName("TBXDockMain");
    // The row of bars is one pane for F6; Tab walks its buttons.
    dock->setProperty(TPaneCycle::PaneProperty, true);
    auto* dockLayout = new QHBoxLayout(dock);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    for (QToolBar* bar : {TBXToolbarSearch, TBXToolbarEdit, TBXToolbarView})
        dockLayout->addWidget(bar);
    dockLayout->addStretch(1);
    Panel1Layout->addWidget(dock);

    // The context menu repeats the toolbar actions and adds miDateTime, which appears only here.
    TBXPopupMenu = new QMenu(this);
    TBXPopupMenu->setObjectName("TBXPopupMenu");
    TBXPopupMenu->addActions({actUndo, actRedo});
    TBXPopupMenu->addSeparator();
    TBXPopupMenu->addActions(ClipboardActions());
    TBXPopupMenu->addSeparator();
    TBXPopupMenu->addMenu(caseMenu);
    TBXPopupMenu->addSeparator();
    TBXPopupMenu->addActions({actFind, actFindNext, actReplace});
    TBXPopupMenu->addSeparator();
    TBXPopupMenu->addActions({actHighlightBrackets, actShowWhitespace, miDateTime});
}

// Cut and Paste are the main window's own commands, which act on the focused control.
QList<QAction*> T_ChildSynEdit::ClipboardActions() const
{
    // A null entry from TSharedEditActions is left out, so the bar and the menu lack that command.
    QList<QAction*> actions;
    for (QAction* action :
         {TSharedEditActions::Cut(), actEditCopy, TSharedEditActions::Paste(), actSelectAll})
        if (action)
            actions << action;
    return actions;
}

void T_ChildSynEdit::BindEditorEvents(TSynEdit* editor)
{
    // The editor names the point in its viewport's coordinates: the menu opens at the pointer.
    connect(editor, &QWidget::customContextMenuRequested, this, [this, editor](const QPoint& at) {
        TBXPopupMenu->exec(editor->viewport()->mapToGlobal(at));
    });
    // Caret moves and processed commands refresh the status, the bracket highlight and the
    // actions; a bare selection change needs only the action states.
    connect(editor, &QsciScintilla::cursorPositionChanged, this, [this] { SynEditClick(); });
    connect(editor, &QsciScintilla::selectionChanged, this, [this] { UpdateActions(); });
    connect(editor, &TSynEdit::CommandProcessed, this, [this] { SynEditCommandProcessed(); });
    connect(editor, &TSynEdit::ProcessCommand, this,
            [this](int command) { SynEdit2ProcessCommand(command); });
    connect(editor, &TSynEdit::FilesDropped, this,
            [this](const QStringList& files) { Guarded([&] { SynEdit2DropFiles(files); })(); });
    ReleaseEditorShortcuts(editor);
}

// Collects the shortcut of every action added to this window, empty ones included, for
// TSynEdit::ReleaseShortcuts. Actions added after this call are not in the list.
void T_ChildSynEdit::ReleaseEditorShortcuts(TSynEdit* editor)
{
    QList<QKeySequence> shortcuts;
    for (const QAction* action : actions())
        shortcuts << action->shortcut();
    editor->ReleaseShortcuts(shortcuts);
}

// Runs after construction. The base init runs first, then the completion lists are read through
// ReadOpeningList. LoadEditorSettings follows SynEditInitialize, so its margin, whitespace and
// completion values are applied last here, before the action states are brought in line.
void T_ChildSynEdit::init()
{
    T_ChildWin::init();
    StartTime = {};
    Editor = SynEdit;
    ReadOpeningList([this] { FillCompletionLists(); });
    SynEditInitialize(SynEdit);
    LoadEditorSettings();
    UpdateActions();
    connect(TEnvironmentChanges::Instance(), &TEnvironmentChanges::Changed, this,
            [this] { EnvironmentChanged(); });
    connect(TReadingChanges::Instance(), &TReadingChanges::Changed, this,
            [this] { ReadingChanged(); });
}

// Nothing happens without an SqlLexer. Otherwise the lexer reads the connection's syntax, and the
// view is repainted only when ReadAs returns true.
void T_ChildSynEdit::ReadingChanged()
{
    auto* lexer = qobject_cast<SqlLexer*>(SynEdit->lexer());
    if (lexer && lexer->ReadAs(Connection->Syntax()))
        Editor->viewport()->update();
}

// Lexer settings are applied first, then the margin, bracket, whitespace and completion options
// are read again from the Editor section.
void T_ChildSynEdit::EnvironmentChanged()
{
    if (auto* lexer = qobject_cast<SqlLexer*>(SynEdit->lexer()))
        SynEditApplySettings(SynEdit, lexer);
    LoadEditorSettings();
}

void T_ChildSynEdit::FillCompletionLists()
{
    // Without Connection->SQL the lists are neither cleared nor reported as read, since the
    // TScopeExit is only constructed later; from it on, CompletionListsRead runs on every exit,
    // thrown or not.
    if (!Connection->SQL)
        return;
    TCompletionProposal& objects = *SynCompletionProposal1;
    TCompletionProposal& programs = *SynCompletionProposal2;
    const TScopeExit read([this] { CompletionListsRead(); });
    // Read later, the lists replace what they held meanwhile.
    for (TCompletionProposal* list : {&objects, &programs}) {
        list->InsertList.Clear();
        list->ItemList.Clear();
    }
    // The window opens with whatever the lists hold when the catalog cannot be read.
    try {
        ISQL& sql = *Connection->SQL;
        // The objects list is filled before the programs list, so an exception in the first leaves
        // the second empty.
        TStatementWait::Run([&] {
            const TOwnRead own;
            sql.FillCompletionObjects(&objects.InsertList, &objects.ItemList);
            sql.FillProgramNames(&programs.InsertList, &programs.ItemList);
        });
    } catch (const EFillError& e) {
        // A program list that failed part way keeps what it read and says why.
        ErrorBox::Show(e.Message());
    } catch (const std::exception&) {
    }
}

// Margin 1 is the 14-pixel gutter and margin 0 holds the line numbers, as wide as "00000" in the
// editor's font. With the gutter off, both margins get width 0 even if line numbers are on.
void T_ChildSynEdit::LoadEditorSettings()
{
    const bool gutter = EditorSettings()->ReadBool("ShowGutter", true);
    const bool lineNumbers = EditorSettings()->ReadBool("ShowLineNumbers", false);
    SynEdit->setMarginWidth(1, gutter ? 14 : 0);
    SynEdit->setMarginLineNumbers(0, gutter && lineNumbers);
    SynEdit->setMarginWidth(
        0, gutter && lineNumbers ? SynEdit->fontMetrics().horizontalAdvance("00000") : 0);
    actHighlightBrackets->setChecked(EditorSettings()->ReadBool("HighlightBrackets", false));
    // Kept for SynEditPaintTransient, which passes it on at each repaint.
    MatchBracketColor = unsigned(EditorSettings()->ReadInteger("MatchBracketColor", 0xF0CAA6));
    const bool whitespace = EditorSettings()->ReadBool("ShowWhitespaces", false);
    actShowWhitespace->setChecked(whitespace);
    SynEdit->setWhitespaceVisibility(whitespace ? QsciScintilla::WsVisible
                                                : QsciScintilla::WsInvisible);
    // Switched off and on again in the options, a "." opens the list again.
    SynCompletionProposal1->SetTriggerChars(
        EditorSettings()->ReadBool("CompletionProposal", true) ? CompletionTrigger : "");
    // Only the first list's delay comes from settings; the second keeps the 100 set in the
    // constructor.
    SynCompletionProposal1->SetTimerInterval(
        EditorSettings()->ReadInteger("CompletionTimeInterval", 100));
}

void T_ChildSynEdit::UpdateEditorStatus()
{
    int line = 0;
    int index = 0;
    Editor->getCursorPosition(&line, &index);
    if (!StatusBar || line < 0 || index < 0)
        return;
    StatusBar->BeginUpdate();
    StatusBar->SetPanelText(1, "X: " + std::to_string(index + 1));
    StatusBar->SetPanelText(2, "Y: " + std::to_string(line + 1));
    StatusBar->SetPanelText(4, Editor->overwriteMode() ? "Overwrite" : "Insert");
    StatusBar->EndUpdate();
}

char T_ChildSynEdit::MatchingBracket(char bracket)
{
    return TEditorText::MatchingBracket(bracket);
}

// Undo is not touched here; only the redo state and the case commands follow the editor.
void T_ChildSynEdit::UpdateActions()
{
    CaseUpdate();
    actRedo->setEnabled(Editor->isRedoAvailable());
}

// The four case commands are enabled exactly when text is selected, in both the toolbar button's
// menu and the context menu.
void T_ChildSynEdit::CaseUpdate()
{
    const bool selected = Editor->hasSelectedText();
    for (QAction* action : {actCaseUpper, actCaseLower, actCaseInvert, actCaseCapitalize})
        action->setEnabled(selected);
}

void T_ChildSynEdit::actUndoExecute()
{
    Editor->undo();
}

void T_ChildSynEdit::actRedoExecute()
{
    Editor->redo();
}

void T_ChildSynEdit::actSelectAllExecute()
{
    Editor->selectAll();
}

// Copy goes to the focused widget, which need not be the editor. A QScintilla editor copies
// directly; any other widget gets its copy method invoked by name, which does nothing where no
// such method exists. With no focus, nothing is copied.
void T_ChildSynEdit::actEditCopyExecute()
{
    QWidget* focused = QApplication::focusWidget();
    if (auto* editor = qobject_cast<QsciScintilla*>(focused))
        editor->copy();
    else if (focused)
        QMetaObject::invokeMethod(focused, "copy");
}

// The selection's line/index ends are read before the replacement and set again after it, so the
// converted text stays selected. convert receives and returns the whole selected text as one
// string.
void T_ChildSynEdit::ConvertSelection(AnsiString (*convert)(AnsiString))
{
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    Editor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    Editor->replaceSelectedText(
        QString::fromStdString(convert(Editor->selectedText().toStdString())));
    Editor->setSelection(lineFrom, indexFrom, lineTo, indexTo);
}

void T_ChildSynEdit::actCaseUpperExecute()
{
    ConvertSelection(TEditorText::UpperCase);
}

void T_ChildSynEdit::actCaseLowerExecute()
{
    ConvertSelection(TEditorText::LowerCase);
}

void T_ChildSynEdit::actCaseInvertExecute()
{
    ConvertSelection(TEditorText::InvertCase);
}

void T_ChildSynEdit::actCaseCapitalizeExecute()
{
    ConvertSelection(TEditorText::Capitalize);
}

// Without a selection nothing happens; TEditorText::BlockComment decides the commented form.
void T_ChildSynEdit::actCommentSelectionExecute()
{
    if (!Editor->hasSelectedText())
        return;
    Editor->replaceSelectedText(
        QString::fromStdString(TEditorText::BlockComment(Editor->selectedText().toStdString())));
}

void T_ChildSynEdit::actCommentSelectionDoubleExecute()
{
    // With a selection, each selected line is toggled; without one, only the caret's line is.
    if (Editor->hasSelectedText()) {
        Editor->replaceSelectedText(QString::fromStdString(
            TEditorText::ToggleLineComments(Editor->selectedText().toStdString())));
        return;
    }
    int line = 0;
    int index = 0;
    Editor->getCursorPosition(&line, &index);
    QString text = Editor->text(line);
    // Line ends are stripped so they stay outside both the toggled text and the replaced range:
    // for "select 1\r\n", only "select 1" goes to ToggleLineComment.
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    const QString toggled =
        QString::fromStdString(TEditorText::ToggleLineComment(text.toStdString()));
    // An unchanged line leaves both the text and the caret as they are.
    if (toggled == text)
        return;
    Editor->setSelection(line, 0, line, int(text.size()));
    Editor->replaceSelectedText(toggled);
}

// The setting is written before SynEditPaintTransient, which reads it back from the Editor section
// rather than from the action.
void T_ChildSynEdit::actHighlightBracketsExecute()
{
    EditorSettings()->WriteBool("HighlightBrackets", actHighlightBrackets->isChecked());
    SynEditPaintTransient();
}

// The new state is saved and shown at once; LoadEditorSettings reads the same key.
void T_ChildSynEdit::actShowWhitespaceExecute()
{
    const bool shown = actShowWhitespace->isChecked();
    EditorSettings()->WriteBool("ShowWhitespaces", shown);
    Editor->setWhitespaceVisibility(shown ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
}

void T_ChildSynEdit::SynEditClick()
{
    UpdateEditorStatus();
    SynEditPaintTransient();
    UpdateActions();
}

// RenewSelectionFlag must run first, because UpdateActions reads hasSelectedText, which would
// otherwise still report a selection that typed text replaced.
void T_ChildSynEdit::SynEditCommandProcessed()
{
    RenewSelectionFlag(Editor);
    UpdateEditorStatus();
    SynEditPaintTransient();
    UpdateActions();
}

// Acts only on the paste command and only on non-empty clipboard text. The clipboard's own text is
// replaced by the result of TEditorText::RewritePastedText, so it stays rewritten for later pastes
// too.
void T_ChildSynEdit::SynEdit2ProcessCommand(int command)
{
    if (command != TSynEdit::ecPaste)
        return;
    QClipboard* clipboard = QApplication::clipboard();
    const QString text = clipboard->text();
    if (text.isEmpty())
        return;
    clipboard->setText(QString::fromStdString(TEditorText::RewritePastedText(text.toStdString())));
}

// Files are read in the order given and joined without a separator. The result is converted to the
// editor's own line ends and inserted at the caret as one text, and activateWindow then brings
// this window forward.
void T_ChildSynEdit::SynEdit2DropFiles(const QStringList& files)
{
    AnsiString text;
    for (const QString& file : files)
        text += LoadFileText(file.toStdString());
    Editor->insert(Editor->WithOwnLineEnds(QString::fromStdString(text)));
    activateWindow();
}

// Reads the setting on every call, so a newly written value counts at once; MatchBracketColor
// comes from the last LoadEditorSettings.
void T_ChildSynEdit::SynEditPaintTransient()
{
    const bool on =
        TConfig::Instance()->OpenSection(EditorSection)->ReadBool("HighlightBrackets", false);
    Editor->HighlightBrackets(on, MatchBracketColor);
}

// The number comes from the selection when the editor has focus and text is selected, otherwise
// from the first 19 characters of the clipboard. Trimmed text that ParseLocaleNumber rejects, an
// empty one included, falls back to the number of the current date and time.
void T_ChildSynEdit::miDateTimeClick()
{
    QString text = Editor->hasFocus() && Editor->hasSelectedText()
                       ? Editor->selectedText()
                       : QApplication::clipboard()->text().left(19);
    const QDateTime now = QDateTime::currentDateTime();
    ShowDateTimeDialog(this, DateTimeNumbers::ParseLocaleNumber(text.trimmed())
                                 .value_or(DateTimeNumbers::NumberOf(now.date(), now.time())));
}

// destroyed_ is set before the base teardown, so closeEvent does not run FormDestroy a second
// time; BlankChildPanels runs after the base class's part.
void T_ChildSynEdit::FormDestroy()
{
    destroyed_ = true;
    T_ChildWin::FormDestroy();
    BlankChildPanels();
}

void T_ChildSynEdit::closeEvent(QCloseEvent* event)
{
    if (!destroyed_)
        FormDestroy();
    T_ChildWin::closeEvent(event);
}

void T_ChildSynEdit::actFindExecute()
{
    ShowSearchDialog(false);
}

void T_ChildSynEdit::actReplaceExecute()
{
    ShowSearchDialog(true);
}

void T_ChildSynEdit::ShowSearchDialog(bool replace)
{
    TPreferences* preferences = TPreferences::Instance();
    // The replace dialog is also a T_TextSearchDialog; replaceDialog is null for a plain search
    // and guards every replace-only step.
    std::unique_ptr<T_TextSearchDialog> dialog = replace
                                                     ? std::make_unique<T_TextReplaceDialog>(this)
                                                     : std::make_unique<T_TextSearchDialog>(this);
    auto* replaceDialog = dynamic_cast<T_TextReplaceDialog*>(dialog.get());
    int line = 0;
    int index = 0;
    Editor->getCursorPosition(&line, &index);
    // The prefill order is the selection, then the word at the caret, then the last search text.
    QString text =
        Editor->hasSelectedText() ? Editor->selectedText() : Editor->wordAtLineIndex(line, index);
    if (text.isEmpty())
        text = Q(preferences->SearchText);
    // InSelection starts on whenever text is selected, and the regular-expression box always
    // starts off; the other options come from the saved settings.
    dialog->SetOptions({.Backwards = SearchSettings()->ReadBool("Backwards", false),
                        .CaseSensitive = SearchSettings()->ReadBool("CaseSensitive", false),
                        .FromCursor = SearchSettings()->ReadBool("FromCaret", true),
                        .InSelection = Editor->hasSelectedText(),
                        .WholeWords = SearchSettings()->ReadBool("WholeWords", false),
                        .RegularExpression = false});
    dialog->SetSearch({text, preferences->SearchHistory});
    if (replaceDialog)
        replaceDialog->SetReplacement({Q(preferences->ReplaceText), preferences->ReplaceHistory});
    const int result = dialog->exec();
    // A cancelled dialog saves nothing and searches nothing.
    if (result == QDialog::Rejected)
        return;
    const T_TextSearchDialog::TOptions options = dialog->Options();
    // Options and texts are stored before the search, because Search reads them from
    // SearchSettings and TPreferences, not from the dialog.
    SearchSettings()->WriteBool("Backwards", options.Backwards);
    SearchSettings()->WriteBool("CaseSensitive", options.CaseSensitive);
    SearchSettings()->WriteBool("FromCaret", options.FromCursor);
    SearchSettings()->WriteBool("InSelectionOnly", options.InSelection);
    SearchSettings()->WriteBool("WholeWords", options.WholeWords);
    const T_TextSearchDialog::TTypedText search = dialog->Search();
    preferences->SearchText = search.Text.toStdString();
    preferences->SearchHistory = search.History;
    preferences->RegularExpression = options.RegularExpression;
    if (replaceDialog) {
        const T_TextSearchDialog::TTypedText replacement = replaceDialog->Replacement();
        preferences->ReplaceText = replacement.Text.toStdString();
        preferences->ReplaceHistory = replacement.History;
    }
    // Read back from the option just saved. SearchReplace turns it into entireScope, and it is set
    // true again after the search.
    SearchFromCaret = SearchSettings()->ReadBool("FromCaret", true);
    if (preferences->SearchText.empty())
        return;
    // Prompting is off only when the dialog closed with ResultAll; for a plain search the flag has
    // no effect.
    SearchReplace(replace, result != T_TextSearchDialog::ResultAll,
                  SearchSettings()->ReadBool("Backwards", false));
    SearchFromCaret = true;
}

void T_ChildSynEdit::actFindNextExecute()
{
    // With no search text yet, Find Next acts as Find.
    if (TPreferences::Instance()->SearchText.empty()) {
        ShowSearchDialog(false);
        return;
    }
    // Continue after the current match, on the caret's line.
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    Editor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    // lineTo is -1 without a selection. With one, the caret moves to the selection's end column on
    // its own line and the selection is dropped, so the forward search starts after the match just
    // found.
    if (lineTo >= 0) {
        int line = 0;
        int index = 0;
        Editor->getCursorPosition(&line, &index);
        Editor->setCursorPosition(line, indexTo);
    }
    // Find Next always searches forward from the caret over the whole text, and that choice is
    // also saved for later searches.
    SearchSettings()->WriteBool("InSelectionOnly", false);
    Search(false, false, false, false);
}

// The dialog's "from caret" option decides whether the search covers the whole scope.
bool T_ChildSynEdit::SearchReplace(bool replace, bool prompt, bool backwards)
{
    return Search(replace, prompt, backwards, !SearchFromCaret);
}

bool T_ChildSynEdit::Search(bool replace, bool prompt, bool backwards, bool entireScope)
{
    // Caret, anchor and top line are kept so Replace All can restore the view and a failed search
    // can collapse the selection.
    const long caret = Editor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const long anchor = Editor->SendScintilla(QsciScintilla::SCI_GETANCHOR);
    const long topLine = Editor->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE);
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0, caretLine = 0, caretIndex = 0;
    Editor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    Editor->getCursorPosition(&caretLine, &caretIndex);
    TTextSearch::TOptions options;
    options.MatchCase = SearchSettings()->ReadBool("CaseSensitive", false);
    const bool selectedOnly = SearchSettings()->ReadBool("InSelectionOnly", false);
    options.WholeWord = SearchSettings()->ReadBool("WholeWords", false);
    TPreferences* preferences = TPreferences::Instance();
    options.RegularExpression = preferences->RegularExpression;
    // An invalid regular expression throws here, before anything in the editor changes.
    const TTextSearch search(Q(preferences->SearchText), options);

    const QString text = Editor->text();
    // Scintilla's byte positions become UTF-16 offsets into text, the unit TTextSearch works in.
    const int selStart = Editor->CharOffsetOf(std::min(caret, anchor));
    const int selEnd = Editor->CharOffsetOf(std::max(caret, anchor));
    // An empty selection never limits the scope, even with InSelectionOnly on.
    const bool inSelection = selectedOnly && selStart < selEnd;
    const int scopeBegin = inSelection ? selStart : 0;
    const int scopeEnd = inSelection ? selEnd : int(text.size());
    // Worked case: 100 characters, selection [10,20) with the caret at 20, scope not limited,
    // entireScope false. A forward search starts at 20 and a backward one at 10, so an already
    // selected match is not found again; with entireScope the start is 0 or 100.
    const int from = entireScope || inSelection ? (backwards ? scopeEnd : scopeBegin)
                     : backwards                ? selStart
                                                : Editor->CharOffsetOf(caret);
    bool found = false;
    if (replace && !prompt) {
        // From the caret, Replace All goes to the end of the text (backwards: to its start).
        const bool fromCaret = !entireScope && !inSelection;
        // From the caret, a forward run covers [from, scopeEnd) and a backward run covers
        // [scopeBegin, from).
        const int allBegin = fromCaret && !backwards ? from : scopeBegin;
        const int allEnd = fromCaret && backwards ? from : scopeEnd;
        int count = 0;
        // ReplaceAll returns the whole text, and only the replaced range is put back. Its new
        // length is the old one plus the growth: with text 50 long, range [10,30) and a result 56
        // long, the piece is mid(10, 26).
        const QString replaced =
            search.ReplaceAll(text, allBegin, allEnd, Q(preferences->ReplaceText), count);
        found = count > 0;
        if (found) {
            // Selecting the old range and replacing it turns all the replacements into one edit.
            Editor->SelectChars(allBegin, allEnd, allEnd);
            Editor->replaceSelectedText(
                replaced.mid(allBegin, replaced.size() - text.size() + allEnd - allBegin));
        }
        // Where they were by line and column, as the user sees them.
        if (lineFrom >= 0)
            Editor->setSelection(lineFrom, indexFrom, lineTo, indexTo);
        else
            Editor->setCursorPosition(caretLine, caretIndex);
        Editor->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, topLine);
    } else if (replace) {
        found = ReplaceWithPrompts(search, from, scopeBegin, scopeEnd, backwards, prompt);
    } else if (const auto match = search.Find(text, from, scopeBegin, scopeEnd, backwards)) {
        found = true;
        // A backward find leaves the caret at the match start and a forward find at its end, which
        // is where the next search in the same direction begins.
        Editor->SelectChars(match->Start, match->Start + match->Length,
                            backwards ? match->Start : match->Start + match->Length);
        Editor->ensureCursorVisible();
    }
    if (!found) {
        QApplication::beep();
        // On failure the selection collapses to its start when searching backward and to its end
        // otherwise; this also runs after a Replace All that found nothing.
        const long collapsed = backwards ? std::min(caret, anchor) : std::max(caret, anchor);
        Editor->SendScintilla(QsciScintilla::SCI_SETSEL, collapsed, collapsed);
    }
    return found;
}

bool T_ChildSynEdit::ReplaceWithPrompts(const TTextSearch& search, int from, int scopeBegin,
                                        int scopeEnd, bool backwards, bool prompt)
{
    const QString searchText = Q(TPreferences::Instance()->SearchText);
    const QString replaceText = Q(TPreferences::Instance()->ReplaceText);
    bool found = false;
    // All replacements of the run form one undo step, closed after the loop.
    Editor->beginUndoAction();
    for (;;) {
        // The text is read again each round because every replacement changes it.
        const QString text = Editor->text();
        const auto match = search.Find(text, from, scopeBegin, scopeEnd, backwards);
        if (!match)
            break;
        found = true;
        const int end = match->Start + match->Length;
        Editor->SelectChars(match->Start, end, end);
        Editor->ensureCursorVisible();
        // Without prompting, every match counts as YesToAll.
        int answer = T_ConfirmReplaceDialog::YesToAll;
        if (prompt) {
            int line = 0;
            int index = 0;
            Editor->lineIndexFromPosition(int(Editor->PositionOf(match->Start)), &line, &index);
            answer = SynEdit2ReplaceText(searchText, replaceText, line + 1, index + 1);
        }
        // Cancel stops at once and keeps the earlier replacements; No keeps the match and moves
        // past its end.
        if (answer == T_ConfirmReplaceDialog::Cancel)
            break;
        int next = end;
        if (answer != T_ConfirmReplaceDialog::No) {
            const QString replacement = search.Replacement(*match, replaceText);
            Editor->replaceSelectedText(replacement);
            // After a replacement, the next search starts behind it and the scope end shifts by
            // the change in length. Example: "abc" at 10 replaced by "wxyz" gives next 14 and a
            // scopeEnd one larger, so the scope still ends at the same original text. YesToAll
            // stops further prompts.
            next = match->Start + int(replacement.size());
            scopeEnd += int(replacement.size()) - match->Length;
            prompt = prompt && answer != T_ConfirmReplaceDialog::YesToAll;
        }
        // An empty match moves on by one character, so the run always ends.
        if (backwards)
            from = match->Start - (match->Length == 0 ? 1 : 0);
        else
            from = next + (match->Length == 0 ? 1 : 0);
        // Backward runs go on before the match start, since the text there did not move; leaving
        // the scope ends the run.
        if (from < scopeBegin || from > scopeEnd)
            break;
    }
    Editor->endUndoAction();
    // found is true once any match was shown, even if every answer was No or the first one was
    // Cancel.
    return found;
}

int T_ChildSynEdit::SynEdit2ReplaceText(const QString& search, const QString& replace, int line,
                                        int column)
{
    // Identical search and replacement texts get the answer No without a dialog, so such a run
    // only walks the matches.
    if (search == replace)
        return T_ConfirmReplaceDialog::No;
    // line and column arrive 1-based, as shown to the user, and go back to 0-based here. The
    // match's screen point, its line height and the viewport's screen rectangle are handed to
    // Prepare.
    const long position = Editor->positionFromLineIndex(line - 1, column - 1);
    QWidget* view = Editor->viewport();
    const QPoint at = view->mapToGlobal(
        QPoint(int(Editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0L, position)),
               int(Editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0L, position))));
    const int height = int(Editor->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0L));
    const QRect area(view->mapToGlobal(QPoint(0, 0)), view->size());
    T_ConfirmReplaceDialog dialog(this);
    dialog.Prepare(area, at.x(), at.y(), at.y() + height, search);
    // The dialog's result code is the answer that ReplaceWithPrompts acts on.
    return dialog.exec();
}
