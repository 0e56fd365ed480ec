/*
 * Keeps a window's editor tabs, each a TSynEdit with its TFile entry and a TTabFile that owns the
 * file on disk. The tab bar and the stacked widget are kept at the same indices, and every tab's
 * file is registered with the file manager and held against other windows and programs. Open
 * restores saved tabs, then command-line files, then a temp tab if none opened. Saving runs
 * through TabNeedsSaving, SettleChangedFile and WriteTab, which asks about files changed elsewhere
 * and about encodings. Closing runs through KeepTab, which lets a tab go only once its text is
 * kept or deliberately dropped.
 */
#include "editor/TEditorTabs.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QStackedWidget>
#include <QTabBar>

#include "childwin/IUserPrompt.h"
#include "childwin/TSynEdit.h"
#include "core/Exception.h"
#include "core/TScopeExit.h"
#include "core/settings/AtomicFile.h"
#include "core/settings/TCommandLine.h"
#include "core/settings/TConfig.h"
#include "core/settings/TDesktopOwner.h"
#include "core/settings/TFileLock.h"
#include "core/settings/TFileManager.h"
#include "core/settings/TPreferences.h"
#include "core/text/TUtf8.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/TProgressWait.h"
#include "editor/TTabFile.h"
#include "editor/T_ChildSQL.h"

namespace
{

// Configuration section in which the selected tab's index is kept between runs.
constexpr const char* SQLEditSection = "Environment\\SQLEdit";

AnsiString Quoted(const AnsiString& path)
{
    return "\"" + path + "\"";
}

AnsiString HeldElsewhereText(const AnsiString& path)
{
    return "The file " + Quoted(path) + " is open in another running " + TConfig::ApplicationTitle +
           ".";
}

constexpr const char* FileAlreadyOpen =
    "There is a file with the given name already opened.\nPlease type a different one.";

} // namespace

TEditorTabs::TEditorTabs(QWidget* window, QTabBar* tabSet, QStackedWidget* notebook,
                         IUserPrompt& prompt, THooks hooks)
    : window_(window), tabSet_(tabSet), notebook_(notebook), prompt_(prompt),
      hooks_(std::move(hooks))
{
}

TEditorTabs::~TEditorTabs() = default;

AnsiString TEditorTabs::WindowName() const
{
    return TDesktopOwner::TabsOwner(window_->objectName().toStdString());
}

// Saved tabs open before the command-line files, so an argument already open is only selected.
// unread carries the paths whose reading failed or was cancelled, so the command line does not
// start them again.
void TEditorTabs::Open()
{
    // The data folder and its files/ are the user's alone, as the files in them are.
    const std::filesystem::path data =
        std::filesystem::path(TPreferences::Instance()->UserFolder).parent_path();
    AtomicFile::MakeFolder(data);
    AtomicFile::MakeFolder(data / "files");

    std::vector<AnsiString> unread;
    OpenSavedTabs(unread);
    bool commandLineChose = false;
    OpenCommandLineFiles(unread, commandLineChose);
    if (tabs_.empty())
        OpenTempTab();
    if (!commandLineChose) {
        const int saved =
            TConfig::Instance()->OpenSection(SQLEditSection)->ReadInteger("TabIndex", 0);
        // The saved index is checked against the tabs opened now, because files may have gone or
        // been held elsewhere since the last run.
        if (saved >= 0 && saved < Count())
            Select(saved);
    }
}

// Entries of other windows and files open already are skipped. Files held by another program are
// gathered for a single notice. The entry of a file gone from disk is removed, and index-- keeps
// the loop on the entry that moves into its place.
void TEditorTabs::OpenSavedTabs(std::vector<AnsiString>& unread)
{
    TFileManager* files = TFileManager::Instance();
    files->LoadFiles();
    std::vector<AnsiString> heldElsewhere;
    for (int index = 0; index < files->Count(); ++index) {
        const TFile file = files->GetFileEntry(index);
        // A file another window holds stays that window's, and one another program holds that
        // program's: both keep their entries.
        if (IsFileOpen(file.Path) || !files->IsForWindowBeingOpened(file))
            continue;
        if (TFileLock::HeldElsewhere(file.Path))
            heldElsewhere.push_back(file.Name);
        else if (!QFile::exists(QString::fromStdString(file.Path)))
            files->RemoveFile(index--);
        else if (!TryLoadFileTab(file)) // one that cannot be read now keeps its entry for later
            unread.push_back(file.Path);
    }
    if (!heldElsewhere.empty())
        ErrorBox::Show(HeldElsewhereNotice(heldElsewhere), TConfig::ApplicationTitle);
}

// Turns a failure into an error box and false, so one bad file does not stop the others from
// opening.
bool TEditorTabs::TryLoadFileTab(const TFile& file)
{
    try {
        return LoadFileTab(file);
    } catch (const std::exception& error) {
        ErrorBox::Show(ErrorBox::ApplicationText(error.what()), "Error");
        return false;
    }
}

AnsiString TEditorTabs::HeldElsewhereNotice(const std::vector<AnsiString>& names)
{
    AnsiString list;
    // A list of a, b and c reads "a, b and c": no separator before the first name, " and " before
    // the last, ", " between the others.
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return AnsiString(names.size() == 1 ? "The file " : "The files ") + list +
           (names.size() == 1 ? " is" : " are") + " open in another running " +
           TConfig::ApplicationTitle + ", which keeps " + (names.size() == 1 ? "it" : "them") +
           ". This window works on files of its own.";
}

// chosen becomes true if any argument's tab was opened or selected, and Open then keeps that
// selection over the saved index.
void TEditorTabs::OpenCommandLineFiles(const std::vector<AnsiString>& unread, bool& chosen)
{
    const std::vector<AnsiString> arguments = TCommandLine::Arguments();
    TCommandLine::Clear();
    for (const AnsiString& argument : arguments)
        if (OpenCommandLineFile(TFile(argument), unread))
            chosen = true;
}

bool TEditorTabs::OpenCommandLineFile(const TFile& file, const std::vector<AnsiString>& unread)
{
    // An open tab is matched by path or by name and is selected rather than opened twice.
    for (int index = 0; index < Count(); ++index)
        if (tabs_[index].File.Path == file.Path || tabs_[index].File.Name == file.Name) {
            Select(index);
            return true;
        }
    // A reading the user (or a quit) cancelled a moment ago does not start again.
    const AnsiString real = TFileLock::RealPath(file.Path);
    for (const AnsiString& path : unread)
        if (path == file.Path || TFileLock::RealPath(path) == real)
            return false;
    if (!QFileInfo::exists(QString::fromStdString(file.Path))) {
        ErrorBox::Show("File " + file.Path + " cannot be found.", "Error");
        return false;
    }
    if (!TryLoadFileTab(file))
        return false;
    Select(Count() - 1);
    return true;
}

int TEditorTabs::Current() const
{
    return notebook_->currentIndex();
}

void TEditorTabs::Select(int index)
{
    tabSet_->setCurrentIndex(index);
    notebook_->setCurrentIndex(index);
}

// Tries temp.sql, temp2.sql, temp3.sql and so on. A name is skipped when a tab here holds it or
// another program does. A missing file becomes a new empty tab with its lock taken. An existing
// one is loaded, and if that load returns false the next name is tried.
void TEditorTabs::OpenTempTab()
{
    const AnsiString files = TPreferences::Instance()->UserFolder + "files/";
    for (int number = 1;; ++number) {
        const TFile temp(files + "temp" + (number > 1 ? std::to_string(number) : "") + ".sql");
        if (IsFileOpen(temp.Path) || TFileLock::HeldElsewhere(temp.Path))
            continue;
        if (!QFile::exists(QString::fromStdString(temp.Path))) {
            CreateTabEditor(temp, TakenFile(temp.Path));
            return;
        }
        // One whose reading the user cancelled stays as it is: the next name is free.
        if (LoadFileTab(temp))
            return;
    }
}

bool TEditorTabs::IsFileOpen(const AnsiString& path) const
{
    return TabHolding(path) != nullptr;
}

// Searches the tabs of every open SQL window, not just this one. It returns the holding tab's
// TFile, or null when no tab holds the path.
const TFile* TEditorTabs::TabHolding(const AnsiString& path)
{
    const AnsiString name = TFile(path).Name;
    const AnsiString real = TFileLock::RealPath(path);
    // A file belongs to the one window whose tab holds it: no window writes another's file,
    // whether it reaches it by the same path, through a link or by another name of it.
    for (const T_ChildWin* child : T_ChildWin::OpenWindows())
        if (const auto* window = qobject_cast<const T_ChildSQL*>(child))
            for (const TTab& tab : window->Tabs().tabs_)
                if (tab.File.Path == path || tab.File.Name == name ||
                    TFileLock::RealPath(tab.File.Path) == real ||
                    TFileLock::SameFile(tab.File.Path, path))
                    return &tab.File;
    return nullptr;
}

// Throws when the file cannot be taken because another program holds it.
std::unique_ptr<TTabFile> TEditorTabs::TakenFile(const AnsiString& path)
{
    auto file = std::make_unique<TTabFile>(path);
    if (!file->Take())
        throw Exception(HeldElsewhereText(path));
    return file;
}

// Returns false when the file is gone or its reading is cancelled, and throws when another program
// holds it. The editor stays owned here until AddTab has made it a tab's, so a failed reading
// deletes it.
bool TEditorTabs::LoadFileTab(const TFile& file)
{
    auto disk = std::make_unique<TTabFile>(file.Path);
    if (!disk->Exists())
        return false;
    if (!disk->Take())
        throw Exception(HeldElsewhereText(file.Path));
    // The editor is the window's child, to be deleted unless it becomes a tab's.
    std::unique_ptr<TSynEdit> editor(hooks_.NewEditor());
    if (!ReadInto(*disk, *editor))
        return false;
    const QString lineEnd = disk->Format().LineEnd;
    AddTab(editor.get(), file, std::move(disk));
    TSynEdit* shown = editor.release();
    shown->SetLineEnd(lineEnd);
    shown->StyleView();
    // The cursor starts on the last line, clamped to 0 for an editor with no lines.
    shown->setCursorPosition(std::max(shown->lines() - 1, 0), 0);
    WarnIfNotExact(*tabs_.back().Disk);
    return true;
}

bool TEditorTabs::ReadInto(TTabFile& disk, TSynEdit& editor)
{
    const std::unique_ptr<TTabFile::TReading> reading = disk.Read();
    if (!reading)
        return false;
    // EndAppending runs on every way out, including a cancel or an exception.
    editor.BeginAppending();
    const TScopeExit ended([&editor] { editor.EndAppending(); });
    // The editor's room for the whole text is taken once, before the first part, on a thread of
    // its own: the editor is no window's yet, and filling the memory of a large file took
    // seconds.
    const qint64 size = QFileInfo(QString::fromStdString(disk.Path())).size();
    // MakeRoom runs beside the reading. The future's destructor waits for it, so even a cancelled
    // reading does not leave while MakeRoom still uses the editor.
    std::future<void> room =
        std::async(std::launch::async, [&editor, size] { editor.MakeRoom(size); });
    // The text is coloured as it is shown, the part in view first (the editor's idle styling).
    return TProgressWait::Run(
        "Opening " + QString::fromStdString(disk.Path()) + "...",
        [&] {
            // Each step waits at most 20 ms for the room, keeping the progress window live. get()
            // passes on a failure of MakeRoom and leaves the future invalid, so later steps skip
            // the wait.
            if (room.valid()) {
                if (room.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
                    return true;
                room.get();
            }
            const std::optional<TTextReader::TPart> part = reading->Next();
            if (!part)
                return false;
            // A part that begins the file again restarts the appending, so text appended before it
            // is not kept twice.
            if (part->FromStart)
                editor.BeginAppending();
            editor.AppendBytes(part->Text);
            return true;
        },
        [&] { return reading->Share(); });
}

void TEditorTabs::WarnIfNotExact(const TTabFile& disk)
{
    if (!disk.Exact())
        ErrorBox::Show("The file " + Quoted(disk.Path()) + " is not valid " +
                           TTextFile::NameOf(disk.Format().Encoding).toStdString() +
                           " text: what could not be read shows as \uFFFD. It is written back "
                           "only when you save it yourself.",
                       "Warning");
}

void TEditorTabs::ReloadTab(int index)
{
    TTab& tab = tabs_.at(index);
    // Read aside first: a reading the user cancels leaves the tab's text as it was.
    TSynEdit read;
    if (!ReadInto(*tab.Disk, read))
        return;
    int line = 0, column = 0;
    tab.Editor->getCursorPosition(&line, &column);
    const std::string_view text = read.Bytes();
    tab.Editor->BeginAppending();
    tab.Editor->AppendBytes(QByteArray::fromRawData(text.data(), qsizetype(text.size())));
    tab.Editor->EndAppending();
    tab.Editor->SetLineEnd(tab.Disk->Format().LineEnd);
    tab.Editor->StyleView();
    tab.Editor->setCursorPosition(std::min(line, std::max(tab.Editor->lines() - 1, 0)), 0);
    // The text is the file's again, so an earlier choice to drop it no longer holds.
    tab.Dropped = false;
    WarnIfNotExact(*tab.Disk);
}

TSynEdit* TEditorTabs::CreateTabEditor(const TFile& file, std::unique_ptr<TTabFile> disk)
{
    TSynEdit* editor = hooks_.NewEditor();
    AddTab(editor, file, std::move(disk));
    return editor;
}

// ready_ is false while the tab list, tab bar and stacked widget are being brought into step. The
// tab's file entry is stamped with this window's name before it reaches the file manager.
void TEditorTabs::AddTab(TSynEdit* editor, const TFile& file, std::unique_ptr<TTabFile> disk)
{
    ready_ = false;
    tabs_.push_back({editor, file, std::move(disk)});
    tabs_.back().File.Window = WindowName();
    notebook_->addWidget(editor);
    const int index = tabSet_->addTab(QString::fromStdString(file.Name));
    tabSet_->setTabToolTip(index, QString::fromStdString(file.Path));
    hooks_.BindEditor(editor);
    Select(index);
    hooks_.ActivateEditor();
    TFileManager::Instance()->AddFile(tabs_.back().File);
    ready_ = true;
    if (window_->isVisible())
        editor->setFocus();
}

// Matches entries by name only, and returns -1 when none matches.
int TEditorTabs::FileEntryOf(const TFile& file)
{
    const TFileManager* files = TFileManager::Instance();
    for (int index = 0; index < files->Count(); ++index)
        if (files->GetFileEntry(index).Name == file.Name)
            return index;
    return -1;
}

// A file that does not exist yet is written even unchanged, unless its text was dropped. A file
// not read exactly is written only when byUser is true, since what could not be read would be
// saved as U+FFFD.
bool TEditorTabs::TabNeedsSaving(int index, bool byUser)
{
    const TTab& tab = tabs_.at(index);
    // An unchanged file is never written again: its bytes, times and owner stay as they are;
    // nor is a text the user chose to drop.
    if ((tab.Disk->Exists() || tab.Dropped) && !tab.Editor->isModified())
        return false;
    // A text changed and changed back (a key and its undoing, a character typed over by the
    // same) is the file's still, and no longer marked changed: it is not compared again.
    if (tab.Disk->Holds(tab.Editor->Bytes())) {
        tab.Editor->setModified(false);
        return false;
    }
    return tab.Disk->Exact() || byUser;
}

void TEditorTabs::SaveTab(int index, bool byUser)
{
    if (TabNeedsSaving(index, byUser) && SettleChangedFile(index) == TWriteStep::Write)
        WriteTab(index);
}

// Write tells the caller to write the tab, Settled that the matter was handled another way, and
// Cancelled that nothing is to be written. Reload gives up the tab's text for the file's.
TEditorTabs::TWriteStep TEditorTabs::SettleChangedFile(int index)
{
    if (!tabs_.at(index).Disk->ChangedOnDisk())
        return TWriteStep::Write;
    switch (AskAboutChangedFile(index)) {
    case TChangedFileAnswer::Reload:
        ReloadTab(index);
        return TWriteStep::Settled;
    case TChangedFileAnswer::Overwrite:
        return TWriteStep::Write;
    case TChangedFileAnswer::SaveElsewhere:
        return SaveTabAs(index) ? TWriteStep::Settled : TWriteStep::Cancelled;
    case TChangedFileAnswer::Keep:
        break;
    }
    return TWriteStep::Cancelled;
}

TEditorTabs::TChangedFileAnswer TEditorTabs::AskAboutChangedFile(int index)
{
    Select(index);
    TTabFile& disk = *tabs_.at(index).Disk;
    // TellChange marks the change as told, so NoticeChangesOnDisk does not ask about it again. The
    // position of the chosen button becomes the answer, so the buttons stay in
    // TChangedFileAnswer's order.
    disk.TellChange();
    return TChangedFileAnswer(prompt_.ChooseAction(
        "The file " + Quoted(disk.Path()) +
            " has been changed by another program since it was read.\n\nReload it (the text in "
            "the tab gives way to the file's), overwrite it with the text in the tab, or save "
            "the text in the tab elsewhere?",
        "Confirmation", {"Reload", "Overwrite", "Save As...", "Cancel"}));
}

void TEditorTabs::NoticeChangesOnDisk()
{
    // The question's own box gives the window back as it closes: one round at a time.
    if (noticing_)
        return;
    noticing_ = true;
    const TScopeExit done([this] { noticing_ = false; });
    // Only tabs whose files changed since they were last told are asked about, and each is asked
    // once per round.
    for (int index = 0; index < Count(); ++index) {
        if (!tabs_[index].Disk->ChangedSinceTold())
            continue;
        switch (AskAboutChangedFile(index)) {
        case TChangedFileAnswer::Reload:
            ReloadTab(index);
            break;
        case TChangedFileAnswer::Overwrite:
            WriteTab(index);
            break;
        case TChangedFileAnswer::SaveElsewhere:
            SaveTabAs(index);
            break;
        case TChangedFileAnswer::Keep:
            break; // asked again when the tab is saved
        }
    }
}

// Writes the text in parts of at most WritePartBytes, each cut at whole UTF-8 characters. A
// cancelled run returns false without Finish, and the text stays marked changed. Progress is
// written / size, and 1.0 for an empty text.
bool TEditorTabs::WriteTab(int index)
{
    const TTab& tab = tabs_.at(index);
    MakeEncodingHold(tab);
    const std::unique_ptr<TTabFile::TWriting> writing = tab.Disk->Write();
    std::size_t written = 0;
    // The size is taken once, and the loop runs until that many bytes are written.
    const std::size_t size = tab.Editor->Bytes().size();
    const bool done = TProgressWait::Run(
        "Saving " + QString::fromStdString(tab.Disk->Path()) + "...",
        [&] {
            // Asked for afresh each time: the text the editor holds stays where it is only
            // while no part of the program changes it.
            const std::string_view rest = tab.Editor->Bytes().substr(written);
            const std::size_t part = TUtf8::WholeCharacters(rest, WritePartBytes);
            writing->Add(rest.substr(0, part));
            written += part;
            return written < size;
        },
        [&] { return size > 0 ? double(written) / double(size) : 1.0; });
    if (!done)
        return false;
    writing->Finish();
    tab.Editor->setModified(false);
    return true;
}

// Begins a save that FinishTabSave completes. Only the TTabFile being written is remembered in
// savingTab_, so FinishTabSave finds its tab by that file rather than by an index.
void TEditorTabs::BeginTabSave(int index)
{
    if (!TabNeedsSaving(index, false) || SettleChangedFile(index) != TWriteStep::Write)
        return;
    const TTab& tab = tabs_.at(index);
    MakeEncodingHold(tab);
    const std::string_view text = tab.Editor->Bytes();
    tab.Disk->BeginWrite(QByteArray(text.data(), qsizetype(text.size())));
    savingTab_ = tab.Disk.get();
}

void TEditorTabs::FinishTabSave()
{
    // Clearing savingTab_ first makes a second call do nothing.
    TTabFile* const saving = std::exchange(savingTab_, nullptr);
    if (!saving)
        return;
    try {
        saving->FinishWrite();
    } catch (...) {
        // The text stays marked changed: it is written again at the next run or save.
        ErrorBox::ShowCurrentException();
        return;
    }
    // The run held the keys meanwhile: the text is still the one written.
    for (const TTab& tab : tabs_)
        if (tab.Disk.get() == saving)
            tab.Editor->setModified(false);
}

// A text the file's encoding cannot hold is saved as UTF-8 if the user agrees. Otherwise the
// encoding stays as it is.
void TEditorTabs::MakeEncodingHold(const TTab& tab)
{
    if (!tab.Disk->CanHold(tab.Editor->Bytes()) &&
        prompt_.Confirm("The text of " + Quoted(tab.Disk->Path()) + " holds characters that " +
                            TTextFile::NameOf(tab.Disk->Format().Encoding).toStdString() +
                            " has no code for.\nSave the file as UTF-8?",
                        "Confirmation", IUserPrompt::TButtons::YesNo))
        tab.Disk->UseUtf8();
}

// Returns true when the tab may go: its text is saved, settled another way, dropped, or needs no
// save. It returns false to keep the tab. A file not read exactly is saved only after the user
// confirms.
bool TEditorTabs::KeepTab(int index)
{
    const TTab& tab = tabs_.at(index);
    const bool ask = !tab.Disk->Exact() && tab.Editor->isModified();
    const bool byUser = ask && prompt_.Confirm("The text of " + Quoted(tab.Disk->Path()) +
                                                   " has changed, but the file could not be read "
                                                   "exactly: what could not be read would be "
                                                   "written as \uFFFD.\nSave it?",
                                               "Confirmation", IUserPrompt::TButtons::YesNo);
    if (!TabNeedsSaving(index, byUser))
        return true;
    for (bool elsewhere = false;;) {
        try {
            // If the Save As dialog is cancelled, the loop goes on to try the tab's own file
            // again.
            if (elsewhere && SaveTabAs(index))
                return true;
            switch (SettleChangedFile(index)) {
            case TWriteStep::Write:
                // A save the user cancels keeps the text in its tab.
                return WriteTab(index);
            case TWriteStep::Settled:
                return true;
            case TWriteStep::Cancelled:
                return false;
            }
        } catch (const std::exception& error) {
            switch (AskAboutUnsavedText(index, error.what())) {
            case TUnsavedTextAnswer::SaveElsewhere:
                elsewhere = true;
                break;
            case TUnsavedTextAnswer::Discard:
                DropText(index);
                return true;
            case TUnsavedTextAnswer::Keep:
                return false;
            }
        }
    }
}

TEditorTabs::TUnsavedTextAnswer TEditorTabs::AskAboutUnsavedText(int index,
                                                                 const AnsiString& reason)
{
    Select(index);
    // The chosen button's position becomes the answer, so the buttons stay in TUnsavedTextAnswer's
    // order.
    return TUnsavedTextAnswer(prompt_.ChooseAction(
        ErrorBox::ApplicationText(reason) +
            "\n\nSave the text elsewhere, discard it, or cancel and keep it in its tab?",
        "Confirmation", {"Save As...", "Discard", "Cancel"}));
}

// Dropped keeps TabNeedsSaving from writing the text until it is changed again.
void TEditorTabs::DropText(int index)
{
    tabs_.at(index).Editor->setModified(false);
    tabs_.at(index).Dropped = true;
}

// Stops at the first tab that must be kept, leaving the later tabs unasked.
bool TEditorTabs::KeepAllTabs()
{
    for (int index = 0; index < Count(); ++index)
        if (!KeepTab(index))
            return false;
    return true;
}

// Points every tab's entry at this window, stores the selected tab, then saves the file list.
void TEditorTabs::KeepAll()
{
    // Every tab's entry names this window for the next start's desktop; the texts were kept
    // in their files as the window was asked to close (KeepAllTabs).
    for (int index = 0; index < Count(); ++index)
        if (const int entry = FileEntryOf(tabs_[index].File); entry >= 0)
            TFileManager::Instance()->FileAt(entry).Window = WindowName();
    TConfig::Instance()->OpenSection(SQLEditSection)->WriteInteger("TabIndex", Current());
    TFileManager::Instance()->SaveFiles();
}

// An empty path opens nothing; a path another tab holds is refused with an error.
bool TEditorTabs::CanOpenAsNewTab(const AnsiString& path)
{
    return !path.empty() && IsFreeFor(nullptr, path);
}

// A path is free when no tab holds it or when the asking tab holds it itself, as a rename or Save
// As to the same file does.
bool TEditorTabs::IsFreeFor(const TFile* tabFile, const AnsiString& path)
{
    const TFile* holder = TabHolding(path);
    if (!holder || holder == tabFile)
        return true;
    ErrorBox::Show(FileAlreadyOpen, "Error");
    return false;
}

// The file's lock is taken before the tab is made, and TakenFile throws if another program holds
// the file.
void TEditorTabs::NewFile()
{
    const AnsiString path = prompt_.ChooseSaveFile("");
    if (CanOpenAsNewTab(path))
        CreateTabEditor(TFile(path), TakenFile(path));
}

void TEditorTabs::OpenFile()
{
    const AnsiString path = prompt_.ChooseOpenFile();
    if (CanOpenAsNewTab(path))
        LoadFileTab(TFile(path));
}

// The last tab is never closed. When tab 0 goes, tab 1 is selected and activated before the editor
// is deleted. After removal the neighbour is reselected: closing tab 2 shows tab 1, and closing
// tab 0 shows the old tab 1, which is now tab 0.
void TEditorTabs::CloseCurrent()
{
    if (Count() <= 1)
        return;
    const int index = Current();
    // The tab's text is kept in its own file before the tab goes, or the tab stays.
    if (!KeepTab(index))
        return;
    // The file's entry goes with the tab, so the next start does not reopen it.
    ready_ = false;
    if (const int entry = FileEntryOf(tabs_[index].File); entry >= 0)
        TFileManager::Instance()->RemoveFile(entry);
    const int shown = index > 0 ? index - 1 : 0;
    if (index == 0) {
        Select(1);
        hooks_.ActivateEditor();
    }
    hooks_.ReleaseEditors();
    TSynEdit* editor = tabs_[index].Editor;
    tabs_.erase(tabs_.begin() + index);
    tabSet_->removeTab(index);
    notebook_->removeWidget(editor);
    delete editor;
    Select(shown);
    hooks_.ActivateEditor();
    ready_ = true;
}

// Checks run in order before anything moves. The name must hold no '/', no other tab may hold the
// new path, and no other program may hold it. Replacing an existing file needs the user's consent.
void TEditorTabs::RenameCurrent()
{
    const int index = Current();
    AnsiString name = tabSet_->tabText(index).toStdString();
    if (!prompt_.AskName(name, "New file name", "Change name to") || name.empty())
        return;
    // A tab is renamed within its folder: a name with a path in it would lead anywhere.
    if (name.find('/') != AnsiString::npos) {
        ErrorBox::Show("The name " + Quoted(name) +
                           " holds a \"/\": a tab is renamed within its folder, so its name "
                           "cannot hold one.",
                       "Error");
        return;
    }
    TFile renamed = tabs_[index].File;
    renamed.Rename(name);
    if (!IsFreeFor(&tabs_[index].File, renamed.Path))
        return;
    if (TFileLock::HeldElsewhere(renamed.Path))
        throw Exception(HeldElsewhereText(renamed.Path));
    // The tab's next save would replace a file of that name: as Save As does, ask first.
    if (renamed.Path != tabs_[index].File.Path &&
        QFile::exists(QString::fromStdString(renamed.Path)) &&
        !prompt_.Confirm("The file " + Quoted(renamed.Path) +
                             " already exists.\nDo you want to replace it?",
                         "Confirmation", IUserPrompt::TButtons::YesNo))
        return;
    if (!tabs_[index].Disk->MoveTo(renamed.Path))
        throw Exception(HeldElsewhereText(renamed.Path));
    // The entry is found before the tab's file is renamed, because FileEntryOf matches entries by
    // name.
    const int entry = FileEntryOf(tabs_[index].File);
    tabs_[index].File.Rename(name);
    if (entry >= 0)
        TFileManager::Instance()->FileAt(entry).Rename(name);
    tabSet_->setTabText(index, QString::fromStdString(name));
    tabSet_->setTabToolTip(index, QString::fromStdString(tabs_[index].File.Path));
}

void TEditorTabs::SaveCurrentAs()
{
    SaveTabAs(Current());
}

// Moves the tab's file to the chosen path, then updates the tab and its entry, and writes the text
// there. It returns false when no path is chosen, when another tab holds it, or when the write is
// cancelled.
bool TEditorTabs::SaveTabAs(int index)
{
    const AnsiString path = prompt_.ChooseSaveFile(tabSet_->tabText(index).toStdString());
    if (path.empty() || !IsFreeFor(&tabs_[index].File, path))
        return false;
    if (!tabs_[index].Disk->MoveTo(path))
        throw Exception(HeldElsewhereText(path));
    // The entry is found under the old name before the tab's File is replaced.
    const int entry = FileEntryOf(tabs_[index].File);
    tabs_[index].File = TFile(path);
    tabs_[index].File.Window = WindowName();
    if (entry >= 0)
        TFileManager::Instance()->FileAt(entry) = tabs_[index].File;
    tabSet_->setTabText(index, QString::fromStdString(tabs_[index].File.Name));
    tabSet_->setTabToolTip(index, QString::fromStdString(path));
    return WriteTab(index);
}
