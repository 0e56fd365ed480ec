#include "shell/TMainForm.h"

#include <algorithm>
#include <ctime>
#include <random>

#include <QAbstractItemView>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QStatusTipEvent>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "childwin/TSharedEditActions.h"
#include "childwin/TStatusBar.h"
#include "childwin/T_ChangeName.h"
#include "childwin/T_ChildWin.h"
#include "childwin/T_DateTimeDialog.h"
#include "core/TScopeExit.h"
#include "core/access/Connect.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/settings/LeftoverSaves.h"
#include "core/settings/SettingsNotices.h"
#include "core/settings/TCommandLine.h"
#include "core/settings/TConfig.h"
#include "core/settings/TEnvironmentChanges.h"
#include "core/settings/TLoginManager.h"
#include "core/settings/TPreferences.h"
#include "core/text/ColorValues.h"
#include "core/text/DateTimeNumbers.h"
#include "core/ui/AccessibleNames.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/Guarded.h"
#include "core/ui/ShortcutTips.h"
#include "core/ui/TApplicationAccessible.h"
#include "core/ui/TComboBoxAccessible.h"
#include "core/ui/TElidedComboBox.h"
#include "core/ui/THelpPage.h"
#include "core/ui/TKeyboardReach.h"
#include "core/ui/TPaneCycle.h"
#include "core/ui/TQuitRequest.h"
#include "core/ui/TStatementWait.h"
#include "core/ui/T_ConnectForm.h"
#include "core/ui/T_dlgGlobals.h"
#include "dialects/ISQL.h"
#include "editor/T_ChildSQL.h"
#include "shell/ClipboardDateTime.h"
#include "shell/TAboutBox.h"
#include "shell/TApplication.h"
#include "shell/TBrowsedSchema.h"
#include "shell/TConnectionActions.h"
#include "shell/TDesktopState.h"
#include "shell/TLinkOpener.h"
#include "shell/TMenuBarRow.h"
#include "shell/TNormalBounds.h"
#include "shell/TRecentConnections.h"
#include "shell/TThemes.h"
#include "shell/TTips.h"
#include "shell/TToolDialogs.h"
#include "shell/TToolbarEditNewForm.h"
#include "shell/TToolbarLayout.h"
#include "shell/TWindowMenu.h"
#include "shell/T_dlgGuid.h"
#include "ui_TMainForm.h"

namespace
{
constexpr const char* PreferencesSection = "Environment\\Preferences";
constexpr const char* ToolbarsSection = "Environment\\Toolbars";
constexpr const char* TipsSection = "Environment\\Preferences\\Tips";
// Where the dock positions and visibility of every bar are kept.
constexpr const char* DockStateValue = "DockState";
// The documentation addresses of the Online Help commands.
constexpr const char* OnlineHelpSection = "Environment\\Help";
// The help pages beside the executable.

// The picture of every command, by name in the shared image list.
const struct {
    const char* Action;
    const char* Image;
} CommandImages[] = {
    {"actConnect", "Connect"},
    {"actSQL", "Sql editor"},
    {"actTables", "Table"},
    {"actIndexes", "Index"},
    {"actConstraints", "Constraints"},
    {"actObjects", "Objects"},
    {"actJavaObjects", "Java"},
    {"actUsers", "Users"},
    {"actSessions", "Sessions"},
    {"actTablespaces", "Tablespace"},
    {"actSynonyms", "Synonyms"},
    {"actDBLinks", "DBLinks"},
    {"actJobs", "Jobs"},
    {"actDomains", "Domains"},
    {"actDirectories", "Folders"},
    {"actERDiagram", "ERD"},
    {"actExit", "Exit"},
    {"actOptions", "Options"},
    {"actHelp", "Help"},
    {"actAbout", "About"},
    {"WindowCascadeAct", "Window_cascade"},
    {"WindowTileHorizontalAct", "Window_vert"},
    {"WindowTileVerticalAct", "Window_tile"},
    {"WindowMinimizeAllAct", "Window_min"},
    {"WindowCloseAllAct", "Window_close"},
    {"EditCutAct", "Cut"},
    {"EditCopyAct", "Copy"},
    {"EditPasteAct", "Paste"},
    {"actBDE", "BDE"},
    {"actDictionary", "Dictionary"},
    {"actTransactionStart", "Start transaction"},
    {"actTransactionCommit", "Commit"},
    {"actTransactionRollback", "Rollback"},
};

// The Online Help commands: the setting naming each address and the address we ship.
const struct {
    const char* Action;
    const char* Server;
    const char* Address;
} OnlineHelp[] = {
    {"actHelpOracle", "Oracle",
     "https://docs.oracle.com/en/database/oracle/oracle-database/19/sqlrf/index.html"},
    {"actHelpMSSQL", "SQL Server",
     "https://learn.microsoft.com/en-us/sql/t-sql/language-reference"},
    {"actHelpMySQL", "MySQL", "https://dev.mysql.com/doc/refman/8.0/en/sql-statements.html"},
    {"actHelpPostgreSQL", "PostgreSQL", "https://www.postgresql.org/docs/current/index.html"},
    {"actHelpDB2", "DB2", "https://www.ibm.com/docs/en/db2/11.5?topic=sql"},
    {"actHelpFirebird", "Firebird", "https://firebirdsql.org/en/documentation/"},
};

std::mt19937& TipGenerator()
{
    static std::mt19937 generator;
    return generator;
}

AnsiString ExecutablePath(const AnsiString& given)
{
    return given.empty() ? QCoreApplication::applicationFilePath().toStdString() : given;
}

QStringList ReadLines(QFile& file)
{
    QStringList lines;
    QTextStream stream(&file);
    while (!stream.atEnd())
        lines.append(stream.readLine());
    return lines;
}
} // namespace

TMainForm::TMainForm(QWidget* owner, Services services)
    : QMainWindow(owner), ui(std::make_unique<Ui::TMainForm>()), services_(std::move(services))
{
    // What the window reads at start writes the defaults of the settings not yet there; they
    // reach the disk in one save before the program first waits for the person.
    TConfig::Batch startUp;
    // Until a showing reopens the desktop there is none to wait for.
    desktopReopened_ = true;
    TApplicationAccessible::Install();
    TComboBoxAccessible::Install();
    TKeyboardReach::Install();
    ui->setupUi(this);
    StatusBar = ui->StatusBar;
    TimerTransaction = new QTimer(this);
    TimerTransaction->setObjectName("TimerTransaction");
    TimerTransaction->setInterval(3000);
    Tips = new TTips(this);
    connect(Tips, &TTips::CloseDialog, this, Guarded(this, &TMainForm::TipsCloseDialog));
    connect(TimerTransaction, &QTimer::timeout, this,
            Guarded(this, &TMainForm::TimerTransactionTimer));
    SetImages();
    AddConnectionBoxes();
    FollowThemeInWorkspace();
    ConnectCommands();
    ConnectWindowCommands();
    TSharedEditActions::Install(ui->EditCutAct, ui->EditPasteAct);
    ConnectBarToggles();
    ConnectHelpCommands();
    // The editors' context help opens the help page the way the Help command does.
    THelpPage::SetOpener([this](const QUrl& address) { return OpenUrl(address); });

    TPreferences::Instance()->ProgramFolder =
        TPreferences::FolderOf(ExecutablePath(services_.ExecutablePath));
    LeftoverSaves::RemoveAll();
    ReadWindowState();
    RestoreBars();
    AccessibleNames::Complete(this);
    Tips->ShowOnStartup =
        TConfig::Instance()->OpenSection(TipsSection)->ReadBool("ShowOnStartup", true);
    try {
        startUp.Commit();
    } catch (...) {
        TApplication::ShowCurrentException();
    }
    // Taken before the start-up connect, so that a program started meanwhile finds it kept.
    desktop_ = std::make_unique<TDesktopState>(
        ui->MDIArea, [this](ChildKind kind) { return CreateChild(kind); },
        [this](AnsiString& password) { return AskPassword(password); });
    ShowSettingsNotices();
    // Later ones (a settings file that can no longer be written) show as they come, once the
    // handler that met them is over and no statement or connect is being waited for: the box
    // would stand in the way of its running box.
    noticesTimer_ = new QTimer(this);
    noticesTimer_->setSingleShot(true);
    noticesTimer_->setInterval(100);
    connect(noticesTimer_, &QTimer::timeout, this, Guarded([this] {
                TStatementWait::WhenFree(*noticesTimer_, [this] { ShowSettingsNotices(); });
            }));
    SettingsNotices::SetListener([this] { noticesTimer_->start(); });
    // A server that does not answer a connect is waited for as for a statement: the program
    // lives on and the running box comes.
    SetConnectWait(&TStatementWait::RunConnect);
    // An error of the first connect (a catalog list that fails) is shown; the start goes on.
    try {
        actConnectExecute();
    } catch (...) {
        TApplication::ShowCurrentException();
    }
    LoadTips();
}

TMainForm::~TMainForm()
{
    THelpPage::SetOpener({});
    SetConnectWait({});
    windows_->StopFollowing();
    if (!destroyed_) {
        windows_->CloseAll();
        FormDestroy();
    }
}

QMdiArea* TMainForm::MDIArea() const
{
    return ui->MDIArea;
}

void TMainForm::ReadWindowState()
{
    switch (TConfig::Instance()->OpenSection(PreferencesSection)->ReadInteger("WindowState", 2)) {
    case 1:
        setWindowState(Qt::WindowMinimized);
        break;
    case 2:
        setWindowState(Qt::WindowMaximized);
        break;
    default:
        setWindowState(Qt::WindowNoState);
    }
}

// A damaged settings file or a value of the wrong kind is told before the connect dialog
// shows the saved logins, so that a login that could not be kept is no mystery.
void TMainForm::ShowSettingsNotices()
{
    // A quit asked for or under way holds up for no box: the notices went to the error output.
    if (ending_ || TQuitRequest::Pending())
        return;
    AnsiString text;
    for (const AnsiString& notice : SettingsNotices::Take())
        text += (text.empty() ? "" : "\n\n") + notice;
    if (!text.empty())
        ErrorBox::Show(text, TConfig::ApplicationTitle);
}

int TMainForm::WindowStateValue() const
{
    if (isMinimized())
        return 1;
    return isMaximized() ? 2 : 0;
}

void TMainForm::RestoreBars()
{
    for (QToolBar* bar : CustomizableBars())
        TToolbarLayout::TBXInitializeToolbar(bar, ToolbarsSection, TToolbarLayout::NoText);
    // What Customize stores for the side bar comes back too; until then it keeps its design.
    TToolbarLayout::TBXInitializeToolbar(ui->SideBar, ToolbarsSection,
                                         TToolbarLayout::TextUnderImages);
    const auto visible = [](const char* bar, bool byDefault) {
        return TConfig::Instance()
            ->OpenSection(AnsiString(ToolbarsSection) + "\\" + bar + "\\Options")
            ->ReadBool("Visible", byDefault);
    };
    StatusBar->setVisible(visible("StatusBar", true));
    ui->MDIBar->setVisible(visible("MDIBar", true));
    ui->SideBar->setVisible(visible("SideBar", false));

    // Saved positions come after, so they decide the visibility of the bars they hold.
    TConfig* toolbars = TConfig::Instance()->OpenSection(ToolbarsSection);
    if (toolbars->ValueExists(DockStateValue))
        restoreState(QByteArray::fromBase64(
            QByteArray::fromStdString(toolbars->ReadString(DockStateValue, ""))));
    Theme = TThemes::Stored(ToolbarsSection);
    TThemes::Apply(Theme);

    const std::pair<QWidget*, QAction*> toggles[] = {
        {ui->SideBar, ui->actViewSideBar},
        {ui->StandardToolBar, ui->actViewStandardToolBar},
        {ui->AdditionalToolBar, ui->actViewAdditionalToolbar},
        {ui->DBAToolBar, ui->actViewDBAToolbar},
        {ui->WindowToolBar, ui->actViewWindowBar},
        {ui->MDIBar, ui->actViewMDIBar},
        {StatusBar, ui->actViewStatusBar}};
    for (const auto& [bar, toggle] : toggles)
        toggle->setChecked(!bar->isHidden());
}

void TMainForm::LoadTips()
{
    const AnsiString path = TPreferences::Instance()->ProgramFolder + "tips.txt";
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ErrorBox::Show("File " + path + " cannot be found.", "Error");
        return;
    }
    Tips->Tips = ReadLines(file);
    TipGenerator().seed(static_cast<std::mt19937::result_type>(std::time(nullptr)));
    ChooseRandomTip();
    if (Tips->ShowOnStartup)
        Tips->Execute(this);
}

void TMainForm::ChooseRandomTip()
{
    const auto count = static_cast<std::mt19937::result_type>(Tips->Tips.size());
    Tips->CurrentTip = count == 0 ? 0 : static_cast<int>(TipGenerator()() % count);
}

void TMainForm::DisplayHint(const QString& hint)
{
    if (!hint.isEmpty()) {
        StatusBar->SetPanelText(0, hint.toStdString());
        return;
    }
    ShowStandingStatus();
}

// What a window last told of its work (rows affected, a result cut short by a transaction's
// end) stands while that window is the active one: a hint passing over it, or the user working
// in another window meanwhile, no longer takes it away before it is read.
void TMainForm::ShowStandingStatus()
{
    const auto* active = qobject_cast<const T_ChildWin*>(ui->MDIArea->activeSubWindow());
    const AnsiString outcome = active ? active->StandingOutcome() : AnsiString();
    if (!outcome.empty()) {
        StatusBar->SetPanelText(0, outcome);
        return;
    }
    const auto dialect = TDatabaseManager::Instance()->GetSQL();
    StatusBar->SetPanelText(0, dialect ? dialect->Version : AnsiString());
}

void TMainForm::FormActivate()
{
    // The SQL editor window takes the files and clears the list, so they open once; a window
    // of the desktop being reopened may hold them as tabs already, and a quit opens nothing.
    if (desktopReopened_ && !TQuitRequest::Pending() && !TCommandLine::Arguments().empty())
        ui->actSQL->trigger();
}

void TMainForm::TipsCloseDialog()
{
    TConfig::Instance()->OpenSection(TipsSection)->WriteBool("ShowOnStartup", Tips->ShowOnStartup);
}

void TMainForm::actTipsExecute()
{
    ChooseRandomTip();
    Tips->Execute(this);
}

void TMainForm::FormDestroy()
{
    destroyed_ = true;
    // What the program meets from now on goes to the error output only: it is ending.
    SettingsNotices::SetListener({});
    TConfig::Instance()
        ->OpenSection(PreferencesSection)
        ->WriteInteger("WindowState", WindowStateValue());
    // Written only when the user changed the bars: the layout also holds the central area's
    // size, which follows what the window shows, and a run that changed nothing leaves the
    // settings as they were.
    const QByteArray barLayout = saveState();
    if (barLayout != shownBarLayout_)
        TConfig::Instance()
            ->OpenSection(ToolbarsSection)
            ->WriteString(DockStateValue, barLayout.toBase64().toStdString());
    TConfig::Instance()->Close();
}

bool TMainForm::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::StatusTip:
        DisplayHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    case QEvent::WindowActivate:
        FormActivate();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

bool TMainForm::focusNextPrevChild(bool next)
{
    return TPaneCycle::TabRound(this, next) || QMainWindow::focusNextPrevChild(next);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // The windows' work (the editor's texts) is kept first: a user who cancels keeps the program.
    if (!windows_->MayCloseAll()) {
        event->ignore();
        return;
    }
    try {
        for (const TManagedConnection& connection : TDatabaseManager::Instance()->Connections())
            if (!SettleTransaction(const_cast<TManagedConnection*>(&connection))) {
                event->ignore();
                return;
            }
    } catch (const std::exception& error) {
        // A commit the server refused: the program stays, with the transaction to look at.
        ErrorBox::Show(ErrorBox::ApplicationText(error.what()), TConfig::ApplicationTitle);
        event->ignore();
        return;
    }
    // The program is ending: what it cannot save now goes to the error output, no box holds
    // up the quit (nor one the closing windows' own saves had called for).
    SettingsNotices::SetListener({});
    noticesTimer_->stop();
    ending_ = true;
    if (TDesktopState::Kept())
        desktop_->Save();
    QMainWindow::closeEvent(event);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    shownBarLayout_ = saveState();
    desktopReopened_ = false;
    // Reopened from the event loop, once the window is on the screen: reading a large tab's file
    // takes a while, and the window shows meanwhile, as does how far the reading has come.
    QTimer::singleShot(0, this, [this] {
        if (TDesktopState::Kept() && isVisible()) {
            desktop_->Restore();
            // A window reopened on the current connection may have switched its schema.
            ShowBrowsedSchema();
            ShowWindowsConnections();
        }
        desktopReopened_ = true;
        if (isActiveWindow())
            FormActivate();
        emit Shown();
    });
}

// Set-up

QAction* TMainForm::Action(const char* name) const
{
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void TMainForm::SetImages()
{
    const TImageList& pictures = T_dlgGlobals::Instance().PngImageList;
    for (const auto& command : CommandImages)
        Action(command.Action)->setIcon(pictures.Icon(pictures.IndexOf(command.Image)));
    for (QAction* action : findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        ShortcutTips::Show(action);
}

void TMainForm::AddConnectionBoxes()
{
    auto* row = new TMenuBarRow(ui->MainMenu);
    // Each box is named by what it holds, for the pointer resting on it and for screen readers.
    const auto addBox = [row](const char* name, const char* holds, int editWidth, int listWidth) {
        // The row may be narrower than an entry: the box then cuts it with "…".
        auto* box = new TElidedComboBox;
        box->setObjectName(name);
        box->setToolTip(holds);
        box->setAccessibleName(holds);
        box->setMinimumWidth(editWidth);
        box->view()->setMinimumWidth(listWidth);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        row->Add(box);
        return box;
    };
    TBXcbLRU = addBox("TBXcbLRU", "Recent connections", 200, 196);
    TBXcbLRU->setMaxVisibleItems(7);
    // Wider where the row has room, its entries show whole, "(PostgreSQL)" at their end too.
    TBXcbLRU->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    TBXcbDatabases = addBox("TBXcbDatabases", "Databases", 104, 100);
    TBXcbDatabases->hide();

    connect(TBXcbLRU, &QComboBox::activated, this, [this](int index) {
        Guarded([&] { SelectEntry(TBXcbLRU, shownRecent_, index, &TMainForm::TBXcbLRUChange); })();
    });
    connect(TBXcbDatabases, &QComboBox::activated, this, [this](int index) {
        Guarded([&] {
            if (index != shownDatabase_.Index && !WindowsLeaveDatabase()) {
                const QSignalBlocker quiet(TBXcbDatabases);
                TBXcbDatabases->setCurrentIndex(shownDatabase_.Index);
                return;
            }
            SelectEntry(TBXcbDatabases, shownDatabase_, index, &TMainForm::TBXcbDatabasesChange);
        })();
    });
}

void TMainForm::FollowThemeInWorkspace()
{
    const auto colour = [this] {
        ui->MDIArea->setBackground(Colors::ToQColor(Colors::clAppWorkSpace));
    };
    colour();
    connect(TEnvironmentChanges::Instance(), &TEnvironmentChanges::Changed, this, colour);
}

void TMainForm::ConnectCommands()
{
    const std::pair<const char*, T_ChildWin* (TMainForm::*)()> factories[] = {
        {"actSQL", &TMainForm::CreateChildSQL},
        {"actTables", &TMainForm::CreateChildTables},
        {"actIndexes", &TMainForm::CreateChildIndexes},
        {"actConstraints", &TMainForm::CreateChildConstraints},
        {"actObjects", &TMainForm::CreateChildObjects},
        {"actJavaObjects", &TMainForm::CreateChildJavaObjects},
        {"actUsers", &TMainForm::CreateChildUsers},
        {"actSessions", &TMainForm::CreateChildSessions},
        {"actTablespaces", &TMainForm::CreateChildTablespaces},
        {"actSynonyms", &TMainForm::CreateChildSynonyms},
        {"actDBLinks", &TMainForm::CreateChildDBLinks},
        {"actJobs", &TMainForm::CreateChildJobs},
        {"actDomains", &TMainForm::CreateChildDomains},
        {"actDirectories", &TMainForm::CreateChildDirectories},
        {"actERDiagram", &TMainForm::CreateChildERDiagrams},
        {"actExport", &TMainForm::CreateChildExport},
    };
    for (const auto& [name, factory] : factories)
        connect(Action(name), &QAction::triggered, this,
                Guarded([this, factory] { (this->*factory)(); }));

    const std::pair<const char*, void (TMainForm::*)()> commands[] = {
        {"actConnect", &TMainForm::actConnectExecute},
        {"actTransactionStart", &TMainForm::actTransactionStartExecute},
        {"actTransactionCommit", &TMainForm::actTransactionCommitExecute},
        {"actTransactionRollback", &TMainForm::actTransactionRollbackExecute},
        {"actOptions", &TMainForm::actOptionsExecute},
        {"actDateTime", &TMainForm::actDateTimeExecute},
        {"actGuid", &TMainForm::actGuidExecute},
        {"actViewCustomize", &TMainForm::actViewCustomizeExecute},
        {"actHelp", &TMainForm::actHelpExecute},
        {"actTips", &TMainForm::actTipsExecute},
        {"actAbout", &TMainForm::actAboutExecute},
        {"actExit", &TMainForm::actExitExecute},
    };
    for (const auto& [name, handler] : commands)
        connect(Action(name), &QAction::triggered, this, Guarded(this, handler));
}

void TMainForm::ConnectWindowCommands()
{
    windows_ = new TWindowMenu(ui->MDIArea, ui->mnuWindow, ui->MDIBar, ui->WindowCloseAllAct, this);
    connect(ui->MDIArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (window)
            ShowStandingStatus();
    });
    connect(ui->WindowCascadeAct, &QAction::triggered, this,
            Guarded(this, &TMainForm::WindowCascadeActExecute));
    connect(ui->WindowTileHorizontalAct, &QAction::triggered, this,
            Guarded(this, &TMainForm::WindowTileHorizontalActExecute));
    connect(ui->WindowTileVerticalAct, &QAction::triggered, this,
            Guarded(this, &TMainForm::WindowTileVerticalActExecute));
    connect(ui->WindowMinimizeAllAct, &QAction::triggered, this,
            Guarded(this, &TMainForm::WindowMinimizeAllActExecute));
    connect(ui->WindowCloseAllAct, &QAction::triggered, this,
            Guarded(this, &TMainForm::WindowCloseAllActExecute));
    // The keyboard goes round the panes of the window, and through the child windows.
    connect(ui->actNextPane, &QAction::triggered, this, [this] { TPaneCycle::Move(this, true); });
    connect(ui->actPreviousPane, &QAction::triggered, this,
            [this] { TPaneCycle::Move(this, false); });
    connect(ui->actNextWindow, &QAction::triggered, ui->MDIArea, &QMdiArea::activateNextSubWindow);
    connect(ui->actPreviousWindow, &QAction::triggered, ui->MDIArea,
            &QMdiArea::activatePreviousSubWindow);
    // The clipboard commands act on the focused edit control; the child windows show them.
    const std::pair<QAction*, const char*> editCommands[] = {
        {ui->EditCutAct, "cut"}, {ui->EditCopyAct, "copy"}, {ui->EditPasteAct, "paste"}};
    for (const auto& [command, slot] : editCommands)
        connect(command, &QAction::triggered, this, [slot] {
            QWidget* focused = QApplication::focusWidget();
            const QByteArray signature = QByteArray(slot) + "()";
            if (focused && focused->metaObject()->indexOfSlot(signature) >= 0)
                QMetaObject::invokeMethod(focused, slot);
        });
}

void TMainForm::ConnectBarToggles()
{
    const std::pair<QAction*, void (TMainForm::*)()> toggles[] = {
        {ui->actViewSideBar, &TMainForm::actViewSideBarExecute},
        {ui->actViewStandardToolBar, &TMainForm::actViewStandardToolBarExecute},
        {ui->actViewAdditionalToolbar, &TMainForm::actViewAdditionalToolbarExecute},
        {ui->actViewDBAToolbar, &TMainForm::actViewDBAToolbarExecute},
        {ui->actViewWindowBar, &TMainForm::actViewWindowBarExecute},
        {ui->actViewMDIBar, &TMainForm::actViewMDIBarExecute},
        {ui->actViewStatusBar, &TMainForm::actViewStatusBarExecute},
    };
    for (const auto& [toggle, handler] : toggles)
        connect(toggle, &QAction::triggered, this, Guarded(this, handler));
    // A bar hidden or shown any other way keeps its toggle true to it.
    const std::pair<QToolBar*, QAction*> bars[] = {
        {ui->SideBar, ui->actViewSideBar},
        {ui->StandardToolBar, ui->actViewStandardToolBar},
        {ui->AdditionalToolBar, ui->actViewAdditionalToolbar},
        {ui->DBAToolBar, ui->actViewDBAToolbar},
        {ui->WindowToolBar, ui->actViewWindowBar},
        {ui->MDIBar, ui->actViewMDIBar}};
    for (const auto& [bar, toggle] : bars)
        connect(bar, &QToolBar::visibilityChanged, toggle,
                [bar, toggle] { toggle->setChecked(!bar->isHidden()); });
}

void TMainForm::ConnectHelpCommands()
{
    for (const auto& help : OnlineHelp)
        connect(Action(help.Action), &QAction::triggered, this,
                Guarded([this, server = help.Server] { OpenOnlineHelp(server); }));
}

QMenu* TMainForm::createPopupMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName("TBXPopupMenu1");
    menu->addActions({ui->actViewSideBar, ui->actViewStandardToolBar, ui->actViewAdditionalToolbar,
                      ui->actViewDBAToolbar, ui->actViewWindowBar, ui->actViewMDIBar,
                      ui->actViewStatusBar});
    menu->addSeparator();
    menu->addAction(ui->actViewCustomize);
    return menu;
}

// Connections

void TMainForm::actConnectExecute()
{
    if (!SettleTransaction(TDatabaseManager::Instance()->GetCurrent()))
        return;
    LRUEnabled = false;
    TBrowsedSchema::KeepAcross([this] {
        if (services_.ConnectDialog)
            services_.ConnectDialog(this);
        else
            ShowConnectDialog(this);
    });
    FillRecentConnections();
    UpdateConnectionActions();
    LRUEnabled = true;
}

void TMainForm::SelectEntry(QComboBox* box, TShownEntry& shown, int index,
                            void (TMainForm::*change)(const QString&))
{
    {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(index);
    }
    if (box->currentIndex() == shown.Index && box->currentText() == shown.Text)
        return;
    const TShownEntry former = shown;
    shown = {box->currentIndex(), box->currentText()};
    try {
        (this->*change)(shown.Text);
    } catch (...) {
        // The box shows no connection or schema that the change did not reach.
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(former.Index);
        shown = former;
        throw;
    }
}

void TMainForm::FillRecentConnections()
{
    TLoginManager* logins = TLoginManager::Instance();
    {
        const QSignalBlocker quiet(TBXcbLRU);
        TBXcbLRU->clear();
        for (int i = 0; i < logins->Count(); ++i) {
            const TLogin login = logins->GetLogin(i);
            TBXcbLRU->addItem(TRecentConnections::EntryIcon(login),
                              QString::fromStdString(
                                  TRecentConnections::EntryText(login, logins->ShownCaption(i))));
        }
    }
    SelectEntry(TBXcbLRU, shownRecent_, logins->Count() > 0 ? 0 : -1, &TMainForm::TBXcbLRUChange);
}

void TMainForm::TBXcbLRUChange(const QString&)
{
    TLoginManager* logins = TLoginManager::Instance();
    if (!LRUEnabled || logins->Count() == 0)
        return;
    const TLogin login = logins->GetLogin(TBXcbLRU->currentIndex());
    const ConnectionType type = ConnectionTypeFromName(login.ConnType);
    AnsiString password = login.Password;
    if (!login.SavePassword) {
        password.clear();
        if (!AskPassword(password))
            return;
    }
    if (!SettleTransaction(TDatabaseManager::Instance()->GetCurrent())) {
        // The box goes back to the connection that stays.
        LRUEnabled = false;
        FillRecentConnections();
        LRUEnabled = true;
        return;
    }
    ServerType found = stype::None;
    bool opened = false;
    TBrowsedSchema::KeepAcross([&] {
        opened = OpenConnection(type, login.User, password, login.Service, login.ExtraParam,
                                login.ExtraString, found, login.Port);
    });
    if (!opened)
        return;
    LRUEnabled = false;
    logins->Add(login.User, login.Service, password, found, ConnectionTypeName(type),
                login.ExtraParam, login.ExtraString, login.Port, login.SavePassword);
    FillRecentConnections();
    UpdateConnectionActions();
    LRUEnabled = true;
}

bool TMainForm::AskPassword(AnsiString& password)
{
    if (services_.PasswordPrompt)
        return services_.PasswordPrompt(this, password);
    T_ChangeName prompt(this, password, "Password", "Enter password", true);
    return prompt.exec() == QDialog::Accepted;
}

void TMainForm::UpdateConnectionActions()
{
    TManagedConnection* current = TDatabaseManager::Instance()->GetCurrent();
    TConnectionFacts facts{current->ServerType, current->ConnectionType, bool(current->SQL)};
    if (current->ServerType == stype::PostgreSQL && current->Connection)
        facts.AtLeast7_5 = current->Connection->ServerVersionAtLeast(7, 5);
    for (const auto& [name, enabled] : TConnectionActions::States(facts))
        Action(name.c_str())->setEnabled(enabled);
    ShowTransactionState();

    const bool databases =
        TConnectionActions::ShowsDatabasesBox(current->ServerType) && current->SQL;
    if (databases)
        FillDatabases();
    TBXcbDatabases->setVisible(databases);
    if (current->SQL)
        StatusBar->SetPanelText(0, current->SQL->Version);
    ShowWindowsConnections();
}

// A connection opened now may differ from an older one by its port alone: the windows of both
// name their ports from now on.
void TMainForm::ShowWindowsConnections()
{
    for (T_ChildWin* window : T_ChildWin::OpenWindows())
        window->ShowConnection();
}

void TMainForm::FillDatabases()
{
    TManagedConnection* current = TDatabaseManager::Instance()->GetCurrent();
    TStrings names;
    TStatementWait::Run([&] { current->SQL->FillSchemas(&names); });
    {
        const QSignalBlocker quiet(TBXcbDatabases);
        TBXcbDatabases->clear();
        for (const AnsiString& name : names)
            TBXcbDatabases->addItem(QString::fromStdString(name));
        // Until something is selected the box goes on showing its earlier text.
        shownDatabase_.Index = TBXcbDatabases->findText(shownDatabase_.Text);
        TBXcbDatabases->setCurrentIndex(shownDatabase_.Index);
    }
    // A connection that browses a schema keeps it (the connect dialog cancelled, the connection
    // opened again): its windows go on showing that schema.
    if (ShowBrowsedSchema())
        return;
    AnsiString savedDatabase;
    TLoginManager* logins = TLoginManager::Instance();
    if (TBXcbLRU->currentIndex() >= 0 && TBXcbLRU->currentIndex() < logins->Count())
        savedDatabase = logins->GetLogin(TBXcbLRU->currentIndex()).ExtraString;
    const std::optional<int> index = TConnectionActions::DatabaseToSelect(
        current->ServerType, current->ConnectionType, names.Lines(), current->SQL->CurrentUser,
        savedDatabase);
    if (!index)
        return;
    // The box may show that text already, when no change runs: the connection browses it all the
    // same.
    if (current->ServerType == stype::PostgreSQL && *index < names.Count())
        TBrowsedSchema::Switch(*current, names[*index]);
    SelectEntry(TBXcbDatabases, shownDatabase_, *index, &TMainForm::TBXcbDatabasesChange);
}

void TMainForm::TBXcbDatabasesChange(const QString& name)
{
    TBrowsedSchema::Switch(*TDatabaseManager::Instance()->GetCurrent(), name.toStdString());
    for (T_ChildWin* window : WindowsOfCurrentConnection())
        window->DatabaseChanged();
}

bool TMainForm::ShowBrowsedSchema()
{
    const QString schema =
        QString::fromStdString(TDatabaseManager::Instance()->GetCurrent()->Schema);
    const int index = schema.isEmpty() ? -1 : TBXcbDatabases->findText(schema);
    if (index < 0)
        return false;
    const QSignalBlocker quiet(TBXcbDatabases);
    TBXcbDatabases->setCurrentIndex(index);
    shownDatabase_ = {index, schema};
    return true;
}

// The open windows of the current connection, which the databases box switches under them.
std::vector<T_ChildWin*> TMainForm::WindowsOfCurrentConnection() const
{
    std::vector<T_ChildWin*> windows = T_ChildWin::OpenWindows();
    const TManagedConnection* current = TDatabaseManager::Instance()->GetCurrent();
    std::erase_if(windows,
                  [current](const T_ChildWin* window) { return window->Connection != current; });
    return windows;
}

bool TMainForm::WindowsLeaveDatabase() const
{
    for (T_ChildWin* window : WindowsOfCurrentConnection())
        if (!window->LeavesDatabase())
            return false;
    return true;
}

void TMainForm::actTransactionStartExecute()
{
    RunTransactionStep(&TTransactionControl::Start);
}

void TMainForm::actTransactionCommitExecute()
{
    RunTransactionStep(&TTransactionControl::Commit);
}

void TMainForm::actTransactionRollbackExecute()
{
    RunTransactionStep(&TTransactionControl::Rollback);
}

void TMainForm::TimerTransactionTimer()
{
    // The connection belongs to the running statement until it ends.
    if (TStatementWait::Running())
        return;
    RunTransactionStep(&TTransactionControl::Tick);
}

void TMainForm::RunTransactionStep(void (TTransactionControl::*step)(TManagedConnection*))
{
    const TScopeExit showing([this] { ShowTransactionState(); });
    (transactions_.*step)(TDatabaseManager::Instance()->GetCurrent());
}

bool TMainForm::SettleTransaction(TManagedConnection* connection)
{
    const bool settled = transactions_.SettleBeforeClose(
        connection, [this](const AnsiString& question) { return AskAboutTransaction(question); });
    ShowTransactionState();
    return settled;
}

TTransactionControl::TAnswer TMainForm::AskAboutTransaction(const AnsiString& question)
{
    if (services_.TransactionQuestion)
        return services_.TransactionQuestion(this, question);
    switch (QMessageBox::question(
        this, TTransactionControl::SettleCaption, QString::fromStdString(question),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return TTransactionControl::TAnswer::Commit;
    case QMessageBox::No:
        return TTransactionControl::TAnswer::Rollback;
    default:
        return TTransactionControl::TAnswer::Keep;
    }
}

void TMainForm::ShowTransactionState()
{
    const TTransactionControl::State& state = transactions_.Current();
    // With no connection there is nothing to start a transaction on, as nothing to end.
    const TManagedConnection* current = TDatabaseManager::Instance()->GetCurrent();
    ui->actTransactionStart->setEnabled(state.StartEnabled && current->Connection &&
                                        current->ServerType != stype::None);
    ui->actTransactionCommit->setEnabled(state.CommitEnabled);
    ui->actTransactionRollback->setEnabled(state.RollbackEnabled);
    if (!state.TimerOn)
        TimerTransaction->stop();
    else if (!TimerTransaction->isActive())
        TimerTransaction->start();
}

// Child windows

T_ChildWin* TMainForm::CreateChildSQL()
{
    return CreateChild(ChildKind::SQL);
}
T_ChildWin* TMainForm::CreateChildTables()
{
    return CreateChild(ChildKind::Tables);
}
T_ChildWin* TMainForm::CreateChildIndexes()
{
    return CreateChild(ChildKind::Indexes);
}
T_ChildWin* TMainForm::CreateChildConstraints()
{
    return CreateChild(ChildKind::Constraints);
}
T_ChildWin* TMainForm::CreateChildObjects()
{
    return CreateChild(ChildKind::Objects);
}
T_ChildWin* TMainForm::CreateChildJavaObjects()
{
    return CreateChild(ChildKind::JavaObjects);
}
T_ChildWin* TMainForm::CreateChildUsers()
{
    return CreateChild(ChildKind::Users);
}
T_ChildWin* TMainForm::CreateChildSessions()
{
    return CreateChild(ChildKind::Sessions);
}
T_ChildWin* TMainForm::CreateChildTablespaces()
{
    return CreateChild(ChildKind::Tablespaces);
}
T_ChildWin* TMainForm::CreateChildSynonyms()
{
    return CreateChild(ChildKind::Synonyms);
}
T_ChildWin* TMainForm::CreateChildDBLinks()
{
    return CreateChild(ChildKind::DBLinks);
}
T_ChildWin* TMainForm::CreateChildJobs()
{
    return CreateChild(ChildKind::Jobs);
}
T_ChildWin* TMainForm::CreateChildDomains()
{
    return CreateChild(ChildKind::Domains);
}
T_ChildWin* TMainForm::CreateChildDirectories()
{
    return CreateChild(ChildKind::Directories);
}
T_ChildWin* TMainForm::CreateChildERDiagrams()
{
    return CreateChild(ChildKind::ERDiagrams);
}
T_ChildWin* TMainForm::CreateChildExport()
{
    return CreateChild(ChildKind::Export);
}

T_ChildWin* TMainForm::CreateChild(ChildKind kind)
{
    T_ChildWin* window = TChildFactories::Create(kind, nullptr, &StatusBar);
    if (!window)
        return nullptr;
    // The transaction commands show at once what a statement typed in an editor did.
    if (auto* editor = qobject_cast<T_ChildSQL*>(window))
        connect(editor, &T_ChildSQL::StatementRan, this,
                Guarded([this] { RunTransactionStep(&TTransactionControl::Tick); }));
    // A window shown in its normal state gets a good part of the area, not its bare minimum;
    // the area places it by that size, and it opens wholly inside the area.
    const QSize area = ui->MDIArea->viewport()->size();
    window->resize(window->size().expandedTo(area * 3 / 4).boundedTo(area));
    TNormalBounds::Follow(window);
    ui->MDIArea->addSubWindow(window);
    window->show();
    SetupChildWindow(window);
    windows_->KeepInside(window);
    window->TakeKeyboard();
    return window;
}

void TMainForm::SetupChildWindow(T_ChildWin* window)
{
    if (windows_->ChildWindows().size() != 1)
        return;
    switch (
        TConfig::Instance()->OpenSection(PreferencesSection)->ReadInteger("ChildWindowState", 2)) {
    case 1:
        window->showMinimized();
        break;
    case 2:
        window->showMaximized();
        break;
    default:
        window->showNormal();
    }
}

QList<QToolBar*> TMainForm::CustomizableBars() const
{
    return {ui->StandardToolBar, ui->AdditionalToolBar, ui->DBAToolBar, ui->TransactionToolBar,
            ui->WindowToolBar};
}

// Tools, help and exit

void TMainForm::actOptionsExecute()
{
    TToolDialogs::Execute(ToolDialog::EnvironmentOptions, this);
}

void TMainForm::actDateTimeExecute()
{
    const double now = DateTimeNumbers::NumberOf(QDate::currentDate(), QTime::currentTime());
    ShowDateTimeDialog(this, ClipboardDateTime(QGuiApplication::clipboard()->text(), now));
}

void TMainForm::actGuidExecute()
{
    ShowGuidDialog(this);
}

void TMainForm::actViewCustomizeExecute()
{
    if (TToolDialogs::Execute(ToolDialog::ToolbarEditor, this))
        return;
    TToolbarEditNewForm editor(this, ToolbarsSection, ui->SideBar);
    editor.exec();
    Theme = TThemes::Current();
}

bool TMainForm::OpenUrl(const QUrl& address) const
{
    return services_.OpenUrl ? services_.OpenUrl(address) : QDesktopServices::openUrl(address);
}

void TMainForm::actHelpExecute()
{
    THelpPage::Open();
}

void TMainForm::OpenOnlineHelp(const char* server)
{
    for (const auto& help : OnlineHelp)
        if (std::string_view(help.Server) == server) {
            const AnsiString address = TConfig::Instance()
                                           ->OpenSection(OnlineHelpSection)
                                           ->ReadString(server, help.Address);
            // A stored address opens only as a web page: the settings cannot start a program.
            TLinkOpener([this](const QUrl& url) {
                OpenUrl(url);
            }).Open(QString::fromStdString(address));
        }
}

void TMainForm::actAboutExecute()
{
    if (auto* about = findChild<TAboutBox*>(QString(), Qt::FindDirectChildrenOnly))
        about->exec();
}

void TMainForm::actExitExecute()
{
    close();
}

// Windows

void TMainForm::WindowCascadeActExecute()
{
    windows_->Cascade();
}

void TMainForm::WindowTileHorizontalActExecute()
{
    windows_->TileHorizontally();
}

void TMainForm::WindowTileVerticalActExecute()
{
    windows_->TileVertically();
}

void TMainForm::WindowMinimizeAllActExecute()
{
    windows_->MinimizeAll();
}

void TMainForm::WindowCloseAllActExecute()
{
    windows_->CloseAll();
}

void TMainForm::WindowCloseAllActUpdate()
{
    windows_->UpdateCloseAll();
}

// Bars

void TMainForm::ToggleBar(QAction* toggle, QWidget* bar, const char* barName)
{
    bar->setVisible(toggle->isChecked());
    TConfig::Instance()
        ->OpenSection(AnsiString(ToolbarsSection) + "\\" + barName + "\\Options")
        ->WriteBool("Visible", !bar->isHidden());
}

void TMainForm::actViewSideBarExecute()
{
    ToggleBar(ui->actViewSideBar, ui->SideBar, "SideBar");
}

void TMainForm::actViewStandardToolBarExecute()
{
    ToggleBar(ui->actViewStandardToolBar, ui->StandardToolBar, "StandardToolBar");
}

void TMainForm::actViewAdditionalToolbarExecute()
{
    ToggleBar(ui->actViewAdditionalToolbar, ui->AdditionalToolBar, "AdditionalToolBar");
}

void TMainForm::actViewDBAToolbarExecute()
{
    ToggleBar(ui->actViewDBAToolbar, ui->DBAToolBar, "DBAToolBar");
}

void TMainForm::actViewWindowBarExecute()
{
    ToggleBar(ui->actViewWindowBar, ui->WindowToolBar, "WindowToolBar");
}

void TMainForm::actViewMDIBarExecute()
{
    ToggleBar(ui->actViewMDIBar, ui->MDIBar, "MDIBar");
}

void TMainForm::actViewStatusBarExecute()
{
    ToggleBar(ui->actViewStatusBar, StatusBar, "StatusBar");
}
