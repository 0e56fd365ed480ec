// The results grid's bar driven as a user would on PostgreSQL: filter and search over a result
// the grid has only partly read, refresh and the real rows count.
#include <QAction>
#include <QLineEdit>
#include <QTableView>

#include "SQLEditorWindowFixture.h"
#include "support/TestServers.h"

namespace
{

class ResultsGridActionsTest : public SQLEditorWindowFixture
{
  protected:
    void Run(const QString& statement)
    {
        PutText(statement, 1);
        PressExecute();
        QApplication::processEvents();
    }

    QTableView* Grid() const { return window->findChild<QTableView*>("DBGrid"); }
    QLineEdit* Bar(const char* name) const { return window->findChild<QLineEdit*>(name); }
    QAction* Action(const char* name) const { return window->findChild<QAction*>(name); }

    static constexpr int Rows = 200000;
    const QString longResult = "select n, 'row ' || n as label from generate_series(1, 200000) n";
};

} // namespace

TEST_F(ResultsGridActionsTest, ActionsCarryTheirCaptionsAndHints)
{
    OpenWindow();
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } cases[] = {{"actStretchGrid", "Stretch", "Fit all columns in a grid"},
                 {"actFilter", "Filter bar", "Show/hide filter bar"},
                 {"actSearch", "Search bar", "Show/hide incremental search bar"},
                 {"actRefreshData", "&Refresh", "Refresh data"},
                 {"actRowsCount", "Real rows count", "Get real rows count"}};
    for (const auto& c : cases) {
        QAction* action = Action(c.name);
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->text(), c.caption) << c.name;
        EXPECT_EQ(action->statusTip(), c.hint) << c.name;
    }
}

TEST_F(ResultsGridActionsTest, FilterFindsARowNotYetReadAndTheNextResultStartsUnfiltered)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    ConnectPostgreSQL(params);
    OpenWindow();
    Run(longResult);
    ASSERT_LT(Grid()->model()->rowCount(), Rows) << "the grid should hold only the first rows";

    ClickResultsBar("actFilter");
    ASSERT_TRUE(Bar("edtFilterBar")->isVisible());
    EXPECT_TRUE(Action("actFilter")->isChecked());
    QTest::keyClicks(Bar("edtFilterBar"), "row 199999");
    QApplication::processEvents();
    ASSERT_EQ(Grid()->model()->rowCount(), 1);
    EXPECT_EQ(Grid()->model()->index(0, 0).data().toString(), "199999");

    Run("select n from generate_series(1, 5) n");
    EXPECT_TRUE(Bar("edtFilterBar")->text().isEmpty());
    EXPECT_TRUE(Bar("edtFilterBar")->isVisible()) << "the bar stays as the user left it";
    EXPECT_EQ(Grid()->model()->rowCount(), 5);

    ClickResultsBar("actFilter");
    EXPECT_FALSE(Bar("edtFilterBar")->isVisible());
    EXPECT_FALSE(Action("actFilter")->isChecked());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ResultsGridActionsTest, SearchMovesToTheFirstCellStartingWithTheText)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    ConnectPostgreSQL(params);
    OpenWindow();
    Run(longResult);
    ClickResultsBar("actSearch");
    ASSERT_TRUE(Bar("edtSearchBar")->isVisible());
    QTest::keyClicks(Bar("edtSearchBar"), "150");
    QApplication::processEvents();
    EXPECT_EQ(Grid()->currentIndex().row(), 149);
    EXPECT_EQ(Grid()->currentIndex().data().toString(), "150");
    Bar("edtSearchBar")->clear();
    QTest::keyClicks(Bar("edtSearchBar"), "row 42");
    QApplication::processEvents();
    EXPECT_EQ(Grid()->currentIndex().row(), 41);
    EXPECT_EQ(Grid()->currentIndex().column(), 1);
}

TEST_F(ResultsGridActionsTest, RefreshRunsTheStatementAgain)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    ConnectPostgreSQL(params);
    OpenWindow();
    EXPECT_FALSE(Action("actRefreshData")->isEnabled()) << "nothing to refresh yet";
    Run("select clock_timestamp()::text as now");
    ASSERT_TRUE(Action("actRefreshData")->isEnabled());
    const QString before = Grid()->model()->index(0, 0).data().toString();
    QTest::qWait(20);
    ClickResultsBar("actRefreshData");
    ASSERT_EQ(Grid()->model()->rowCount(), 1);
    EXPECT_NE(Grid()->model()->index(0, 0).data().toString(), before);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ResultsGridActionsTest, RealRowsCountReadsTheWholeResult)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    ConnectPostgreSQL(params);
    OpenWindow();
    Run(longResult);
    ASSERT_LT(Grid()->model()->rowCount(), Rows);
    ClickResultsBar("actRowsCount");
    EXPECT_EQ(Panel(3), "Real. Rows: 200000");
    EXPECT_EQ(Grid()->model()->rowCount(), Rows);
    EXPECT_TRUE(errors.empty());
}
