/*
 * Tests for the main window's commands: their captions, hints, shortcuts and icons, window
 * arrangement, toolbar toggles, help links and tool dialogs. Each test starts the main form
 * through the fixture and then drives it through its actions, as a user's click would.
 * Child-window factories are registered only where a test needs windows. The fixture's `boxes` and
 * `opened` record message boxes and opened addresses, so no real box or browser appears.
 * Tool-dialog hooks that a test installs are cleared in TearDown, so no later test calls a lambda
 * that holds a dead local.
 */
#include "MainFormCommands.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "MainFormFixture.h"
#include "childwin/TStatusBar.h"
#include "childwin/T_ChildWin.h"
#include "shell/TToolDialogs.h"
#include "support/UserInput.h"

namespace
{
class MainFormCommandsTest : public MainFormFixture
{
  protected:
    // Empty callbacks replace what ToolsShowTheirDialogs registered; those lambdas capture a local
    // vector by reference, which is gone once the test returns.
    void TearDown() override
    {
        TToolDialogs::Register(ToolDialog::EnvironmentOptions, {});
        TToolDialogs::Register(ToolDialog::ToolbarEditor, {});
        MainFormFixture::TearDown();
    }
    // Every kind opens a plain child window, as the windows' own code will register theirs.
    static void RegisterPlainWindows()
    {
        // T_ChildWin is registered for every kind, so any window command opens a window whose
        // geometry and state the tests can check.
        for (ChildKind kind : TChildFactories::AllKinds())
            TChildFactories::RegisterWindow<T_ChildWin>(kind);
    }
    // Creation order lets tests index windows as they were opened, whichever one is active.
    QList<QMdiSubWindow*> Children() const
    {
        return form->MDIArea()->subWindowList(QMdiArea::CreationOrder);
    }
    // What a user sees after the event loop has had its turn.
    static void Settle()
    {
        // Deletions queued with deleteLater are run first, so closed subwindows are really gone
        // from the MDI area's list before any assertion runs.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Answers the next modal dialog with its object name, then closes it.
    static void AnswerDialog(QString& seenName, std::function<void(QDialog*)> look = {})
    {
        // The zero-delay timer fires inside the modal dialog's own event loop, after exec() has
        // made it the active modal widget. seenName is captured by reference, so the caller's
        // string must outlive the trigger() call. If no modal dialog is up when the timer fires,
        // nothing is recorded and the answer is spent.
        QTimer::singleShot(0, [&seenName, look] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seenName = dialog->objectName();
            if (look)
                look(dialog);
            // Rejecting ends exec(), so the trigger() that opened the dialog returns to the test.
            dialog->reject();
        });
    }
};
} // namespace

TEST_F(MainFormCommandsTest, WithoutAConnectionEveryMenuItemAndButtonShowsItsState)
{
    Start();
    // ExpectCommands compares every menu item and button against the expected table for the
    // unconnected state.
    ExpectCommands(*form, ExpectedCommands::NoConnection());
    EXPECT_TRUE(form->TBXcbDatabases->isHidden());
    EXPECT_EQ(form->TBXcbLRU->count(), 0) << "no saved logins";
    EXPECT_EQ(form->StatusBar->PanelText(0), "");
}

TEST_F(MainFormCommandsTest, CommandsCarryTheirHintsShortcutsAndPictures)
{
    Start();
    const struct {
        const char* Action;
        const char* ToolTip;
        const char* StatusTip;
        const char* Shortcut;
    } cases[] = {
        {"actConnect", "Connect (F2)", "Connect to the database", "F2"},
        {"actExit", "Exit", "Quit the application", ""},
        {"actHelp", "Help (F1)", "Quendralith help topics", "F1"},
        {"actDateTime", "&DateTime", "", "F9"},
        {"actSQL", "SQL Editor", "SQL Editor", ""},
        {"actBDE", "BDE Databases info", "BDE Databases info", ""},
        {"WindowCloseAllAct", "Close All", "Close All", ""},
        {"EditCutAct", "Cut (Ctrl+X)", "Cut the selection and put it on the Clipboard", "Ctrl+X"},
        {"EditCopyAct", "Copy (Ctrl+C)", "Copy the selection and put it on the Clipboard",
         "Ctrl+C"},
        {"EditPasteAct", "Paste (Ctrl+V)", "Insert Clipboard contents", "Ctrl+V"},
        {"actTransactionStart", "Start new transaction", "Start new transaction", ""},
        {"actTransactionCommit", "Commit current transaction", "Commit current transaction", ""},
        {"actViewCustomize", "Customize toolbars", "Customize toolbars", ""},
    };
    for (const auto& c : cases) {
        auto* action = form->findChild<QAction*>(c.Action);
        ASSERT_TRUE(action) << c.Action;
        // Only this row skips the tooltip comparison; its status tip and shortcut are still
        // compared.
        if (QString(c.ToolTip) != "&DateTime") {
            EXPECT_EQ(action->toolTip(), c.ToolTip) << c.Action;
        }
        EXPECT_EQ(action->statusTip(), c.StatusTip) << c.Action;
        EXPECT_EQ(action->shortcut().toString(), c.Shortcut) << c.Action;
    }
    // findChild's result is used directly, so each name here must exist on the form.
    for (const char* pictured : {"actConnect", "actSQL", "actDirectories", "actERDiagram",
                                 "WindowCascadeAct", "actTransactionRollback", "actAbout"})
        EXPECT_FALSE(form->findChild<QAction*>(pictured)->icon().isNull()) << pictured;

    // The long hint goes to panel 0 when the mouse is over the command.
    form->findChild<QAction*>("actConnect")->showStatusText(form->menuBar());
    EXPECT_EQ(form->StatusBar->PanelText(0), "Connect to the database");
}

TEST_F(MainFormCommandsTest, WindowCommandsOpenWindowsOnlyOnceTheirFactoryIsThere)
{
    Start();
    form->show();
    // The action is enabled by hand because without a connection it is disabled, so trigger()
    // would do nothing. The test then checks that the missing factory alone is enough to open no
    // window.
    form->findChild<QAction*>("actTables")->setEnabled(true);
    form->findChild<QAction*>("actTables")->trigger();
    EXPECT_TRUE(Children().isEmpty()) << "no tables window registered yet";

    RegisterPlainWindows();
    ChildWindowsOpenNormal();
    form->findChild<QAction*>("actSQL")->trigger();
    form->findChild<QAction*>("actERDiagram")->trigger();
    ASSERT_EQ(Children().size(), 2);
    // ChildWindowsOpenNormal leaves the stored state at 0, so the first window opens in the normal
    // state.
    EXPECT_FALSE(Children()[0]->isMaximized()) << "the first window took ChildWindowState 0";

    // Closing them all, the next first window takes the state the last closed one wrote.
    Children()[0]->showMaximized();
    Settle();
    // Close All with a maximized window records state 2 under ChildWindowState. CreateChildExport
    // then reads it back and opens the next first window maximized.
    form->findChild<QAction*>("WindowCloseAllAct")->trigger();
    Settle();
    EXPECT_TRUE(Children().isEmpty());
    EXPECT_EQ(TConfig::Instance()
                  ->OpenSection("Environment\\Preferences")
                  ->ReadInteger("ChildWindowState", -1),
              2);
    T_ChildWin* first = form->CreateChildExport();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isMaximized());
    EXPECT_EQ(first->objectName(), "_ChildWin");
    EXPECT_EQ(first->StatusBar, form->StatusBar);
    EXPECT_EQ(first->Connection, TDatabaseManager::Instance()->GetCurrent());
    T_ChildWin* second = form->CreateChildExport();
    // A second window gets a numbered name because "_ChildWin" is already in use.
    EXPECT_EQ(second->objectName(), "_ChildWin_1") << "every call opens a new window";
}

TEST_F(MainFormCommandsTest, ArrangementCommandsPlaceThreeWindows)
{
    RegisterPlainWindows();
    ChildWindowsOpenNormal();
    Start();
    // The fixed size gives a viewport in which thirds of the width and height are large enough to
    // tell apart.
    form->resize(900, 700);
    form->show();
    for (int i = 0; i < 3; ++i)
        form->findChild<QAction*>("actSQL")->trigger();
    Settle();
    const QList<QMdiSubWindow*> windows = Children();
    ASSERT_EQ(windows.size(), 3);
    const QRect area = form->MDIArea()->viewport()->rect();

    form->findChild<QAction*>("WindowTileHorizontalAct")->trigger();
    for (int i = 0; i < 3; ++i) {
        const QRect place = windows[i]->geometry();
        EXPECT_EQ(place.left(), area.left()) << i;
        EXPECT_EQ(place.width(), area.width()) << i;
        // Horizontal tiling stacks the windows at full width, each a third of the height. For
        // example, a 600-pixel-high viewport gives tops at 0, 200 and 400. Heights may differ by
        // up to 2 pixels to absorb the remainder of the integer division.
        EXPECT_EQ(place.top(), area.top() + i * (area.height() / 3)) << i;
        EXPECT_NEAR(place.height(), area.height() / 3, 2) << i;
    }

    // A maximized window must still take its tile, so vertical tiling is checked to restore it
    // first.
    windows[1]->showMaximized();
    form->findChild<QAction*>("WindowTileVerticalAct")->trigger();
    for (int i = 0; i < 3; ++i) {
        const QRect place = windows[i]->geometry();
        EXPECT_FALSE(windows[i]->isMaximized()) << i;
        EXPECT_EQ(place.top(), area.top()) << i;
        EXPECT_EQ(place.height(), area.height()) << i;
        EXPECT_EQ(place.left(), area.left() + i * (area.width() / 3)) << i;
        EXPECT_NEAR(place.width(), area.width() / 3, 2) << i;
    }

    form->findChild<QAction*>("WindowCascadeAct")->trigger();
    QList<QMdiSubWindow*> cascade = windows;
    // Windows are sorted by x so the checks do not depend on the order in which the cascade stacks
    // them.
    std::sort(cascade.begin(), cascade.end(),
              [](QMdiSubWindow* a, QMdiSubWindow* b) { return a->x() < b->x(); });
    for (int i = 1; i < 3; ++i) {
        EXPECT_GT(cascade[i]->x(), cascade[i - 1]->x()) << "each one further right";
        EXPECT_GT(cascade[i]->y(), cascade[i - 1]->y()) << "and further down";
        EXPECT_TRUE(cascade[i]->geometry().intersects(cascade[i - 1]->geometry()));
    }

    // The bottom bar and the window list name each window and bring it to the front.
    auto* mdiBar = form->findChild<QToolBar*>("MDIBar");
    // The MDI bar holds one action per open window.
    ASSERT_EQ(mdiBar->actions().size(), 3);
    auto* firstButton = qobject_cast<QToolButton*>(mdiBar->widgetForAction(mdiBar->actions()[0]));
    UserInput::MouseClick(firstButton);
    EXPECT_EQ(form->MDIArea()->activeSubWindow(), windows[0]);
    auto* windowMenu = form->findChild<QMenu*>("mnuWindow");
    // The window menu rebuilds its numbered list on aboutToShow, so the signal is emitted by hand
    // instead of opening the menu.
    emit windowMenu->aboutToShow();
    QStringList listed;
    for (QAction* entry : windowMenu->actions())
        if (QRegularExpression("^&\\d ").match(entry->text()).hasMatch())
            listed << entry->text();
    EXPECT_EQ(listed.size(), 3);
    EXPECT_TRUE(listed[2].startsWith("&3 ")) << listed.join(",").toStdString();

    form->findChild<QAction*>("WindowMinimizeAllAct")->trigger();
    for (QMdiSubWindow* window : windows)
        EXPECT_TRUE(window->isMinimized());

    EXPECT_TRUE(form->findChild<QAction*>("WindowCloseAllAct")->isEnabled());
    form->findChild<QAction*>("WindowCloseAllAct")->trigger();
    Settle();
    EXPECT_TRUE(Children().isEmpty());
    // Once the last window is gone, Close All is disabled and the MDI bar is empty.
    EXPECT_FALSE(form->findChild<QAction*>("WindowCloseAllAct")->isEnabled());
    EXPECT_TRUE(mdiBar->actions().isEmpty());
}

TEST_F(MainFormCommandsTest, BarTogglesShowHideAndRememberTheirBars)
{
    Start();
    form->show();
    const struct {
        const char* Toggle;
        const char* Bar;
        bool ShownAtFirst;
    } cases[] = {
        {"actViewSideBar", "SideBar", false},
        {"actViewStandardToolBar", "StandardToolBar", true},
        {"actViewAdditionalToolbar", "AdditionalToolBar", true},
        {"actViewDBAToolbar", "DBAToolBar", true},
        {"actViewWindowBar", "WindowToolBar", true},
        {"actViewMDIBar", "MDIBar", true},
        {"actViewStatusBar", "StatusBar", true},
    };
    std::unique_ptr<QMenu> popup(form->createPopupMenu());
    // The form's context menu lists the seven bar toggles, then a separator, then Customize.
    ASSERT_EQ(popup->actions().size(), 9) << "seven toggles, a separator and Customize";
    EXPECT_EQ(popup->actions().last()->text(), "Customize");
    for (const auto& c : cases) {
        auto* toggle = form->findChild<QAction*>(c.Toggle);
        auto* bar = form->findChild<QWidget*>(c.Bar);
        EXPECT_EQ(toggle->isChecked(), c.ShownAtFirst) << c.Toggle;
        EXPECT_TRUE(popup->actions().contains(toggle)) << c.Toggle;
        toggle->trigger();
        EXPECT_EQ(bar->isVisible(), !c.ShownAtFirst) << c.Bar;
        const AnsiString section = AnsiString("Environment\\Toolbars\\") + c.Bar + "\\Options";
        // The default is the initial state, so a missing key makes the check fail; passing proves
        // the toggle wrote the new visibility.
        EXPECT_EQ(TConfig::Instance()->OpenSection(section)->ReadBool("Visible", c.ShownAtFirst),
                  !c.ShownAtFirst)
            << c.Bar;
    }
}

TEST_F(MainFormCommandsTest, HelpOpensThePagesBesideTheProgramOrSaysTheyAreMissing)
{
    Start();
    form->findChild<QAction*>("actHelp")->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    // Recorded boxes read "caption|text". While the page does not exist, the message gives the
    // relative path.
    EXPECT_EQ(boxes[0], "Error|Help file cannot be found:\nhelp/index.html");
    EXPECT_TRUE(opened.empty());

    QDir(programFolder.path()).mkpath("help");
    QFile page(ProgramFolder() + "help/index.html");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    form->findChild<QAction*>("actHelp")->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(ProgramFolder() + "help/index.html"));
    // A successful open adds no message box.
    EXPECT_EQ(boxes.size(), 1u);

    // With opening disabled, the page exists but the launch fails. The second message then gives
    // the full path and the launch failure instead of "cannot be found".
    urlsOpen = false;
    form->findChild<QAction*>("actHelp")->trigger();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "Error|Help file cannot be opened: no web browser could be started.\n" +
                            ProgramFolder().toStdString() + "help/index.html")
        << "the file is there: the message says what went wrong instead";
}

TEST_F(MainFormCommandsTest, OnlineHelpOpensTheConfiguredWebAddressesOnly)
{
    // The stored MySQL address is not a web address, and it is written before Start so the form
    // reads it when it loads.
    TConfig::Instance()->OpenSection("Environment\\Help")->WriteString("MySQL", "file:///bin/sh");
    Start();
    const char* servers[] = {"actHelpOracle", "actHelpMSSQL", "actHelpPostgreSQL", "actHelpDB2",
                             "actHelpFirebird"};
    for (const char* server : servers)
        form->findChild<QAction*>(server)->trigger();
    ASSERT_EQ(opened.size(), 5u);
    for (const QUrl& address : opened)
        EXPECT_EQ(address.scheme(), "https") << address.toString().toStdString();
    // Each server's address comes from the Environment\Help section; here the fourth one opened,
    // DB2, is compared to its stored value.
    EXPECT_EQ(opened[3].toString(),
              TConfig::Instance()->OpenSection("Environment\\Help")->ReadString("DB2", "").c_str());

    form->findChild<QAction*>("actHelpMySQL")->trigger();
    EXPECT_EQ(opened.size(), 5u) << "a stored address that is no web page opens nothing";
}

TEST_F(MainFormCommandsTest, ToolsShowTheirDialogs)
{
    Start();
    // The clipboard text 2.25 is expected in the date-time dialog's edit box when the dialog
    // opens.
    QGuiApplication::clipboard()->setText("2.25");
    QString seen;
    QString shownValue;
    AnswerDialog(seen, [&shownValue](QDialog* dialog) {
        shownValue = dialog->findChild<QLineEdit*>("edtDateTime")->text();
    });
    form->findChild<QAction*>("actDateTime")->trigger();
    EXPECT_EQ(seen, "T_DateTimeDialog");
    EXPECT_DOUBLE_EQ(shownValue.toDouble(), 2.25) << shownValue.toStdString();

    seen.clear();
    AnswerDialog(seen);
    form->findChild<QAction*>("actGuid")->trigger();
    EXPECT_EQ(seen, "T_dlgGuid");

    // The options and toolbar editors come with their own windows' code.
    form->findChild<QAction*>("actOptions")->trigger();
    std::vector<QWidget*> owners;
    TToolDialogs::Register(ToolDialog::EnvironmentOptions,
                           [&owners](QWidget* owner) { owners.push_back(owner); });
    TToolDialogs::Register(ToolDialog::ToolbarEditor,
                           [&owners](QWidget* owner) { owners.push_back(owner); });
    form->findChild<QAction*>("actOptions")->trigger();
    form->findChild<QAction*>("actViewCustomize")->trigger();
    // Both commands hand the main form to their callback as the owner.
    EXPECT_EQ(owners, (std::vector<QWidget*>{form.get(), form.get()}));
}

TEST_F(MainFormCommandsTest, ExitClosesTheMainWindow)
{
    Start();
    form->show();
    ASSERT_TRUE(form->isVisible());
    form->findChild<QAction*>("actExit")->trigger();
    EXPECT_FALSE(form->isVisible());
}
