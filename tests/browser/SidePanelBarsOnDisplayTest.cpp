// The buttons of the catalog windows' side panels at the windows' own size: every one is on
// the screen, not behind an overflow arrow, and the user clicks them where they are.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "TablesServerFixture.h"
#include "browser/TFlowToolBar.h"
#include "browser/TTablesActions.h"
#include "browser/T_ChildIndexes.h"
#include "browser/T_ChildObjects.h"
#include "browser/T_ChildTables.h"
#include "core/grid/VirtualGrid.h"
#include "support/ScreenClick.h"
#include "ui_T_ChildObjects.h"
#include "ui_T_ChildTables.h"

namespace
{
// Adds two helpers: one shows a window at its own size, the other checks a side-panel bar's
// buttons.
class SidePanelBarsOnDisplayTest : public TablesServerFixture
{
  protected:
    // The window at the size it opens with, shown.
    template <class Window> static std::unique_ptr<Window> Shown(T_ChildWin* made)
    {
        // Takes ownership of the window. The caller must pass a window whose real type is Window.
        std::unique_ptr<Window> window(static_cast<Window*>(made));
        window->show();
        // Waits until the window is exposed, so the buttons have their final places before they
        // are measured.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    // The button of every action the bar shows is whole in sight, none behind an overflow;
    // it is enabled as its action is.
    static void ExpectInSight(QWidget& window, const char* barName,
                              std::initializer_list<QAction*> actions)
    {
        // The bar is looked up by object name. A missing bar fails fatally, which ends the helper.
        auto* bar = window.findChild<TFlowToolBar*>(barName);
        ASSERT_TRUE(bar) << barName;
        for (QAction* action : actions) {
            // Hidden actions are skipped, since they have no button to see.
            if (!action->isVisible())
                continue;
            QToolButton* button = bar->widgetForAction(action);
            ASSERT_TRUE(button) << action->iconText().toStdString();
            const auto unseen = [button] {
                // The rect is shrunk by one pixel on each side, so the points tested lie inside
                // the button, not on its border.
                const QRect inside = button->rect().adjusted(1, 1, -1, -1);
                QString reasons;
                // The top-left corner, bottom-right corner and centre are each tested. Unseen
                // gives a reason when the point is not visible, so an empty total means all three
                // are.
                for (QPoint corner : {inside.topLeft(), inside.bottomRight(), inside.center()})
                    reasons += ScreenClick::Unseen(button, corner);
                return reasons;
            };
            // Gives the layout time to settle. The next line then reports any reasons that remain.
            EXPECT_TRUE(QTest::qWaitFor([&] { return unseen().isEmpty(); }));
            EXPECT_EQ(unseen(), "") << action->iconText().toStdString();
            // The same text as the action means the button shows its label in full.
            EXPECT_EQ(button->text(), action->iconText());
            // The button must be enabled exactly when its action is.
            EXPECT_EQ(button->isEnabled(), action->isEnabled());
        }
    }
};
} // namespace

TEST_P(SidePanelBarsOnDisplayTest, TablesWindowButtonsAreAllOnTheScreen)
{
    auto window = Shown<T_ChildTables>(OpenWindow());
    // A table is selected so that Drop and Rename become enabled.
    ASSERT_TRUE(Select(*window, "t_child")) << "a table chosen, so Drop and Rename are enabled";
    TTablesActions& actions = *window->Actions;
    ASSERT_NO_FATAL_FAILURE(
        ExpectInSight(*window, "TBXToolbarTables",
                      {window->actRefreshTables, actions.actDropTable, actions.actRenameTable}));
    std::initializer_list<QAction*> filters = {window->actShowTables, window->actShowViews,
                                               window->actShowSystemTables,
                                               window->actShowTableContents};
    ASSERT_NO_FATAL_FAILURE(ExpectInSight(*window, "TBXToolbarFilters", filters));
    // The sequences filter is hidden on some servers. There the test ends after the other filters.
    if (!window->actShowSequences->isVisible())
        return;
    ASSERT_NO_FATAL_FAILURE(
        ExpectInSight(*window, "TBXToolbarFilters", {window->actShowSequences}));
    // Sequences clicked on: the fixture's sequence is listed.
    const bool shown = window->actShowSequences->isChecked();
    auto* bar = window->findChild<TFlowToolBar*>("TBXToolbarFilters");
    ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(bar->widgetForAction(window->actShowSequences)));
    EXPECT_NE(window->actShowSequences->isChecked(), shown);
    // Only a click that turns the filter on must list the sequence. Its entry reads as
    // N("s_child") followed by ":2".
    if (!shown) {
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const std::vector<AnsiString> names = ListNames(*window);
            return std::find(names.begin(), names.end(), N("s_child") + ":2") != names.end();
        })) << ::testing::PrintToString(ListNames(*window));
    }
}

TEST_P(SidePanelBarsOnDisplayTest, ObjectsAndObjectListButtonsAreAllOnTheScreen)
{
    // Each server gets a routine named f_bar, so the objects list has a row to choose. Firebird
    // gets a procedure.
    Exec(GetParam() == TTestServer::PostgreSQL ? "CREATE FUNCTION f_bar() RETURNS integer "
                                                 "LANGUAGE sql AS 'SELECT 1'"
         : GetParam() == TTestServer::MariaDB  ? "CREATE FUNCTION f_bar() RETURNS INT RETURN 1"
                                               : "CREATE PROCEDURE f_bar AS BEGIN END");
    auto objects = Shown<T_ChildObjects>(CreateChildObjects(nullptr, &statusBarField));
    // A zero interval makes changes in the list be handled without delay.
    objects->ObjectsChangeTimer.setInterval(0);
    // A program chosen, so Drop, Compile and Execute are enabled.
    TVirtualGrid* list = objects->ui->ObjectsList;
    ASSERT_GT(list->GetRowCount(), 0);
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(list, list->model()->index(0, 0)));
    // CompileAct becoming enabled shows that the window has taken in the chosen row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return objects->CompileAct->isEnabled(); }));
    ASSERT_NO_FATAL_FAILURE(
        ExpectInSight(*objects, "TBXToolbarObjects",
                      {objects->NewMenu->menuAction(), objects->DropAct, objects->actRefreshObjects,
                       objects->CompileAct, objects->actExecute}));
    auto indexes =
        Shown<T_ChildIndexes>(T_ChildWin::Create<T_ChildIndexes>(nullptr, &statusBarField));
    ASSERT_NO_FATAL_FAILURE(ExpectInSight(
        *indexes, "TBXToolbar2",
        {indexes->actCreate, indexes->actRename, indexes->actDrop, indexes->actRefresh}));
}

INSTANTIATE_TEST_SUITE_P(Servers, SidePanelBarsOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
