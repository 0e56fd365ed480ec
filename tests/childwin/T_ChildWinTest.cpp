/*
 * Tests the MDI child window base through a small descendant whose left panel width is kept as a
 * layout value. Each case opens windows in the fixture's QMdiArea through T_ChildWin::Create,
 * registers stub connections to make one current, and then reads back captions, the "pnlDatabase"
 * label of the window's bar, integers stored in TConfig sections, and object names. The
 * TOwnSettings member gives every case its own settings store, and TearDown deletes whatever
 * subwindows the case left in the area.
 */
#include "childwin/T_ChildWin.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QVBoxLayout>

#include "childwin/TStatusBar.h"
#include "core/access/TDatabaseManager.h"
#include "core/settings/TConfig.h"
#include "dialects/TStandard.h"
#include "support/RegisterConnection.h"
#include "support/TOwnSettings.h"
#include "support/TStubDriver.h"

// A child window with a left panel whose width it keeps as "LeftBar", as the list windows do.
class T_ChildListWin : public T_ChildWin
{
    Q_OBJECT

  public:
    // The panel is built inside ClientArea() at a design width of 150; LoadLayout may then
    // overwrite that width with a stored value.
    T_ChildListWin(QWidget* owner, TStatusBar* const* statusBar) : T_ChildWin(owner, statusBar)
    {
        setWindowTitle("List Window");
        LeftPanel = new QWidget(ClientArea());
        LeftPanel->setFixedWidth(150);
        auto* layout = new QVBoxLayout(ClientArea());
        layout->addWidget(LeftPanel);
    }

    // ReadLayoutValue yields an empty optional when nothing is stored, so the design width of 150
    // stays; the layout test shows that a stored 5 comes back as 20.
    void LoadLayout() override
    {
        if (const auto width = ReadLayoutValue("LeftBar"))
            LeftPanel->setFixedWidth(*width);
    }
    // Runs when the window closes: the layout test finds the panel's width stored under LeftBar
    // right after close().
    void SaveLayout() override { WriteLayoutValue("LeftBar", LeftPanel->width()); }

    QWidget* LeftPanel;
};

namespace
{
// Backslash-separated section names as TConfig::OpenSection takes them; the layout section ends in
// this test class's name.
constexpr const char* Preferences = "Environment\\Preferences";
constexpr const char* Layout = "WindowsData\\T_ChildListWin";

// Every case starts from an empty settings store, no connection, and a main window's MDI
// area and status bar.
class T_ChildWinTest : public ::testing::Test
{
  protected:
    // The area is given a real size and shown, so windows opened in it are laid out; the bar test
    // widens a window to this width.
    void SetUp() override
    {
        area.resize(800, 600);
        area.show();
    }
    // Windows that a case already deleted or closed are no longer listed, so each remaining
    // subwindow is deleted exactly once.
    void TearDown() override
    {
        for (QMdiSubWindow* window : area.subWindowList())
            delete window;
    }

    // The window gets the address of statusBarField, not the bar itself, and a null owner; the
    // area adopts it as a subwindow.
    T_ChildListWin* Open()
    {
        auto* window = T_ChildWin::Create<T_ChildListWin>(nullptr, &statusBarField);
        area.addSubWindow(window);
        window->show();
        return window;
    }
    // After registration the manager's current connection is taken to be the one just registered;
    // every case relies on that.
    static TManagedConnection* Connect(const AnsiString& user, const AnsiString& server,
                                       const AnsiString& database,
                                       ConnectionType type = ctype::PostgreSQL,
                                       ServerType kind = stype::PostgreSQL)
    {
        RegisterConnection(std::make_unique<TStubDriver>(), {type, kind, server, user, database});
        return TDatabaseManager::Instance()->GetCurrent();
    }
    // Returns nullopt when the name is absent, so a case can tell "nothing written" apart from a
    // stored 0.
    static std::optional<int> Stored(const AnsiString& section, const AnsiString& name)
    {
        TConfig* settings = TConfig::Instance()->OpenSection(section);
        if (!settings->ValueExists(name))
            return std::nullopt;
        return TConfig::Instance()->OpenSection(section)->ReadInteger(name, 0);
    }
    static QString BarText(T_ChildWin* window)
    {
        return window->findChild<QLabel*>("pnlDatabase")->text();
    }
    static bool BarShown(T_ChildWin* window)
    {
        return !window->findChild<QLabel*>("pnlDatabase")->isHidden();
    }

    TOwnSettings settings;
    QMdiArea area;
    TStatusBar statusBar;
    // Windows receive a pointer to this pointer, which is why it has to be a member whose address
    // stays fixed.
    TStatusBar* statusBarField = &statusBar;
};
} // namespace

// A window stays bound to the connection that was current when it was built, even after another
// connection becomes current.
TEST_F(T_ChildWinTest, KeepsTheConnectionItWasBuiltOnAfterAnotherConnect)
{
    TManagedConnection* first = Connect("scott", "orcl", "sales");
    T_ChildListWin* early = Open();
    TManagedConnection* second = Connect("sa", "mssql", "");
    T_ChildListWin* late = Open();

    EXPECT_EQ(TDatabaseManager::Instance()->GetCurrent(), second);
    EXPECT_EQ(early->Connection, first);
    // The caption format is title, " - ", user@server, then the server kind in parentheses.
    EXPECT_EQ(early->windowTitle(), "List Window - scott@orcl (PostgreSQL)");
    EXPECT_EQ(late->Connection, second);
    EXPECT_EQ(late->windowTitle(), "List Window - sa@mssql (PostgreSQL)");
    // Without a dialect there is no server version to show.
    EXPECT_EQ(BarText(early), " <no connection>");
}

// Windows of servers reached with the same user and host say which server they work on.
TEST_F(T_ChildWinTest, TheCaptionNamesTheKindOfServer)
{
    const struct {
        ConnectionType Type;
        ServerType Kind;
        const char* Caption;
    } cases[] = {
        {ctype::PostgreSQL, stype::PostgreSQL, "List Window - qdb@db.example.org (PostgreSQL)"},
        {ctype::MySQL, stype::MySQL, "List Window - qdb@db.example.org (MySQL)"},
        {ctype::Firebird, stype::Firebird, "List Window - qdb@db.example.org (Firebird)"},
        {ctype::ODBC, stype::PostgreSQL,
         "List Window - qdb@db.example.org (PostgreSQL through ODBC)"},
        {ctype::ODBC, stype::Other, "List Window - qdb@db.example.org (ODBC)"},
    };
    // Each row registers a new connection first, so the window opened next is built on that row's
    // type and kind.
    for (const auto& c : cases) {
        Connect("qdb", "db.example.org", "", c.Type, c.Kind);
        EXPECT_EQ(Open()->windowTitle(), c.Caption);
    }
}

TEST_F(T_ChildWinTest, TheDatabaseBarNamesTheConnectionAndTheServerVersion)
{
    const struct {
        const char* Database;
        const char* Bar;
    } cases[] = {
        {"sales", " scott@orcl        Database: sales        Server 15.4"},
        {"", " scott@orcl        Server 15.4"},
    };
    for (const auto& c : cases) {
        TManagedConnection* connection = Connect("scott", "orcl", c.Database);
        // Giving the connection a dialect is what supplies the version text; without one the bar
        // shows " <no connection>".
        connection->SQL = std::make_shared<TStandard>(nullptr);
        connection->SQL->Version = "Server 15.4";
        // As wide as the area, the window's bar holds the whole text.
        T_ChildListWin* window = Open();
        // Widening the window to the area's 800 pixels keeps the bar's text from being cut short.
        window->resize(area.width(), 200);
        EXPECT_EQ(BarText(window), c.Bar);
    }
}

TEST_F(T_ChildWinTest, WithoutAConnectionTheCaptionEndsWithTheSeparator)
{
    T_ChildListWin* window = Open();
    // With nothing registered, a window binds to the first entry of the manager's list, and its
    // caption ends right after the separator.
    EXPECT_EQ(window->Connection, &TDatabaseManager::Instance()->Connections().front());
    EXPECT_EQ(window->windowTitle(), "List Window - ");
    EXPECT_EQ(BarText(window), " <no connection>");
}

TEST_F(T_ChildWinTest, ConnectionTitleAndDescription)
{
    const struct {
        const char* User;
        const char* Server;
        const char* Database;
        const char* Title;
        const char* Description;
    } cases[] = {
        {"U", "S", "D", "U@S", "U@S        Database: D"},
        {"U", "S", "", "U@S", "U@S"},
        {"U", "", "", "U", "U"},
        {"", "S", "", "@S", "@S"},
        {"", "", "D", "", "        Database: D"},
    };
    // The table shows how the parts join: "@" appears only when there is a server, and the
    // database is added after eight spaces as "Database: D", even when user and server are empty.
    for (const auto& c : cases) {
        TManagedConnection connection;
        connection.User = c.User;
        connection.Server = c.Server;
        connection.Database = c.Database;
        EXPECT_EQ(T_ChildWin::ConnectionTitle(&connection), c.Title);
        EXPECT_EQ(T_ChildWin::ConnectionDescription(&connection), c.Description);
    }
}

TEST_F(T_ChildWinTest, BuildingAWindowBlanksTheChildPanels)
{
    // Every panel is filled first, so the checks can see which panels building a window resets: 1
    // to 4 become a single space, while 0 and 5 keep "busy".
    for (int panel = 0; panel < TStatusBar::PanelCount; ++panel)
        statusBar.SetPanelText(panel, "busy");
    Open();
    EXPECT_EQ(statusBar.PanelText(0), "busy");
    for (int panel = 1; panel <= 4; ++panel)
        EXPECT_EQ(statusBar.PanelText(panel), " ") << panel;
    EXPECT_EQ(statusBar.PanelText(5), "busy");

    // A window given no status bar builds all the same.
    auto* alone = T_ChildWin::Create<T_ChildListWin>(nullptr, nullptr);
    // A null status-bar pointer is accepted and kept as null.
    EXPECT_EQ(alone->StatusBar, nullptr);
    delete alone;
}

TEST_F(T_ChildWinTest, HidingTheDatabaseBarLastsForLaterWindowsOnly)
{
    T_ChildListWin* first = Open();
    T_ChildListWin* second = Open();
    // Opening windows stores the preference as 1 before anything is hidden.
    EXPECT_EQ(Stored(Preferences, "DatabaseNameBarVisible"), 1);
    EXPECT_TRUE(BarShown(first));

    QAction* hide = second->findChild<QAction*>("TBXItemHideTopBar");
    ASSERT_TRUE(hide);
    EXPECT_EQ(hide->text(), "&Hide this bar");
    // Hiding acts on the second window alone, but it stores 0 for the preference, so a window
    // opened afterwards starts with its bar hidden.
    hide->trigger();

    EXPECT_TRUE(BarShown(first));
    EXPECT_FALSE(BarShown(second));
    EXPECT_EQ(Stored(Preferences, "DatabaseNameBarVisible"), 0);
    EXPECT_FALSE(BarShown(Open()));
}

TEST_F(T_ChildWinTest, ClosingStoresTheWindowStateAndFreesTheWindow)
{
    const struct {
        void (QWidget::*Show)();
        int State;
    } cases[] = {
        {&QWidget::showMaximized, 2}, {&QWidget::showMinimized, 1}, {&QWidget::showNormal, 0}};
    for (const auto& c : cases) {
        // QPointer becomes null when the window is destroyed, which lets the case see that closing
        // freed it.
        QPointer<T_ChildListWin> window = Open();
        (window->*c.Show)();
        window->close();
        EXPECT_EQ(Stored(Preferences, "ChildWindowState"), c.State);
        // Closing only posts a deferred delete; sending the posted DeferredDelete events runs it
        // before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
}

TEST_F(T_ChildWinTest, LayoutValuesRoundTripThroughTheDescendantsHooks)
{
    T_ChildListWin* fresh = Open();
    EXPECT_EQ(fresh->LeftPanel->width(), 150) << "a missing value keeps the design size";
    EXPECT_FALSE(Stored(Layout, "LeftBar")) << "and writes nothing";

    fresh->LeftPanel->setFixedWidth(230);
    fresh->close();
    EXPECT_EQ(Stored(Layout, "LeftBar"), 230);
    EXPECT_EQ(Open()->LeftPanel->width(), 230);

    TConfig::Instance()->OpenSection(Layout)->WriteInteger("LeftBar", 5);
    // A stored 5 comes back as a width of 20.
    EXPECT_EQ(Open()->LeftPanel->width(), 20) << "a value below 20 is raised to 20";
}

// Names are the class name without its leading T; a second window takes the smallest free suffix,
// and the bare name counts as the first slot.
TEST_F(T_ChildWinTest, ASecondWindowOfAKindTakesTheSmallestFreeNumber)
{
    T_ChildListWin* first = Open();
    T_ChildListWin* second = Open();
    T_ChildListWin* third = Open();
    EXPECT_EQ(first->objectName(), "_ChildListWin");
    EXPECT_EQ(second->objectName(), "_ChildListWin_1");
    EXPECT_EQ(third->objectName(), "_ChildListWin_2");

    delete second;
    EXPECT_EQ(Open()->objectName(), "_ChildListWin_1");
    delete first;
    EXPECT_EQ(Open()->objectName(), "_ChildListWin");

    // FreeWindowName checks only the given list: "_ChildSQL" is free when only "_ChildSQL_1" is
    // taken, and names of other kinds do not count.
    EXPECT_EQ(T_ChildWin::FreeWindowName("_ChildSQL", {"_ChildSQL_1"}), "_ChildSQL");
    EXPECT_EQ(T_ChildWin::FreeWindowName("_ChildSQL", {"_ChildSQL", "_ChildSQL_2"}), "_ChildSQL_1");
    EXPECT_EQ(T_ChildWin::FreeWindowName("_ChildSQL", {"_ChildSQL", "_ChildTables"}),
              "_ChildSQL_1");
}

#include "T_ChildWinTest.moc"
