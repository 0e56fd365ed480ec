#include "editor/TEditorTabs.h"

#include <utility>

#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QTabBar>

#include "childwin/IUserPrompt.h"
#include "childwin/TSynEdit.h"
#include "core/Exception.h"
#include "core/settings/TCommandLine.h"
#include "core/settings/TConfig.h"
#include "core/settings/TDesktopOwner.h"
#include "core/settings/TFileLock.h"
#include "core/settings/TFileManager.h"
#include "core/settings/TPreferences.h"
#include "core/ui/ErrorBox.h"
#include "editor/TTabFile.h"
#include "editor/T_ChildSQL.h"

namespace
{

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

void TEditorTabs::Open()
{
    QDir().mkpath(QString::fromStdString(TPreferences::Instance()->UserFolder + "files"));

    OpenSavedTabs();
    bool commandLineChose = false;
    OpenCommandLineFile(commandLineChose);
    if (tabs_.empty()) {
        const TFile temp(FreeTempPath());
        if (!LoadFileTab(temp))
            CreateTabEditor(temp, TakenFile(temp.Path));
    }
    if (!commandLineChose) {
        const int saved =
            TConfig::Instance()->OpenSection(SQLEditSection)->ReadInteger("TabIndex", 0);
        if (saved >= 0 && saved < Count())
            Select(saved);
    }
}

void TEditorTabs::OpenSavedTabs()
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
        else
            TryLoadFileTab(file); // one that cannot be read now keeps its entry for later
    }
    if (!heldElsewhere.empty())
        ErrorBox::Show(HeldElsewhereNotice(heldElsewhere), TConfig::ApplicationTitle);
}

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
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return AnsiString(names.size() == 1 ? "The file " : "The files ") + list +
           (names.size() == 1 ? " is" : " are") + " open in another running " +
           TConfig::ApplicationTitle + ", which keeps " + (names.size() == 1 ? "it" : "them") +
           ". This window works on files of its own.";
}

void TEditorTabs::OpenCommandLineFile(bool& chosen)
{
    const std::vector<AnsiString> arguments = TCommandLine::Arguments();
    TCommandLine::Clear();
    if (arguments.size() != 1)
        return;
    const TFile file(arguments.front());
    for (int index = 0; index < Count(); ++index)
        if (tabs_[index].File.Path == file.Path || tabs_[index].File.Name == file.Name) {
            Select(index);
            chosen = true;
            return;
        }
    if (TryLoadFileTab(file)) {
        Select(Count() - 1);
        chosen = true;
    }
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

AnsiString TEditorTabs::FreeTempPath() const
{
    const AnsiString files = TPreferences::Instance()->UserFolder + "files/";
    AnsiString path = files + "temp.sql";
    for (int number = 2; IsFileOpen(path) || TFileLock::HeldElsewhere(path); ++number)
        path = files + "temp" + std::to_string(number) + ".sql";
    return path;
}

bool TEditorTabs::IsFileOpen(const AnsiString& path) const
{
    return TabHolding(path) != nullptr;
}

const TFile* TEditorTabs::TabHolding(const AnsiString& path)
{
    const AnsiString name = TFile(path).Name;
    // A file belongs to the one window whose tab holds it: no window writes another's file.
    for (const T_ChildWin* child : T_ChildWin::OpenWindows())
        if (const auto* window = qobject_cast<const T_ChildSQL*>(child))
            for (const TTab& tab : window->Tabs().tabs_)
                if (tab.File.Path == path || tab.File.Name == name)
                    return &tab.File;
    return nullptr;
}

std::unique_ptr<TTabFile> TEditorTabs::TakenFile(const AnsiString& path)
{
    auto file = std::make_unique<TTabFile>(path);
    if (!file->Take())
        throw Exception(HeldElsewhereText(path));
    return file;
}

bool TEditorTabs::LoadFileTab(const TFile& file)
{
    auto disk = std::make_unique<TTabFile>(file.Path);
    const std::optional<QString> text = disk->Read();
    if (!text)
        return false;
    if (!disk->Take())
        throw Exception(HeldElsewhereText(file.Path));
    const bool exact = disk->Exact();
    const QString lineEnd = disk->Format().LineEnd;
    TSynEdit* editor = CreateTabEditor(file, std::move(disk));
    editor->SetWholeText(*text);
    editor->SetLineEnd(lineEnd);
    editor->setCursorPosition(std::max(editor->lines() - 1, 0), 0);
    if (!exact)
        ErrorBox::Show("The file " + Quoted(file.Path) + " is not valid " +
                           TTextFile::NameOf(tabs_.back().Disk->Format().Encoding).toStdString() +
                           " text: what could not be read shows as \uFFFD. It is written back "
                           "only when you save it yourself.",
                       "Warning");
    return true;
}

TSynEdit* TEditorTabs::CreateTabEditor(const TFile& file, std::unique_ptr<TTabFile> disk)
{
    ready_ = false;
    TSynEdit* editor = hooks_.NewEditor();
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
    return editor;
}

int TEditorTabs::FileEntryOf(const TFile& file)
{
    const TFileManager* files = TFileManager::Instance();
    for (int index = 0; index < files->Count(); ++index)
        if (files->GetFileEntry(index).Name == file.Name)
            return index;
    return -1;
}

bool TEditorTabs::TabNeedsSaving(int index, bool byUser) const
{
    const TTab& tab = tabs_.at(index);
    // An unchanged file is never written again: its bytes, times and owner stay as they are.
    if (tab.Disk->Exists() && !tab.Editor->isModified())
        return false;
    return tab.Disk->Exact() || byUser;
}

void TEditorTabs::SaveTab(int index, bool byUser)
{
    if (TabNeedsSaving(index, byUser))
        WriteTab(index);
}

void TEditorTabs::WriteTab(int index)
{
    const TTab& tab = tabs_.at(index);
    tab.Disk->Write(TextToWrite(tab));
    tab.Editor->setModified(false);
}

void TEditorTabs::BeginTabSave(int index)
{
    if (!TabNeedsSaving(index, false))
        return;
    const TTab& tab = tabs_.at(index);
    tab.Disk->BeginWrite(TextToWrite(tab));
    savingTab_ = tab.Disk.get();
}

void TEditorTabs::FinishTabSave()
{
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

QString TEditorTabs::TextToWrite(const TTab& tab)
{
    const QString text = tab.Editor->WholeText();
    if (!tab.Disk->CanHold(text) &&
        prompt_.Confirm("The text of " + Quoted(tab.Disk->Path()) + " holds characters that " +
                            TTextFile::NameOf(tab.Disk->Format().Encoding).toStdString() +
                            " has no code for.\nSave the file as UTF-8?",
                        "Confirmation", IUserPrompt::TButtons::YesNo))
        tab.Disk->UseUtf8();
    return text;
}

void TEditorTabs::KeepTabText(int index)
{
    const TTab& tab = tabs_.at(index);
    const bool ask = !tab.Disk->Exact() && tab.Editor->isModified();
    SaveTab(index, ask && prompt_.Confirm("The text of " + Quoted(tab.Disk->Path()) +
                                              " has changed, but the file could not be read "
                                              "exactly: what could not be read would be "
                                              "written as \uFFFD.\nSave it?",
                                          "Confirmation", IUserPrompt::TButtons::YesNo));
}

void TEditorTabs::KeepAll()
{
    // Every tab keeps its text in its own file, not the current one alone, and its entry names
    // this window for the next start's desktop.
    for (int index = 0; index < Count(); ++index) {
        try {
            KeepTabText(index);
        } catch (const std::exception& error) {
            ErrorBox::Show(ErrorBox::ApplicationText(error.what()), TConfig::ApplicationTitle);
        }
        if (const int entry = FileEntryOf(tabs_[index].File); entry >= 0)
            TFileManager::Instance()->FileAt(entry).Window = WindowName();
    }
    TConfig::Instance()->OpenSection(SQLEditSection)->WriteInteger("TabIndex", Current());
    TFileManager::Instance()->SaveFiles();
}

bool TEditorTabs::CanOpenAsNewTab(const AnsiString& path)
{
    return !path.empty() && IsFreeFor(nullptr, path);
}

bool TEditorTabs::IsFreeFor(const TFile* tabFile, const AnsiString& path)
{
    const TFile* holder = TabHolding(path);
    if (!holder || holder == tabFile)
        return true;
    ErrorBox::Show(FileAlreadyOpen, "Error");
    return false;
}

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

void TEditorTabs::CloseCurrent()
{
    if (Count() <= 1)
        return;
    const int index = Current();
    // The tab's text is kept in its own file before the tab goes.
    KeepTabText(index);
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

void TEditorTabs::RenameCurrent()
{
    const int index = Current();
    AnsiString name = tabSet_->tabText(index).toStdString();
    if (!prompt_.AskName(name, "New file name", "Change name to") || name.empty())
        return;
    TFile renamed = tabs_[index].File;
    renamed.Rename(name);
    if (!IsFreeFor(&tabs_[index].File, renamed.Path))
        return;
    if (!tabs_[index].Disk->MoveTo(renamed.Path))
        throw Exception(HeldElsewhereText(renamed.Path));
    const int entry = FileEntryOf(tabs_[index].File);
    tabs_[index].File.Rename(name);
    if (entry >= 0)
        TFileManager::Instance()->FileAt(entry).Rename(name);
    tabSet_->setTabText(index, QString::fromStdString(name));
    tabSet_->setTabToolTip(index, QString::fromStdString(tabs_[index].File.Path));
}

void TEditorTabs::SaveCurrentAs()
{
    const int index = Current();
    const AnsiString path = prompt_.ChooseSaveFile(tabSet_->tabText(index).toStdString());
    if (path.empty() || !IsFreeFor(&tabs_[index].File, path))
        return;
    if (!tabs_[index].Disk->MoveTo(path))
        throw Exception(HeldElsewhereText(path));
    const int entry = FileEntryOf(tabs_[index].File);
    tabs_[index].File = TFile(path);
    tabs_[index].File.Window = WindowName();
    if (entry >= 0)
        TFileManager::Instance()->FileAt(entry) = tabs_[index].File;
    tabSet_->setTabText(index, QString::fromStdString(tabs_[index].File.Name));
    tabSet_->setTabToolTip(index, QString::fromStdString(path));
    WriteTab(index);
}
