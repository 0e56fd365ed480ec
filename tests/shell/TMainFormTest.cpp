/*
 * Tests the main window from start to shutdown. The cases cover the defaults written on a first
 * run and the reports of damaged or unwritable settings. They also cover removing the temporaries
 * that killed saves left behind, the tip-of-the-day dialog, status-bar panel sizes and hints,
 * command-line files handed to the SQL editor, and the window and toolbar state kept between runs.
 * The fixture points the shared settings store at a temporary folder, releases the connection
 * manager, clears the command line, and records every error box as "caption|text". Start builds
 * the form with a connect-dialog callback that records what was visible, shown and loaded at that
 * moment. Stored values are read back through helpers that tell a missing value from a zero.
 */
#include "shell/TMainForm.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include "childwin/TStatusBar.h"
#include "childwin/T_ChildWin.h"
#include "core/access/TDatabaseManager.h"
#include "core/settings/TCommandLine.h"
#include "core/settings/TConfig.h"
#include "core/settings/TFileManager.h"
#include "core/settings/TLoginManager.h"
#include "core/settings/TPreferences.h"
#include "core/settings/TSettingsStore.h"
#include "core/text/TextRoutines.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/TStatementWait.h"
#include "dialects/TStandard.h"
#include "shell/TTips.h"
#include "support/UserInput.h"

namespace
{
// Section paths use backslashes between levels, as TConfig takes them.
constexpr const char* Preferences = "Environment\\Preferences";
constexpr const char* Toolbars = "Environment\\Toolbars";
constexpr const char* TipsSection = "Environment\\Preferences\\Tips";

// What the user saw of the tip dialog.
struct SeenTip {
    // Shown and Text change only when the expected dialog is found; MainWindowVisible starts true
    // so that only a found dialog can clear it.
    bool Shown = false;
    bool MainWindowVisible = true;
    QString Text;
};

// Every case starts from an empty settings store, a program folder of its own, no connection
// and no command line; error boxes and the start-up connect dialog are recorded.
class TMainFormTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // TConfig is a shared instance, so it is closed first; values from an earlier case must
        // not carry over into this folder.
        TConfig::Instance()->Close();
        TSettingsStore::SetFolder(settingsFolder.path().toStdString());
        TDatabaseManager::ReleaseInstance();
        // Only cases that call Keep see command-line arguments.
        TCommandLine::Clear();
        previousBox =
            ErrorBox::SetHandler([this](const AnsiString& text, const AnsiString& caption) {
                boxes.push_back(caption + "|" + text);
            });
    }
    void TearDown() override
    {
        ErrorBox::SetHandler(previousBox);
        TCommandLine::Clear();
        TDatabaseManager::ReleaseInstance();
        TConfig::Instance()->Close();
        // Points the store away from this case's folder, which is deleted along with the fixture.
        TSettingsStore::SetFolder("");
    }

    std::unique_ptr<TMainForm> Start()
    {
        TMainForm::Services services;
        // The program folder is taken from this path, so tips.txt is looked up in programFolder,
        // as the first case checks.
        services.ExecutablePath = ProgramFolder() + "quendralith";
        // Stands in for the real connect dialog and records the state of the start at the moment
        // it would show.
        services.ConnectDialog = [this](QWidget* owner) {
            ++connectDialogs;
            ownerVisibleAtConnect = owner->isVisible();
            boxesAtConnect = boxes;
            loginsAtConnect = TLoginManager::Instance()->Count();
        };
        return std::make_unique<TMainForm>(nullptr, services);
    }
    // The trailing slash lets file names be appended directly.
    AnsiString ProgramFolder() const { return programFolder.path().toStdString() + "/"; }
    void WriteTips(const QByteArray& text)
    {
        // The QFile closes when the helper returns, so the text is on disk before Start reads it.
        QFile file(QString::fromStdString(ProgramFolder() + "tips.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static void StoreInt(const AnsiString& section, const AnsiString& name, int value)
    {
        TConfig::Instance()->OpenSection(section)->WriteInteger(name, value);
    }
    static std::optional<int> StoredInt(const AnsiString& section, const AnsiString& name)
    {
        // ReadInteger falls back to 0, so ValueExists is needed to tell a missing value from a
        // stored zero.
        if (!TConfig::Instance()->OpenSection(section)->ValueExists(name))
            return std::nullopt;
        return TConfig::Instance()->OpenSection(section)->ReadInteger(name, 0);
    }
    static std::optional<int> StoredVisible(const AnsiString& bar)
    {
        // For "SideBar" this reads Visible in "Environment\Toolbars\SideBar\Options".
        return StoredInt(AnsiString(Toolbars) + "\\" + bar + "\\Options", "Visible");
    }
    // Answers the next tip dialog: reads it, optionally clears "show on start-up", closes it.
    static void AnswerTipDialog(SeenTip& seen, bool clearShowOnStartup)
    {
        // The tip dialog is modal and blocks inside Start or the action's trigger, so a zero timer
        // queued beforehand runs inside the dialog's own loop. seen is captured by reference and
        // must outlive that loop.
        QTimer::singleShot(0, [&seen, clearShowOnStartup] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // With no modal widget, or another one, nothing is recorded and Shown stays false.
            if (!dialog || dialog->objectName() != "TipDialog")
                return;
            seen.Shown = true;
            // A dialog without a parent counts as not over a visible main window.
            seen.MainWindowVisible = dialog->parentWidget() && dialog->parentWidget()->isVisible();
            seen.Text = dialog->findChild<QLabel*>("lblTip")->text();
            if (clearShowOnStartup)
                dialog->findChild<QCheckBox*>("chkShowOnStartup")->click();
            // Closed by a mouse click, as a user would close it.
            UserInput::MouseClick(dialog->findChild<QPushButton*>("btnClose"));
        });
    }
    static void Activate(TMainForm& form)
    {
        // Sent synchronously, as when the window gains focus; the command-line cases send it twice
        // to check that the arguments are used once.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&form, &activate);
    }

    QTemporaryDir settingsFolder;
    QTemporaryDir programFolder;
    ErrorBox::Handler previousBox;
    std::vector<AnsiString> boxes;
    // Copy of boxes taken when the connect dialog would show.
    std::vector<AnsiString> boxesAtConnect;
    // -1 means the connect dialog never ran.
    int loginsAtConnect = -1;
    int connectDialogs = 0;
    bool ownerVisibleAtConnect = true;
};
} // namespace

TEST_F(TMainFormTest, AFirstStartWritesItsDefaultsAndReportsMissingTips)
{
    auto form = Start();

    EXPECT_EQ(TPreferences::Instance()->ProgramFolder, ProgramFolder());
    EXPECT_EQ(connectDialogs, 1);
    EXPECT_FALSE(ownerVisibleAtConnect) << "the connect dialog comes before the window shows";
    EXPECT_TRUE(form->LRUEnabled);
    ASSERT_EQ(boxes.size(), 1u);
    // No tips.txt was written, so the first start reports it.
    EXPECT_EQ(boxes[0], "Error|File " + ProgramFolder() + "tips.txt cannot be found.");

    // 2 is the maximised state, which matches the window check further down.
    EXPECT_EQ(StoredInt(Preferences, "WindowState"), 2);
    EXPECT_EQ(StoredVisible("StatusBar"), 1);
    EXPECT_EQ(StoredVisible("MDIBar"), 1);
    // The side bar is stored hidden, as its toolbar below is.
    EXPECT_EQ(StoredVisible("SideBar"), 0);
    EXPECT_EQ(TConfig::Instance()->OpenSection(Toolbars)->ReadString("Theme", ""), "OfficeXP");
    EXPECT_EQ(StoredInt(TipsSection, "ShowOnStartup"), 1);

    EXPECT_EQ(form->windowTitle(), "Quendralith");
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    const struct {
        const char* Name;
        const char* Caption;
        bool Hidden;
    } bars[] = {
        {"StandardToolBar", "Standard", false}, {"AdditionalToolBar", "Additional", false},
        {"DBAToolBar", "DBA", false},           {"TransactionToolBar", "Transaction", false},
        {"WindowToolBar", "Windows", false},    {"MDIBar", "MDI Bar", false},
        {"SideBar", "Favorites", true}};
    // Each bar is found by object name and checked for its caption and whether it is hidden.
    for (const auto& bar : bars) {
        auto* toolbar = form->findChild<QToolBar*>(bar.Name);
        ASSERT_TRUE(toolbar) << bar.Name;
        EXPECT_EQ(toolbar->windowTitle(), bar.Caption);
        EXPECT_EQ(toolbar->isHidden(), bar.Hidden) << bar.Name;
    }
    EXPECT_EQ(form->TimerTransaction->interval(), 3000);
    // The timer exists with its interval but is not running while there is no connection.
    EXPECT_FALSE(form->TimerTransaction->isActive());
}

TEST_F(TMainFormTest, ADamagedSettingsFileIsToldBeforeTheConnectDialogWithTheLoginsKept)
{
    TLoginManager::SetSecretStore(nullptr);
    // A manager of its own writes the two logins into the settings file; Instance() reads them
    // back after the file has been edited.
    TLoginManager logins;
    logins.Add("qdb", "127.0.0.1", "", stype::PostgreSQL, "PostgreSQL", 0, "qdbtest", 5432, false);
    logins.Add("qdb", "127.0.0.1", "", stype::MySQL, "MySQL", 0, "qdbtest", 3306, false);
    StoreInt(Preferences, "WindowState", 0);
    // Closed so that everything is on disk before the text is edited.
    TConfig::Instance()->Close();
    const AnsiString path = settingsFolder.path().toStdString() + "/settings.json";
    AnsiString text = LoadFileText(path);
    // A hand edit: a number written as a text, and a line that is no JSON at all.
    const auto at = text.find("\"WindowState\": 0");
    ASSERT_NE(at, AnsiString::npos);
    // 16 is the length of "\"WindowState\": 0": 13 characters for the quoted name, 2 for ": " and
    // 1 for the digit.
    text.replace(at, 16, "\"WindowState\": \"0\"");
    // rfind finds the newline before the "Logins" key, and +1 moves to the start of that line, so
    // the bad line goes right before it. With no newline before the key, npos+1 wraps to 0 and the
    // bad line goes at the very start.
    text.insert(text.rfind('\n', text.find("\"Logins\"")) + 1, "oops\n");
    // trunc replaces the whole file with the edited text.
    std::ofstream(path, std::ios::trunc) << text;
    // Loaded before Start so the count the connect dialog sees comes from the edited file.
    TLoginManager::Instance()->LoadAll();

    auto form = Start();
    ASSERT_EQ(connectDialogs, 1);
    ASSERT_EQ(boxesAtConnect.size(), 1u) << "told before the connect dialog shows the logins";
    EXPECT_EQ(boxesAtConnect[0],
              "Quendralith|The settings file " + path + " is damaged. It was set aside as " + path +
                  ".corrupt; what could be read of it is kept (1 damaged line was left out)."
                  "\n\nThe setting \"WindowState\" in Environment\\Preferences holds a text "
                  "where a number belongs; its default 2 is used instead.");
    // Both logins survive the damaged line that was left out.
    EXPECT_EQ(loginsAtConnect, 2);
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized) << "the default state";
    // The set-aside copy holds the edited text byte for byte.
    EXPECT_EQ(LoadFileText(path + ".corrupt"), text);
}

// Saves killed half-way (by a crash, a power cut) left their temporaries beside the files; the
// next start removes them, but not the one of a save another running program has in flight.
TEST_F(TMainFormTest, AtStartTheTemporariesOfKilledSavesGo)
{
    QTemporaryDir dataFolder;
    const AnsiString savedUserFolder = TPreferences::Instance()->UserFolder;
    // The trailing slash matches the form the preferences use for folders.
    TPreferences::Instance()->UserFolder = dataFolder.path().toStdString() + "/";
    // A sibling of the data folder named after it plus "-work", outside both temporary folders, so
    // it is removed by hand at the end.
    const QString elsewhere =
        dataFolder.path() + "/../" + QFileInfo(dataFolder.path()).fileName() + "-work";
    QDir().mkpath(elsewhere);
    // A listed file in that folder makes the start look there too.
    TConfig::Instance()->OpenSection("Files\\01")->WriteString("Name", "report");
    TConfig::Instance()
        ->OpenSection("Files\\01")
        ->WriteString("File", (elsewhere + "/report.sql").toStdString());
    // One leftover in each place a save can leave one: the settings folder, the user folder, its
    // files subfolder, and the folder of a listed file.
    const QStringList left{settingsFolder.path() + "/.settings.json.1x2y.quendralith-save",
                           dataFolder.path() + "/.history.txt.9zz.quendralith-save",
                           dataFolder.path() + "/files/.temp.sql.abc.quendralith-save",
                           elsewhere + "/.report.sql.q7.quendralith-save"};
    const QString inFlight = dataFolder.path() + "/files/.held.sql.k2.quendralith-save";
    // Same tail as the held temporary, but without the leading dot and the save ending, so it is
    // the user's file and must stay.
    const QString usersOwn = elsewhere + "/report.sql.k2";
    QDir().mkpath(dataFolder.path() + "/files");
    // Access and modification times are set an hour back, like those of a save killed earlier.
    const struct timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const QString& path : left + QStringList{inFlight, usersOwn}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write("part of a text");
        file.close();
        ASSERT_EQ(::utimensat(AT_FDCWD, path.toLocal8Bit().constData(), anHourAgo, 0), 0);
    }
    // Another program's save holds its temporary while it writes.
    const int held = ::open(inFlight.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    auto form = Start();
    for (const QString& path : left)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFile::exists(inFlight));
    EXPECT_TRUE(QFile::exists(usersOwn));
    ::close(held);
    // The form goes before its folders are removed.
    form.reset();
    QDir(elsewhere).removeRecursively();
    TPreferences::Instance()->UserFolder = savedUserFolder;
}

// A settings file that can no longer be written is told once in a box, but not over the running
// box of a connect or statement being waited for: after it.
TEST_F(TMainFormTest, ASettingsFileThatCannotBeWrittenIsToldOnceAfterAnyWait)
{
    auto form = Start();
    boxes.clear();
    // A file named blocker, so any folder under it cannot exist.
    std::ofstream(settingsFolder.path().toStdString() + "/blocker") << "a file, not a folder";
    // Every write to this path fails with ENOTDIR, reported as "Not a directory".
    TSettingsStore::SetFolder(settingsFolder.path().toStdString() + "/blocker/Quendralith");
    // Closed so the next write goes to the new, unwritable path.
    TConfig::Instance()->Close();
    // A sentinel: if the snapshot timer never fired, the emptiness check fails.
    std::vector<AnsiString> boxesDuringTheWait = {"(not looked)"};
    // A connect that writes a setting as it starts, then waits for a slow server.
    QTimer::singleShot(0, form.get(), [] {
        StoreInt(Preferences, "ConnectTimeout", 3); // fails, and is told
        StoreInt(Preferences, "ConnectTimeout", 4); // fails, told already
    });
    // 1200 ms falls inside the 1500 ms wait, so this snapshot is taken while the wait is still
    // running.
    QTimer::singleShot(1200, form.get(), [&] { boxesDuringTheWait = boxes; });
    // The timers above fire while this wait runs.
    TStatementWait::Run([] { QThread::msleep(1500); });
    EXPECT_TRUE(boxesDuringTheWait.empty()) << boxesDuringTheWait.front();
    // The box comes only after the wait has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }));
    // Extra time in which a second box, if any, would arrive.
    QTest::qWait(300);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Quendralith|Cannot save \"" + settingsFolder.path().toStdString() +
                            "/blocker/Quendralith/settings.json\": Not a directory. The file on "
                            "disk was left as it was. The program goes on; settings changed until "
                            "the file can be written are not kept.");
}

TEST_F(TMainFormTest, TheTipOfTheDayShowsBeforeTheWindowAndRemembersItsCheckBox)
{
    WriteTips("Tip one\nTip two\nTip three\n");
    SeenTip seen;
    // Armed before Start, because the dialog shows inside the constructor.
    AnswerTipDialog(seen, true);
    auto form = Start();

    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(seen.Shown);
    EXPECT_FALSE(seen.MainWindowVisible);
    // Any one of the three tips may be shown.
    EXPECT_TRUE(QStringList({"Tip one", "Tip two", "Tip three"}).contains(seen.Text))
        << seen.Text.toStdString();
    EXPECT_EQ(form->Tips->Tips.size(), 3);
    // The cleared check box is stored as 0.
    EXPECT_EQ(StoredInt(TipsSection, "ShowOnStartup"), 0);
    // The first form goes before the second start reads the stored settings.
    form.reset();

    SeenTip again;
    AnswerTipDialog(again, false);
    form = Start();
    // Lets the queued answer run; it finds no tip dialog, so again stays unshown.
    QApplication::processEvents();
    EXPECT_FALSE(again.Shown) << "switched off, the tip waits for the Tip of the day command";

    SeenTip asked;
    AnswerTipDialog(asked, false);
    // The command shows the dialog modally, and the queued answer closes it.
    form->findChild<QAction*>("actTips")->trigger();
    EXPECT_TRUE(asked.Shown);
    EXPECT_FALSE(asked.Text.isEmpty());
    // The check box was left alone, so the stored 0 stays.
    EXPECT_EQ(StoredInt(TipsSection, "ShowOnStartup"), 0);
}

TEST_F(TMainFormTest, AnEmptyTipsFileStillAsksForTheDialog)
{
    WriteTips("");
    SeenTip seen;
    AnswerTipDialog(seen, false);
    auto form = Start();

    // An empty file is not reported as missing.
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(seen.Shown);
    // With no tips the current index stays 0.
    EXPECT_EQ(form->Tips->CurrentTip, 0);
    EXPECT_EQ(StoredInt(TipsSection, "ShowOnStartup"), 1);
}

TEST_F(TMainFormTest, StatusPanelZeroFollowsTheWindowWidth)
{
    // A normal state, so the resizes below take effect.
    StoreInt(Preferences, "WindowState", 0);
    auto form = Start();
    form->show();

    // Panels 1 to 4 are at least as wide as designed, wider where the desktop's font needs it.
    const int widths[] = {55, 55, 110, 100};
    for (int panel = 1; panel <= 4; ++panel)
        EXPECT_GE(form->StatusBar->PanelWidth(panel), widths[panel - 1]) << panel;
    const auto leftOf = [&form](int panel) {
        return form->StatusBar->Panel(panel)->mapTo(form->StatusBar, QPoint(0, 0)).x();
    };
    // A narrow window: panel 0 keeps 100 pixels, the panels after it are cut off at the right.
    for (int window : {300, 400}) {
        form->resize(window, 500);
        QApplication::processEvents();
        EXPECT_EQ(form->StatusBar->PanelWidth(0), 100) << window;
    }
    // Wider, panel 0 takes what panels 1 to 4 leave, pixel for pixel, and ends before panel 1.
    int before = 0;
    for (int window : {1000, 1600}) {
        form->resize(window, 500);
        QApplication::processEvents();
        ASSERT_EQ(form->width(), window);
        // Panel 0 ends strictly left of panel 1.
        EXPECT_LT(leftOf(0) + form->StatusBar->PanelWidth(0), leftOf(1)) << window;
        QLabel* last = form->StatusBar->Panel(4);
        EXPECT_LE(leftOf(4) + last->width(), form->StatusBar->width()) << window;
        // The last panel ends within 40 pixels of the bar's right edge.
        EXPECT_GE(leftOf(4) + last->width(), form->StatusBar->width() - 40) << window;
        if (before > 0) {
            // From 1000 to 1600 the window grows by 600, and panel 0 grows by exactly 600.
            EXPECT_EQ(form->StatusBar->PanelWidth(0) - before, 600);
        }
        before = form->StatusBar->PanelWidth(0);
    }
}

// The child windows' texts show whole in panels 1 to 4 at the desktop's font, a longer one
// than usual too, and the last panel is not cut at the window's right edge.
TEST_F(TMainFormTest, StatusPanelsShowTheirTextsWhole)
{
    StoreInt(Preferences, "WindowState", 0);
    auto form = Start();
    form->resize(1000, 500);
    form->show();
    QApplication::processEvents();
    const std::pair<int, const char*> texts[] = {{1, "X: 10485"},
                                                 {2, "Y: 2500000"},
                                                 {3, "Estim. Rows: 12345678"},
                                                 {3, "Time: 1234.567 sec"},
                                                 {3, "Real. Rows: 1234567890"},
                                                 {4, "Overwrite"}};
    for (const auto& [panel, text] : texts) {
        // Each text is set and laid out before its label's room is measured.
        form->StatusBar->SetPanelText(panel, text);
        QApplication::processEvents();
        QLabel* shown = form->StatusBar->Panel(panel);
        // The label's inner width must hold the text's advance at the label's own font.
        EXPECT_GE(shown->contentsRect().width(), shown->fontMetrics().horizontalAdvance(text))
            << text;
    }
    QLabel* last = form->StatusBar->Panel(4);
    // The right edge of the last panel, in bar coordinates, must lie within the bar.
    EXPECT_LE(last->mapTo(form->StatusBar, QPoint(last->width(), 0)).x(), form->StatusBar->width());
}

TEST_F(TMainFormTest, HintsGoToPanelZeroAndAnEmptyHintClearsIt)
{
    auto form = Start();
    QToolBar* bar = form->findChild<QToolBar*>("StandardToolBar");

    QStatusTipEvent hint("Opens a SQL editor");
    // Sent to a toolbar; the hint still reaches the status bar's panel 0.
    QApplication::sendEvent(bar, &hint);
    EXPECT_EQ(form->StatusBar->PanelText(0), "Opens a SQL editor");

    QStatusTipEvent none("");
    QApplication::sendEvent(bar, &none);
    EXPECT_EQ(form->StatusBar->PanelText(0), "") << "no connection, so no server version";

    TManagedConnection* current = TDatabaseManager::Instance()->GetCurrent();
    // A dialect object gives the current connection a server version to show.
    current->SQL = std::make_shared<TStandard>(nullptr);
    current->SQL->Version = "Server 15.4";
    QApplication::sendEvent(bar, &hint);
    // The empty hint after a real one puts the server version back in panel 0.
    QApplication::sendEvent(bar, &none);
    EXPECT_EQ(form->StatusBar->PanelText(0), "Server 15.4");
}

TEST_F(TMainFormTest, OneCommandLineArgumentIsKeptForTheSqlEditorOnce)
{
    TCommandLine::Keep({"/tmp/report.sql"});
    auto form = Start();
    QAction* sqlEditor = form->findChild<QAction*>("actSQL");
    ASSERT_TRUE(sqlEditor);
    // The SQL editor takes the file and clears the command line.
    AnsiString opened;
    // Connected before the spy; the handler clears the command line, so a second activation finds
    // nothing to hand on.
    QObject::connect(sqlEditor, &QAction::triggered, [&opened] {
        opened = TCommandLine::Arguments().at(0);
        TCommandLine::Clear();
    });
    QSignalSpy requests(sqlEditor, &QAction::triggered);

    Activate(*form);
    Activate(*form);
    // Two activations, one request.
    EXPECT_EQ(requests.count(), 1);
    EXPECT_EQ(opened, "/tmp/report.sql");
}

TEST_F(TMainFormTest, TwoCommandLineArgumentsAreKeptForTheSqlEditorOnce)
{
    TCommandLine::Keep({"/tmp/a.sql", "/tmp/b.sql"});
    auto form = Start();
    QAction* sqlEditor = form->findChild<QAction*>("actSQL");
    ASSERT_TRUE(sqlEditor);
    std::vector<AnsiString> opened;
    QObject::connect(sqlEditor, &QAction::triggered, [&opened] {
        opened = TCommandLine::Arguments();
        TCommandLine::Clear();
    });
    QSignalSpy requests(sqlEditor, &QAction::triggered);
    // Both files are handed on in one request, in their order.
    Activate(*form);
    Activate(*form);
    EXPECT_EQ(requests.count(), 1);
    EXPECT_EQ(opened, (std::vector<AnsiString>{"/tmp/a.sql", "/tmp/b.sql"}));
}

TEST_F(TMainFormTest, AStoredMinimisedStateStartsMinimised)
{
    // 1 is the minimised state.
    StoreInt(Preferences, "WindowState", 1);
    auto form = Start();
    EXPECT_TRUE(form->windowState() & Qt::WindowMinimized);
}

TEST_F(TMainFormTest, ShutdownClosesChildrenNewestFirstThenWritesItsOwnState)
{
    // A normal state, so the state written at shutdown can be told from the maximised default.
    StoreInt(Preferences, "WindowState", 0);
    auto form = Start();
    form->show();
    QToolBar* sideBar = form->findChild<QToolBar*>("SideBar");
    // Shown so the saved toolbar positions record it visible.
    sideBar->show();
    std::vector<T_ChildWin*> children;
    for (int i = 0; i < 2; ++i) {
        // Each child is given the form's status bar.
        auto* child = T_ChildWin::Create<T_ChildWin>(nullptr, &form->StatusBar);
        form->MDIArea()->addSubWindow(child);
        child->show();
        children.push_back(child);
    }
    // The oldest child is minimised and the newest is normal; each child writes ChildWindowState
    // as it closes, so the last value written shows the closing order.
    children[0]->showMinimized();
    children[1]->showNormal();
    // Destroying the form runs the shutdown.
    form.reset();

    EXPECT_EQ(StoredInt(Preferences, "ChildWindowState"), 1) << "the oldest window wrote last";
    EXPECT_EQ(StoredInt(Preferences, "WindowState"), 0);

    // The saved bar positions decide the side bar's visibility at the next start.
    form = Start();
    // The side bar was visible when its position was saved, so it shows at the next start even
    // though its default is hidden.
    EXPECT_FALSE(form->findChild<QToolBar*>("SideBar")->isHidden());
}
