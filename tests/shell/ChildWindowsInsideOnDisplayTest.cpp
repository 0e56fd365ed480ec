// Every child window opens wholly inside the main window's work area, beside a tables window
// in its normal state, at the sizes users have (1600x1000 and 1024x768): its title bar and its
// Close button are in reach. A main window made smaller moves its windows back inside.

#include <algorithm>
#include <set>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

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
#include "editor/T_ChildSQL.h"

namespace
{
struct TPlacementCase {
    const char* Name;
    ConnectionType Type;
    QSize MainWindow;
};

class ChildWindowsInsideOnDisplayTest : public ShownMainFormFixture,
                                        public ::testing::WithParamInterface<TPlacementCase>
{
  protected:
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

    QRect Area() const { return form->MDIArea()->viewport()->rect(); }

    // Where a window lies in the area, and whether it is wholly inside.
    ::testing::AssertionResult Inside(QMdiSubWindow* window) const
    {
        if (Area().contains(window->geometry()))
            return ::testing::AssertionSuccess();
        const QRect shown = window->geometry();
        return ::testing::AssertionFailure()
               << window->windowTitle().toStdString() << " at " << shown.x() << "," << shown.y()
               << " " << shown.width() << "x" << shown.height() << " in an area of "
               << Area().width() << "x" << Area().height();
    }

    QMdiSubWindow* Newest() const
    {
        const QList<QMdiSubWindow*> windows =
            form->MDIArea()->subWindowList(QMdiArea::CreationOrder);
        return windows.isEmpty() ? nullptr : windows.last();
    }
};

TEST_P(ChildWindowsInsideOnDisplayTest, EveryWindowOpensBesideATablesWindowWhollyInside)
{
    const TPlacementCase& c = GetParam();
    QDB_NEED(server, c.Type == ctype::MySQL ? TestServers::MariaDB() : TestServers::PostgreSQL());
    ConnectOnOk(c.Type, server);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    form->resize(c.MainWindow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() == c.MainWindow; }));
    T_ChildTables* tables = ShownTables::OpenFromToolBar(*form);
    ASSERT_TRUE(tables);
    ASSERT_FALSE(tables->isMaximized());
    EXPECT_TRUE(Inside(tables));

    const std::vector<QAction*> commands = WindowCommands();
    ASSERT_GE(commands.size(), 5u);
    if (c.Type == ctype::MySQL) {
        EXPECT_TRUE(std::ranges::any_of(
            commands, [](QAction* command) { return command->objectName() == "actSessions"; }));
    }
    for (QAction* command : commands) {
        command->trigger();
        QMdiSubWindow* window = Newest();
        ASSERT_TRUE(window && window != tables) << command->objectName().toStdString();
        QTest::qWait(20);
        EXPECT_FALSE(window->isMaximized());
        EXPECT_TRUE(Inside(window)) << command->objectName().toStdString();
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

INSTANTIATE_TEST_SUITE_P(
    Sizes, ChildWindowsInsideOnDisplayTest,
    ::testing::Values(TPlacementCase{"MariaDB_1600x1000", ctype::MySQL, {1600, 1000}},
                      TPlacementCase{"MariaDB_1024x768", ctype::MySQL, {1024, 768}},
                      TPlacementCase{"Postgres_1600x1000", ctype::PostgreSQL, {1600, 1000}},
                      TPlacementCase{"Postgres_1024x768", ctype::PostgreSQL, {1024, 768}}),
    [](const ::testing::TestParamInfo<TPlacementCase>& info) { return info.param.Name; });
} // namespace
