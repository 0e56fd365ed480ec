// The saved desktop: child windows written when the main window closes and reopened, on the
// connections they worked on, when it is next shown.

#include <QMdiArea>
#include <QMdiSubWindow>

#include "MainFormFixture.h"
#include "browser/T_ChildTables.h"
#include "childwin/TSynEdit.h"
#include "core/access/Connect.h"
#include "editor/T_ChildSQL.h"
#include "shell/TWorkspaceManager.h"
#include "support/TestServers.h"

namespace
{
// A window as the tests see it: its object name and the user@server of its connection, compared
// field by field by the defaulted operator== so whole vectors can go into EXPECT_EQ.
struct Opened {
    AnsiString Name;
    AnsiString Connection; // user@server (database)
    bool operator==(const Opened&) const = default;
};

// GoogleTest finds this through argument-dependent lookup and uses it to print a failing Opened as
// "name on user@server" instead of raw bytes.
void PrintTo(const Opened& opened, std::ostream* out)
{
    *out << opened.Name << " on " << opened.Connection;
}

class DesktopTest : public MainFormFixture
{
  protected:
    // Both kinds are registered before any start, so the restore can build SQL and Tables windows;
    // a saved name of another kind has no factory to build it.
    void SetUp() override
    {
        MainFormFixture::SetUp();
        TChildFactories::Register(ChildKind::SQL, NewChildSQL);
        TChildFactories::Register(ChildKind::Tables, CreateChildTables);
        ChildWindowsOpenNormal();
    }

    // Connects as the connect dialog's OK would: the login is saved with its password.
    static void Connect(ConnectionType type, const TConnectParams& server)
    {
        // OpenConnection reports the server type it met in found, and that type goes into the
        // saved login.
        ServerType found = stype::None;
        // A fatal assertion in this void helper returns from the helper only, so a failed open
        // leaves the calling test running without the login added.
        ASSERT_TRUE(OpenConnection(type, server.User, server.Password, server.Server, 0,
                                   server.Database, found, server.Port));
        TLoginManager::Instance()->Add(server.User, server.Server, server.Password, found,
                                       ConnectionTypeName(type), 0, server.Database, server.Port,
                                       true);
    }

    // A new run of the program: the connect dialog connects to the given server.
    void StartOn(ConnectionType type, const TConnectParams& server)
    {
        // The lambda copies type and server: it is kept in ConnectAction after StartOn returns,
        // when the caller's arguments may be gone.
        ConnectAction = [type, server] { Connect(type, server); };
        Start();
        form->show();
        // Lets queued events from the showing run, so the caller finds the reopened windows
        // already in place.
        QApplication::processEvents();
    }

    // Quits, then starts again as a new process would.
    void Restart(ConnectionType type, const TConnectParams& server)
    {
        // The quit comes first because the desktop is written when the main window closes; the new
        // run then reads what this one left.
        Quit();
        StartOn(type, server);
    }

    T_ChildWin* Open(const char* command)
    {
        form->findChild<QAction*>(command)->trigger();
        QApplication::processEvents();
        // qobject_cast gives null when no subwindow is active or it is not a T_ChildWin, which
        // callers check with ASSERT_TRUE.
        return qobject_cast<T_ChildWin*>(form->MDIArea()->activeSubWindow());
    }

    std::vector<Opened> OpenWindows() const
    {
        std::vector<Opened> opened;
        // Creation order, so the list follows the order the windows were made, the order the
        // expectations are written in.
        for (QMdiSubWindow* child : form->MDIArea()->subWindowList(QMdiArea::CreationOrder)) {
            auto* window = qobject_cast<T_ChildWin*>(child);
            opened.push_back({window->objectName().toStdString(),
                              window->Connection->User + "@" + window->Connection->Server});
        }
        return opened;
    }

    static AnsiString Where(const TConnectParams& server)
    {
        // The same user@server text OpenWindows builds, so expected and seen entries compare
        // equal.
        return server.User + "@" + server.Server;
    }
};
} // namespace

// Twelve entries reach two-digit suffixes, where an order by text would put _ChildSQL_10 before
// _ChildSQL_2.
TEST(WorkspaceManagerTest, EntriesComeBackInTheOrderTheyWereWrittenPastNine)
{
    QTemporaryDir folder;
    // The settings go to a temporary folder for this test; the last two lines close the config and
    // clear the folder again.
    TConfig::Instance()->Close();
    TSettingsStore::SetFolder(folder.path().toStdString());
    TWorkspaceManager saving;
    saving.Clear();
    // Each entry gets its own numbers, e.g. i = 10 gives left 10, top 20, width 310, height 210
    // and state 1.
    for (int i = 1; i <= 12; ++i)
        saving.SaveWindow({"_ChildSQL_" + std::to_string(i),
                           i,
                           2 * i,
                           300 + i,
                           200 + i,
                           Attributes(ctype::PostgreSQL, stype::PostgreSQL, "host", "me", "db"),
                           -1,
                           {},
                           i % 3});
    // A fresh manager reads back, so only what reached the store is compared, not anything held by
    // the one that saved.
    const std::vector<TWindow> loaded = TWorkspaceManager().Load();
    ASSERT_EQ(loaded.size(), 12u);
    for (int i = 1; i <= 12; ++i) {
        const TWindow& window = loaded[i - 1];
        EXPECT_EQ(window.Name, "_ChildSQL_" + std::to_string(i));
        EXPECT_EQ(QRect(window.Left, window.Top, window.Width, window.Height),
                  QRect(i, 2 * i, 300 + i, 200 + i));
        EXPECT_EQ(window.State, i % 3) << "normal, minimised or maximised";
        // The expected connection is built in an immediately called lambda from the same five
        // values given to Attributes.
        EXPECT_TRUE(IsSameConnection(window.Connection, [] {
            TManagedConnection entry;
            entry.ConnectionType = ctype::PostgreSQL;
            entry.ServerType = stype::PostgreSQL;
            entry.Server = "host";
            entry.User = "me";
            entry.Database = "db";
            return entry;
        }()));
    }

    // A new save replaces the whole list.
    TWorkspaceManager again;
    again.Clear();
    // An entry saved with empty attributes loads with connection type None.
    again.SaveWindow({"_ChildTables", 0, 0, 10, 10, {}});
    ASSERT_EQ(TWorkspaceManager().Load().size(), 1u);
    EXPECT_EQ(TWorkspaceManager().Load()[0].Connection.ConnectionType, ctype::None);
    TConfig::Instance()->Close();
    TSettingsStore::SetFolder("");
}

TEST(WorkspaceManagerTest, AWindowNameGivesItsFormName)
{
    // A trailing _ followed by digits is dropped ("_ChildSQL_12" gives "_ChildSQL"); an empty or
    // non-digit suffix keeps the name whole.
    const std::pair<const char*, const char*> cases[] = {
        {"_ChildSQL", "_ChildSQL"},
        {"_ChildSQL_1", "_ChildSQL"},
        {"_ChildSQL_12", "_ChildSQL"},
        {"_ChildSQL_", "_ChildSQL_"},
        {"_ChildSQL_x1", "_ChildSQL_x1"},
        {"_", "_"},
        {"", ""},
    };
    for (const auto& [name, form] : cases)
        EXPECT_EQ(TWorkspaceManager::FormNameOf(name), form) << name;
}

TEST_F(DesktopTest, WindowsOnTwoConnectionsComeBackOnTheirConnectionsInTheirOrder)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    QDB_NEED(fb, TestServers::NewFirebirdDatabase("desktop_two_connections"));
    StartOn(ctype::PostgreSQL, pg);
    ASSERT_TRUE(Open("actSQL"));
    // A second connection made after start-up; windows opened from here on are expected on
    // Firebird.
    Connect(ctype::Firebird, fb); // as the recent-connections box would
    form->UpdateConnectionActions();
    T_ChildWin* tables = Open("actTables");
    ASSERT_TRUE(tables);
    // A geometry unlike any default, checked again after the restart.
    tables->setGeometry(20, 30, 400, 250);
    ASSERT_TRUE(Open("actSQL"));
    // The second SQL window is named _ChildSQL_1, so names number from 1 past the first window of
    // a kind.
    const std::vector<Opened> before{
        {"_ChildSQL", Where(pg)}, {"_ChildTables", Where(fb)}, {"_ChildSQL_1", Where(fb)}};
    ASSERT_EQ(OpenWindows(), before);

    // The new run connects only to PostgreSQL, so the Firebird windows must come back on their own
    // saved login.
    Restart(ctype::PostgreSQL, pg);

    EXPECT_EQ(OpenWindows(), before);
    // GoogleTest evaluates the streamed message only on failure, so front() is read only when
    // boxes holds an entry.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    // Gives any queued activation a turn before the active window is read.
    QApplication::processEvents();
    ASSERT_TRUE(form->MDIArea()->activeSubWindow());
    EXPECT_EQ(form->MDIArea()->activeSubWindow()->objectName(), "_ChildSQL_1")
        << "the window opened last is the active one";
    auto* restoredTables = form->findChild<T_ChildWin*>("_ChildTables");
    ASSERT_TRUE(restoredTables);
    EXPECT_EQ(restoredTables->geometry(), QRect(20, 30, 400, 250));
    // Reopening windows on Firebird must not change the current connection set by the start-up
    // connect.
    EXPECT_EQ(TDatabaseManager::Instance()->GetCurrent()->User + "@" +
                  TDatabaseManager::Instance()->GetCurrent()->Server,
              Where(pg))
        << "the start-up connection stays current";
}

TEST_F(DesktopTest, EditorWindowsOfOneUserOnPostgreSQLAndMariaDBComeBackWithTheirOwnTabs)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    QDB_NEED(my, TestServers::MariaDB());
    // Both servers share user@host, so only the connection type tells the two logins and windows
    // apart.
    ASSERT_EQ(Where(pg), Where(my)) << "the case of one user on one host";
    StartOn(ctype::PostgreSQL, pg);
    auto* first = qobject_cast<T_ChildSQL*>(Open("actSQL"));
    ASSERT_TRUE(first);
    first->Editor->setText("select 'on PostgreSQL'");
    Connect(ctype::MySQL, my);
    form->UpdateConnectionActions();
    auto* second = qobject_cast<T_ChildSQL*>(Open("actSQL"));
    ASSERT_TRUE(second);
    second->Editor->setText("select 'on MariaDB'");
    EXPECT_EQ(TLoginManager::Instance()->Count(), 2) << "two logins, not one replacing the other";

    Restart(ctype::PostgreSQL, pg);

    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const QList<QMdiSubWindow*> windows = form->MDIArea()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 2);
    // Expected in creation order: the PostgreSQL window first, then the MariaDB one.
    const struct {
        ConnectionType Type;
        const char* Text;
    } expected[] = {{ctype::PostgreSQL, "select 'on PostgreSQL'"},
                    {ctype::MySQL, "select 'on MariaDB'"}};
    for (int i = 0; i < 2; ++i) {
        auto* window = qobject_cast<T_ChildSQL*>(windows[i]);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->Connection->ConnectionType, expected[i].Type);
        ASSERT_EQ(window->TabCount(), 1) << "each window gets back its own tab";
        EXPECT_EQ(window->TabEditor(0)->text(), expected[i].Text);
    }
}

TEST_F(DesktopTest, AWindowWhoseConnectionCannotBeOpenedIsSkippedWithAMessage)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    {
        TWorkspaceManager workspace;
        workspace.Clear();
        // Empty attributes: the test expects this window back on the start-up connection.
        workspace.SaveWindow({"_ChildSQL", 0, 0, 300, 200, {}});
        workspace.SaveWindow({"_ChildTables", 0, 0, 300, 200,
                              Attributes(ctype::PostgreSQL, stype::PostgreSQL, "gone.invalid",
                                         "nobody", "nothing")});
        // A kind with no factory; the test expects it dropped with no message, since exactly one
        // box is counted.
        workspace.SaveWindow({"_ChildNoSuchKind", 0, 0, 300, 200, {}});
        // Expected back under the name _ChildTables, because the unreachable window before it was
        // skipped.
        workspace.SaveWindow({"_ChildTables_1", 0, 0, 300, 200, {}});
    }
    StartOn(ctype::PostgreSQL, pg);

    EXPECT_EQ(OpenWindows(),
              (std::vector<Opened>{{"_ChildSQL", Where(pg)}, {"_ChildTables", Where(pg)}}));
    ASSERT_EQ(boxes.size(), 1u);
    // The one message names the login of the window that could not be opened.
    EXPECT_NE(boxes[0].find("nobody@gone.invalid"), AnsiString::npos) << boxes[0];
}

TEST_F(DesktopTest, WithSaveDesktopOffNothingIsWrittenOrReopened)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    {
        TWorkspaceManager workspace;
        workspace.Clear();
        workspace.SaveWindow({"_ChildTables", 0, 0, 300, 200, {}});
    }
    // The preference is written before the start, so the reopen already sees it off.
    TConfig::Instance()->OpenSection("Environment\\Preferences")->WriteBool("SaveDesktop", false);
    StartOn(ctype::PostgreSQL, pg);
    EXPECT_TRUE(OpenWindows().empty());
    ASSERT_TRUE(Open("actSQL"));
    // With saving off, closing leaves the earlier entry in place and does not write the SQL window
    // just opened.
    form->close();
    const std::vector<TWindow> saved = TWorkspaceManager().Load();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].Name, "_ChildTables");
}

// A run that reopened nothing of the saved desktop leaves it as it was unless the user opened
// windows of their own: a cancelled start-up connect, a close before the first showing, a
// start whose saved windows could not be reopened.
TEST_F(DesktopTest, ARunThatReopenedNothingLeavesTheSavedDesktopUnlessWindowsWereOpened)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    const TWindow unreachable{
        "_ChildTables",
        0,
        0,
        300,
        200,
        Attributes(ctype::PostgreSQL, stype::PostgreSQL, "gone.invalid", "nobody", "nothing")};
    const TWindow editor{"_ChildSQL", 0, 0, 300, 200, {}};
    // Each case says whether the start-up connect happens, whether the window is shown, whether
    // the user opens a window, what is saved before and which names must be saved after.
    const struct {
        const char* Case;
        bool Connects;
        bool Shown;
        bool OpensAWindow;
        std::vector<TWindow> Saved;
        std::vector<AnsiString> After;
    } cases[] = {
        {"the connect cancelled",
         false,
         true,
         false,
         {editor, unreachable},
         {"_ChildSQL", "_ChildTables"}},
        {"closed before the first showing",
         true,
         false,
         false,
         {editor, unreachable},
         {"_ChildSQL", "_ChildTables"}},
        {"no saved window reopened", true, true, false, {unreachable}, {"_ChildTables"}},
        {"the connect cancelled, a window opened",
         false,
         true,
         true,
         {editor, unreachable},
         {"_ChildSQL"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // Drops the previous round's database manager, so a case that does not connect starts with
        // no connection; the dialect factory is installed again after it.
        TDatabaseManager::ReleaseInstance();
        InstallDialectFactory();
        {
            TWorkspaceManager workspace;
            workspace.Clear();
            for (const TWindow& window : c.Saved)
                workspace.SaveWindow(window);
        }
        ConnectAction =
            c.Connects ? std::function<void()>([&] { Connect(ctype::PostgreSQL, pg); }) : nullptr;
        Start();
        if (c.Shown)
            form->show();
        QApplication::processEvents();
        // In no case is a saved window reopened: there is no connection, no showing, or only an
        // unreachable entry.
        EXPECT_TRUE(OpenWindows().empty());
        if (c.OpensAWindow) {
            ASSERT_TRUE(Open("actSQL"));
        }
        form->close();
        // The form is destroyed so the next round's Start builds a new one, and the saved list is
        // read only after the close wrote it.
        form.reset();
        std::vector<AnsiString> after;
        for (const TWindow& window : TWorkspaceManager().Load())
            after.push_back(window.Name);
        EXPECT_EQ(after, c.After);
        // Cleared so a message from this case is not counted in the next.
        boxes.clear();
    }
}
