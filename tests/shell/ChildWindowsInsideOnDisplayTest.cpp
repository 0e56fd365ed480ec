// Every child window opens wholly inside the main window's work area, beside a tables window
// in its normal state, at the sizes users have (1600x1000 and 1024x768): its title bar and its
// Close button are in reach. A main window made smaller moves its windows back inside. On every
// kind of server, every window maximised, cascaded and tiled beside the tables window in a
// 1024x768 main window keeps its buttons and scroll bars in reach: no text (a server's long
// version text) makes a window wider than the area.

#include <algorithm>
#include <optional>
#include <set>

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>

#include "Diagrams/T_ChildERDiagrams.h"
#include "ShownMainFormFixture.h"
#include "ShownTables.h"
#include "browser/T_ChildConstraints.h"
#include "browser/T_ChildDomains.h"
#include "browser/T_ChildIndexes.h"
#include "browser/T_ChildObjects.h"
#include "browser/T_ChildSessions.h"
#include "browser/T_ChildTablespaces.h"
#include "browser/T_ChildUsers.h"
#include "core/ui/TElidedLabel.h"
#include "editor/T_ChildSQL.h"

namespace
{
// One placement case: Name becomes the test's suffix through the name generator at the end of the
// file, so it holds only letters, digits and underscores. MainWindow is the size the main window
// is resized to before any child opens; the test later shrinks it to three quarters of that.
struct TPlacementCase {
    const char* Name;
    ConnectionType Type;
    QSize MainWindow;
};

// The main window with every kind of child window it can open here, opened in its normal state.
class ChildWindowsFixture : public ShownMainFormFixture
{
  protected:
    // The base fixture is set up first, then every window kind the menus open is registered. All
    // windows are then set to open in their normal state, so a test sees each child at the place
    // and size it chooses for itself.
    void SetUp() override
    {
        ShownMainFormFixture::SetUp();
        TChildFactories::Register(ChildKind::SQL, NewChildSQL);
        TChildFactories::Register(ChildKind::Tables, CreateChildTables);
        TChildFactories::RegisterWindow<T_ChildIndexes>(ChildKind::Indexes);
        TChildFactories::RegisterWindow<T_ChildConstraints>(ChildKind::Constraints);
        TChildFactories::RegisterWindow<T_ChildDomains>(ChildKind::Domains);
        TChildFactories::RegisterWindow<T_ChildTablespaces>(ChildKind::Tablespaces);
        TChildFactories::Register(ChildKind::ERDiagrams, CreateChildERDiagrams);
        TChildFactories::Register(ChildKind::Objects, CreateChildObjects);
        TChildFactories::Register(ChildKind::Users, CreateChildUsers);
        TChildFactories::Register(ChildKind::Sessions, CreateChildSessions);
        ChildWindowsOpenNormal();
    }

    // The menu commands that open a window, enabled on this connection, as "menu/caption".
    std::vector<QAction*> WindowCommands() const
    {
        // actTables is listed here but left out by the check below. The tables window is opened
        // from the tool bar before these commands run. A command found on two menus would be
        // pushed twice.
        static const std::set<QString> openers{
            "actSQL",   "actTables",  "actIndexes",     "actConstraints", "actObjects",
            "actUsers", "actDomains", "actTablespaces", "actSessions",    "actERDiagram"};
        std::vector<QAction*> commands;
        for (QAction* menu : form->menuBar()->actions())
            if (menu->menu())
                for (QAction* item : menu->menu()->actions())
                    if (openers.contains(item->objectName()) && item->isVisible() &&
                        item->isEnabled() && item->objectName() != "actTables")
                        commands.push_back(item);
        return commands;
    }

    // The viewport's rect starts at 0,0. Sub-windows are placed in the viewport's coordinates, so
    // a window's geometry can be compared with this rect directly.
    QRect Area() const { return form->MDIArea()->viewport()->rect(); }

    // Where a window lies in the area, and whether it is wholly inside.
    ::testing::AssertionResult Inside(QMdiSubWindow* window) const
    {
        // A rect contains another only when it lies wholly inside, edges included. A window at
        // -4,0 or one a pixel wider than the area fails.
        if (Area().contains(window->geometry()))
            return ::testing::AssertionSuccess();
        const QRect shown = window->geometry();
        return ::testing::AssertionFailure()
               << window->windowTitle().toStdString() << " at " << shown.x() << "," << shown.y()
               << " " << shown.width() << "x" << shown.height() << " in an area of "
               << Area().width() << "x" << Area().height();
    }

    // Where a control lies in the area, or nothing when part of it is cut off by its window, a
    // pane of the window or the area.
    std::optional<QRect> InReach(const QWidget* control, const QMdiSubWindow* window) const
    {
        // The control's place, mapped into the viewport's coordinates, which is the same frame as
        // Area().
        const QRect place(control->mapTo(form->MDIArea()->viewport(), QPoint(0, 0)),
                          control->size());
        // The walk goes up from the control's parent and stops at the viewport, so the sub-window
        // itself is the last pane checked. A button lying half under a splitter pane's edge is cut
        // off even when it is inside the area.
        for (const QWidget* pane = control->parentWidget(); pane != window->parentWidget();
             pane = pane->parentWidget()) {
            const QRect paneRect(pane->mapTo(form->MDIArea()->viewport(), QPoint(0, 0)),
                                 pane->size());
            if (!paneRect.contains(place))
                return std::nullopt;
        }
        // Finally the area itself. For example, a control at 900,10 and 200 wide in an area 1000
        // wide ends at 1100 and gets nothing.
        return Area().contains(place) ? std::optional(place) : std::nullopt;
    }

    // The buttons and scroll bars of a window shown that the user cannot wholly reach.
    ::testing::AssertionResult ControlsInReach(QMdiSubWindow* window, const char* arrangement)
    {
        QStringList cut;
        const auto check = [&](const QWidget* control) {
            // Hidden or empty controls cannot be reached and are not checked. isVisible is false
            // when any ancestor is hidden too.
            if (control->isVisible() && !control->size().isEmpty() && !InReach(control, window)) {
                // InReach gives no place for a cut control, so its place is mapped again here only
                // to print it.
                const QRect place(control->mapTo(form->MDIArea()->viewport(), QPoint(0, 0)),
                                  control->size());
                cut << QString("%1 \"%2\" at %3,%4 %5x%6")
                           .arg(control->metaObject()->className(), control->objectName())
                           .arg(place.x())
                           .arg(place.y())
                           .arg(place.width())
                           .arg(place.height());
            }
        };
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
            check(button);
        for (const QScrollBar* bar : window->findChildren<QScrollBar*>())
            check(bar);
        // Success needs both: no control cut off, and the window itself wholly inside the area.
        if (cut.isEmpty() && Inside(window))
            return ::testing::AssertionSuccess();
        // The window's minimum width is printed to show whether it could have shrunk to fit the
        // area at all.
        return ::testing::AssertionFailure()
               << window->windowTitle().toStdString() << " " << arrangement << ", "
               << window->width() << "x" << window->height() << " (at least "
               << window->minimumSizeHint().width() << " wide) in an area of " << Area().width()
               << "x" << Area().height() << (Inside(window) ? "" : ", outside the area")
               << "; out of reach: " << cut.join("; ").toStdString();
    }

    // This is the window created last, not the active one; it is null when none is open. A
    // command's new window is found this way right after the command is triggered.
    QMdiSubWindow* Newest() const
    {
        const QList<QMdiSubWindow*> windows =
            form->MDIArea()->subWindowList(QMdiArea::CreationOrder);
        return windows.isEmpty() ? nullptr : windows.last();
    }
};

class ChildWindowsInsideOnDisplayTest : public ChildWindowsFixture,
                                        public ::testing::WithParamInterface<TPlacementCase>
{
};

TEST_P(ChildWindowsInsideOnDisplayTest, EveryWindowOpensBesideATablesWindowWhollyInside)
{
    const TPlacementCase& c = GetParam();
    // MySQL cases run against the MariaDB test server, and every other case against PostgreSQL.
    QDB_NEED(server, c.Type == ctype::MySQL ? TestServers::MariaDB() : TestServers::PostgreSQL());
    ConnectOnOk(c.Type, server);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    form->resize(c.MainWindow);
    // The test goes on only once the main window reports the exact size asked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() == c.MainWindow; }));
    T_ChildTables* tables = ShownTables::OpenFromToolBar(*form);
    ASSERT_TRUE(tables);
    ASSERT_FALSE(tables->isMaximized());
    EXPECT_TRUE(Inside(tables));

    const std::vector<QAction*> commands = WindowCommands();
    // At least five commands must be enabled on the connection for the case to say much.
    ASSERT_GE(commands.size(), 5u);
    if (c.Type == ctype::MySQL) {
        EXPECT_TRUE(std::ranges::any_of(
            commands, [](QAction* command) { return command->objectName() == "actSessions"; }));
    }
    for (QAction* command : commands) {
        command->trigger();
        // Triggering a command creates its window at once, so the newest window is the one just
        // opened.
        QMdiSubWindow* window = Newest();
        ASSERT_TRUE(window && window != tables) << command->objectName().toStdString();
        // The short wait lets the window's placement settle before its geometry is read.
        QTest::qWait(20);
        EXPECT_FALSE(window->isMaximized());
        EXPECT_TRUE(Inside(window)) << command->objectName().toStdString();
        // Each new window must leave the tables window where it was, still inside.
        EXPECT_TRUE(Inside(tables));
    }

    // Made smaller, the main window keeps every window wholly in its smaller area.
    const QSize smaller = c.MainWindow * 3 / 4;
    form->resize(smaller);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() == smaller; }));
    QTest::qWait(20);
    for (QMdiSubWindow* window : form->MDIArea()->subWindowList())
        EXPECT_TRUE(Inside(window))
            << "after the main window was made " << smaller.width() << "x" << smaller.height();
}

struct TServerKindCase {
    const char* Name;
    ConnectionType Type;
};

class ChildWindowsArrangedOnDisplayTest : public ChildWindowsFixture,
                                          public ::testing::WithParamInterface<TServerKindCase>
{
  protected:
    // Firebird gets a fresh database file. Any type not named here uses the PostgreSQL server.
    static std::optional<TConnectParams> Server(ConnectionType type)
    {
        switch (type) {
        case ctype::MySQL:
            return TestServers::MariaDB();
        case ctype::Firebird:
            return TestServers::NewFirebirdDatabase(OnThisPlatform("qdb_arranged").toStdString());
        default:
            return TestServers::PostgreSQL();
        }
    }

    void Trigger(const char* command) { form->findChild<QAction*>(command)->trigger(); }

    // The database bar shows its text whole, or cut with an ellipsis and whole in its tool tip.
    static ::testing::AssertionResult BarReadable(QMdiSubWindow* window)
    {
        // The bar is looked up by its object name in the window. A window without one fails
        // instead of passing.
        auto* bar = window->findChild<TElidedLabel*>("pnlDatabase");
        if (!bar)
            return ::testing::AssertionFailure() << "no database bar";
        const QString full = bar->FullText();
        // The bar is whole when the shown text is the full text and its pixel width fits inside
        // the contents rect.
        if (bar->text() == full &&
            bar->fontMetrics().horizontalAdvance(full) <= bar->contentsRect().width())
            return ::testing::AssertionSuccess();
        // Otherwise the bar is cut: it must end with the horizontal ellipsis character and carry
        // the whole text in its tool tip.
        if (bar->text().endsWith(QChar(0x2026)) && bar->toolTip() == full)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "shown \"" << bar->text().toStdString() << "\" in " << bar->width()
               << " pixels, tool tip \"" << bar->toolTip().toStdString() << "\" of \""
               << full.toStdString() << "\"";
    }
};

TEST_P(ChildWindowsArrangedOnDisplayTest, EveryWindowKeepsItsButtonsAndScrollBarsInReach)
{
    QDB_NEED(server, Server(GetParam().Type));
    ConnectOnOk(GetParam().Type, server);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    const QSize screen(1024, 768);
    form->resize(screen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() == screen; }));
    T_ChildTables* tables = ShownTables::OpenFromToolBar(*form);
    ASSERT_TRUE(tables);
    const std::vector<QAction*> commands = WindowCommands();
    ASSERT_GE(commands.size(), 3u);
    // Each arrangement step is followed by 50 ms so layouts and scroll bars are updated before
    // anything is measured.
    const auto settle = [] { QTest::qWait(50); };

    for (QAction* command : commands) {
        SCOPED_TRACE(command->objectName().toStdString());
        command->trigger();
        QMdiSubWindow* window = Newest();
        ASSERT_TRUE(window && window != tables);
        settle();
        window->showMaximized();
        settle();
        EXPECT_TRUE(ControlsInReach(window, "maximised"));
        // Both windows are made normal again so the cascade that follows arranges the two of them
        // together.
        window->showNormal();
        tables->showNormal();
        Trigger("WindowCascadeAct");
        settle();
        // The cast gives the braced list one element type; otherwise the list would mix
        // T_ChildTables* and QMdiSubWindow*.
        for (QMdiSubWindow* cascaded : {static_cast<QMdiSubWindow*>(tables), window})
            EXPECT_TRUE(Inside(cascaded)) << "cascaded";
        EXPECT_TRUE(ControlsInReach(window, "cascaded, in front"));
        // Both tilings are checked for both windows. The database bar of the new window must also
        // stay readable in the narrower tiles.
        for (const char* tile : {"WindowTileHorizontalAct", "WindowTileVerticalAct"}) {
            Trigger(tile);
            settle();
            EXPECT_TRUE(ControlsInReach(window, tile));
            EXPECT_TRUE(ControlsInReach(tables, tile));
            EXPECT_TRUE(BarReadable(window)) << tile;
        }
        // Closing the window leaves only the tables window for the next command's round.
        window->close();
        settle();
    }
    // Last, the tables window alone is maximised and checked.
    tables->showMaximized();
    settle();
    EXPECT_TRUE(ControlsInReach(tables, "maximised"));
}

// Each server kind runs the whole arrangement round, named by the case's Name.
INSTANTIATE_TEST_SUITE_P(ServerKinds, ChildWindowsArrangedOnDisplayTest,
                         ::testing::Values(TServerKindCase{"PostgreSQL", ctype::PostgreSQL},
                                           TServerKindCase{"MariaDB", ctype::MySQL},
                                           TServerKindCase{"Firebird", ctype::Firebird}),
                         [](const ::testing::TestParamInfo<TServerKindCase>& info) {
                             return info.param.Name;
                         });

// Two servers at two main-window sizes give four placement runs.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ChildWindowsInsideOnDisplayTest,
    ::testing::Values(TPlacementCase{"MariaDB_1600x1000", ctype::MySQL, {1600, 1000}},
                      TPlacementCase{"MariaDB_1024x768", ctype::MySQL, {1024, 768}},
                      TPlacementCase{"Postgres_1600x1000", ctype::PostgreSQL, {1600, 1000}},
                      TPlacementCase{"Postgres_1024x768", ctype::PostgreSQL, {1024, 768}}),
    [](const ::testing::TestParamInfo<TPlacementCase>& info) { return info.param.Name; });
} // namespace
