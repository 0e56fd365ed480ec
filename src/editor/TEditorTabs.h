#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "core/AnsiString.h"
#include "core/settings/TFile.h"

class IUserPrompt;
class QStackedWidget;
class QTabBar;
class QWidget;
class TSynEdit;
class TTabFile;

// The tabs of a SQL editor window and the files behind them: one editor a tab, shown in the
// window's notebook and named on its tab bar, its file held from other running programs, kept
// in the shared open-file list under the window's name, and written only when its text
// changed. A file belongs to the one tab of any SQL editor window that holds it.
class TEditorTabs
{
  public:
    // What the tabs ask of their window.
    struct THooks {
        // A new editor on the notebook, set up like the window's own.
        std::function<TSynEdit*()> NewEditor;
        // The editor of a new tab, in place, sends its events to the window.
        std::function<void(TSynEdit*)> BindEditor;
        // The current tab's editor becomes the one the window's commands act on.
        std::function<void()> ActivateEditor;
        // Nothing may act on an editor any more: it is about to go.
        std::function<void()> ReleaseEditors;
    };

    // window names the tabs' entries in the open-file list; prompt asks the user.
    TEditorTabs(QWidget* window, QTabBar* tabSet, QStackedWidget* notebook, IUserPrompt& prompt,
                THooks hooks);
    ~TEditorTabs();

    // The window's first tabs: the saved ones of this window, the files named on the command
    // line, or else a free temporary file; the tab saved as current is selected unless the
    // command line chose one (the last of its files opened).
    void Open();
    // Before the window closes (or the program quits): every tab's text is kept in its file, or
    // saved elsewhere or dropped as the user chooses where that file cannot be written or
    // another program changed it; false when the user cancels, the window then staying.
    bool KeepAllTabs();
    // As the window goes: every tab's entry names the window, for the next start.
    void KeepAll();
    // The window is the user's again: a tab's file that another program changed since it was
    // read is put to the user (reload, overwrite, save elsewhere), once for each change.
    void NoticeChangesOnDisk();

    int Count() const { return int(tabs_.size()); }
    int Current() const;
    void Select(int index);
    TSynEdit* Editor(int index) const { return tabs_.at(index).Editor; }
    const TFile& File(int index) const { return tabs_.at(index).File; }
    // False while a tab is added or closed: its page changes are not the user's.
    bool Ready() const { return ready_; }

    // A chosen path that no tab holds yet; a path already open is refused with a message.
    bool CanOpenAsNewTab(const AnsiString& path);
    // True when a tab of any SQL editor window holds the path or the name it gives.
    bool IsFileOpen(const AnsiString& path) const;
    // Opens the file as a new tab, read a part at a time with the window kept alive; false
    // when there is no such file or the user cancelled the reading. Raises Exception when
    // another running program holds it or it cannot be read.
    bool LoadFileTab(const TFile& file);
    TSynEdit* CreateTabEditor(const TFile& file, std::unique_ptr<TTabFile> disk);

    void NewFile();
    void OpenFile();
    // The current tab goes, its text kept in its file (KeepTab); the last tab stays.
    void CloseCurrent();
    void RenameCurrent();
    void SaveCurrentAs();
    // Moves a tab to a file the user chooses and writes it there; false when the user cancels.
    bool SaveTabAs(int index);
    // Writes a tab's text to its file when it changed, or when there is no file yet. A file
    // that could not be read exactly is written only when byUser (the user's own save); one
    // that another program changed since it was read, only as the user chooses.
    void SaveTab(int index, bool byUser);
    // SaveTab's write for a run, on a thread of its own while the statement runs; FinishTabSave
    // waits for it and shows its error (the text then still marked changed).
    void BeginTabSave(int index);
    void FinishTabSave();

  private:
    struct TTab {
        TSynEdit* Editor;
        TFile File;
        std::unique_ptr<TTabFile> Disk;
        // The user chose to close without this text: it is not written unless changed again.
        bool Dropped = false;
    };
    // The buttons of the question about a file another program changed, in their order.
    enum class TChangedFileAnswer { Reload, Overwrite, SaveElsewhere, Keep };
    // The buttons of the question about a text that cannot be written, in their order.
    enum class TUnsavedTextAnswer { SaveElsewhere, Discard, Keep };
    // Where a write of a tab stands once a change by another program is settled.
    enum class TWriteStep { Write, Settled, Cancelled };

    // Opens the window's saved tabs; the paths of those it could not read (a reading cancelled
    // or failed) go to unread.
    void OpenSavedTabs(std::vector<AnsiString>& unread);
    // LoadFileTab with its error shown, not raised.
    bool TryLoadFileTab(const TFile& file);
    // What the window says of saved tabs another running program keeps.
    static AnsiString HeldElsewhereNotice(const std::vector<AnsiString>& names);
    // Each file named on the command line, in its order, unless it is one of the saved tabs
    // just tried; one that is not there is told. chosen: one of them is the current tab.
    void OpenCommandLineFiles(const std::vector<AnsiString>& unread, bool& chosen);
    bool OpenCommandLineFile(const TFile& file, const std::vector<AnsiString>& unread);
    // The file at path taken for this program; raises Exception when another one holds it.
    static std::unique_ptr<TTabFile> TakenFile(const AnsiString& path);
    // Whether the tab's text is to be written: changed from its file's, or without a file yet.
    bool TabNeedsSaving(int index, bool byUser);
    // Writes a tab's text whatever it is, a part at a time with the window kept alive; false
    // when the user cancelled, the file left as it was.
    bool WriteTab(int index);
    // The tab's file made UTF-8 when its encoding cannot hold the text and the user agrees.
    void MakeEncodingHold(const TTab& tab);
    // A new tab of the editor, which holds the file's text.
    void AddTab(TSynEdit* editor, const TFile& file, std::unique_ptr<TTabFile> disk);
    // The file's text read into an empty editor, a part at a time with the window kept alive
    // and the user told how far it has come; false when the user cancelled.
    static bool ReadInto(TTabFile& disk, TSynEdit& editor);
    static void WarnIfNotExact(const TTabFile& disk);
    // The tab's text gives way to its file's.
    void ReloadTab(int index);
    // A file another program changed since it was read: the user chooses, and is not asked
    // again at the window's activation for the same change.
    TWriteStep SettleChangedFile(int index);
    TChangedFileAnswer AskAboutChangedFile(int index);
    // Before a tab goes: its text is kept in its file (a changed file that could not be read
    // exactly only when the user agrees); one that cannot be written is saved elsewhere or
    // dropped as the user chooses. False when the user cancels.
    bool KeepTab(int index);
    TUnsavedTextAnswer AskAboutUnsavedText(int index, const AnsiString& reason);
    void DropText(int index);
    static const TFile* TabHolding(const AnsiString& path);
    // True when no tab but tabFile's holds path; otherwise the user is told and it is false.
    static bool IsFreeFor(const TFile* tabFile, const AnsiString& path);
    // A tab for files/temp.sql, or the first files/tempN.sql no window holds and the user did
    // not cancel reading.
    void OpenTempTab();
    // The file list entry of a tab, found by its name: other SQL windows share the list.
    static int FileEntryOf(const TFile& file);
    // The window name the tabs' entries carry in the open-file list.
    AnsiString WindowName() const;

    // The bytes a save writes at a time.
    static constexpr std::size_t WritePartBytes = 1024 * 1024;

    QWidget* window_;
    QTabBar* tabSet_;
    QStackedWidget* notebook_;
    IUserPrompt& prompt_;
    THooks hooks_;
    std::vector<TTab> tabs_;
    // The tab file a run is writing, until FinishTabSave.
    TTabFile* savingTab_ = nullptr;
    bool ready_ = true;
    // While NoticeChangesOnDisk asks.
    bool noticing_ = false;
};
