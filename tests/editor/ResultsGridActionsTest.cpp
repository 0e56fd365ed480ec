// The results grid's bar driven as a user would on PostgreSQL: filter and search over a result
// the grid has only partly read, refresh and the real rows count.
#include <QAction>
#include <QLineEdit>
#include <QTableView>

#include "SQLEditorWindowFixture.h"
#include "childwin/TDataGridProxy.h"
#include "support/TestServers.h"

namespace
{

// Runs statements in the SQL editor window and finds the window's widgets and actions by object
// name.
class ResultsGridActionsTest : public SQLEditorWindowFixture
{
  protected:
    void Run(const QString& statement)
    {
        PutText(statement, 1);
        PressExecute();
        // Lets the grid take in the first rows before the test checks them.
        QApplication::processEvents();
    }

    QTableView* Grid() const { return window->findChild<QTableView*>("DBGrid"); }
    QLineEdit* Bar(const char* name) const { return window->findChild<QLineEdit*>(name); }
    QAction* Action(const char* name) const { return window->findChild<QAction*>(name); }

    // Matches the series in longResult, which is long enough that the grid reads only its first
    // rows.
    static constexpr int Rows = 200000;
    const QString longResult = "select n, 'row ' || n as label from generate_series(1, 200000) n";
};

} // namespace

// Checks each action's caption, status tip and shortcut, and the order of actions in the grid's
// popup and in the results toolbar.
TEST_F(ResultsGridActionsTest, ActionsCarryTheirCaptionsAndHints)
{
    OpenWindow();
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } cases[] = {
        {"actStretchGrid", "Stretch", "Fit all columns in a grid"},
        {"actFilter", "Filter bar", "Show/hide filter bar"},
        {"actSearch", "Search bar", "Show/hide incremental search bar"},
        {"actRefreshData", "&Refresh", "Refresh data"},
        {"actRowsCount", "Real rows count", "Get real rows count"},
        {"actResultsToFile", "Save results to file", "Save results to file"},
        {"actResultsToClipboard", "Resutls to Clipboard", "Copy query results to clipboard"},
        {"actGridCopy", "Copy", "Copy selected cell"},
        {"actGridColumnCopy", "Copy column", "Copy selected column"},
        {"actGridRowCopy", "Copy rows", "Copy selected rows"},
        {"actFormat", "&Format", "Simple format selected text"},
        {"actHistory", "History", "Show SQL statements history"}};
    for (const auto& c : cases) {
        QAction* action = Action(c.name);
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->text(), c.caption) << c.name;
        EXPECT_EQ(action->statusTip(), c.hint) << c.name;
    }
    EXPECT_EQ(Action("actSelectBlock")->shortcut(), QKeySequence("Ctrl+Shift+A"));
    EXPECT_EQ(Action("actFormat")->shortcut(), QKeySequence("Alt+F"));
    EXPECT_EQ(Action("actEditCopy")->shortcut(), QKeySequence("Ctrl+C"));
    // The grid's popup: the three copies, a separator, then Refresh.
    QStringList popup;
    // Separators are recorded as "-" so that their places in the order are checked too.
    for (const QAction* action : Grid()->actions())
        popup << (action->isSeparator() ? "-" : action->objectName());
    EXPECT_EQ(popup, (QStringList{"actGridCopy", "actGridColumnCopy", "actGridRowCopy", "-",
                                  "actRefreshData"}));
    QStringList bar;
    for (const QAction* action : window->findChild<QToolBar*>("TBXToolbar4")->actions())
        bar << (action->isSeparator() ? "-" : action->objectName());
    EXPECT_EQ(bar, (QStringList{"actResultsToClipboard", "actResultsToFile", "-", "actStretchGrid",
                                "actFilter", "actSearch", "actRefreshData", "actRowsCount"}));
}

TEST_F(ResultsGridActionsTest, FilterFindsARowNotYetReadAndTheNextResultStartsUnfiltered)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    ConnectPostgreSQL(params);
    OpenWindow();
    Run(longResult);
    // With fewer rows read than the result holds, finding row 199999 shows that the filter reaches
    // rows not yet read.
    ASSERT_LT(Grid()->model()->rowCount(), Rows) << "the grid should hold only the first rows";

    ClickResultsBar("actFilter");
    ASSERT_TRUE(Bar("edtFilterBar")->isVisible());
    EXPECT_TRUE(Action("actFilter")->isChecked());
    // Among labels "row 1" to "row 200000", only "row 199999" contains this text, so exactly one
    // row is expected.
    QTest::keyClicks(Bar("edtFilterBar"), "row 199999");
    // Rows by the hundred thousand are filtered aside, the window alive meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->GridView->Arranging(); }));
    ASSERT_EQ(Grid()->model()->rowCount(), 1);
    EXPECT_EQ(Grid()->model()->index(0, 0).data().toString(), "199999");

    Run("select n from generate_series(1, 5) n");
    // A new result clears the filter text but keeps the bar shown.
    EXPECT_TRUE(Bar("edtFilterBar")->text().isEmpty());
    EXPECT_TRUE(Bar("edtFilterBar")->isVisible()) << "the bar stays as the user left it";
    EXPECT_EQ(Grid()->model()->rowCount(), 5);

    // A second click hides the bar and unchecks the action.
    ClickResultsBar("actFilter");
    EXPECT_FALSE(Bar("edtFilterBar")->isVisible());
    EXPECT_FALSE(Action("actFilter")->isChecked());
    EXPECT_TRUE(errors.empty());
}

// Checks that the search moves the current cell to the first cell that starts with the typed text.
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
    // "150" first starts the n cell of the 150th row, which has index 149 because rows count from
    // zero.
    EXPECT_EQ(Grid()->currentIndex().row(), 149);
    EXPECT_EQ(Grid()->currentIndex().data().toString(), "150");
    Bar("edtSearchBar")->clear();
    QTest::keyClicks(Bar("edtSearchBar"), "row 42");
    QApplication::processEvents();
    // No n value starts with "row", so "row 42" lands in the label column (column 1) of row index
    // 41.
    EXPECT_EQ(Grid()->currentIndex().row(), 41);
    EXPECT_EQ(Grid()->currentIndex().column(), 1);
}

TEST_F(ResultsGridActionsTest, RefreshRunsTheStatementAgain)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    ConnectPostgreSQL(params);
    OpenWindow();
    // Before any statement runs there is no result, so the action is disabled.
    EXPECT_FALSE(Action("actRefreshData")->isEnabled()) << "nothing to refresh yet";
    Run("select clock_timestamp()::text as now");
    ASSERT_TRUE(Action("actRefreshData")->isEnabled());
    const QString before = Grid()->model()->index(0, 0).data().toString();
    // The wait makes sure the refreshed clock_timestamp() differs from the first one.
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
    // Panel 3 of the status bar reports the count once the whole result has been read.
    EXPECT_EQ(Panel(3), "Real. Rows: 200000");
    EXPECT_EQ(Grid()->model()->rowCount(), Rows);
    // Reading to the end leaves the current row at index 199999, whose n is 200000.
    EXPECT_EQ(Grid()->currentIndex().row(), Rows - 1) << "the grid is left on the last row";
    EXPECT_EQ(Grid()->currentIndex().data().toString(), "200000");
    EXPECT_TRUE(errors.empty());
}

TEST_F(ResultsGridActionsTest, RealRowsCountOfAClosedResultShowsTheAccessError)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    ConnectPostgreSQL(params);
    OpenWindow();
    // The action stays enabled with no result at all, so the click reaches the dataset and its
    // error is collected.
    ASSERT_TRUE(Action("actRowsCount")->isEnabled()) << "always enabled";
    ClickResultsBar("actRowsCount");
    EXPECT_EQ(errors,
              std::vector<AnsiString>{"Cannot perform this operation on a closed dataset."});

    // A statement without rows closes the last result.
    Run("select 1");
    Run("set search_path to public");
    // Only errors from the coming click are counted.
    errors.clear();
    ClickResultsBar("actRowsCount");
    EXPECT_EQ(errors.size(), 1u);
    // The count of the earlier one-row result must not be shown for the closed one.
    EXPECT_NE(Panel(3), "Real. Rows: 1");
}

// Actions that need a result follow whether the last statement returned rows. The other actions
// stay enabled at every step, including before any statement.
TEST_F(ResultsGridActionsTest, ResultActionsAreEnabledWhileAResultIsOpen)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    ConnectPostgreSQL(params);
    OpenWindow();
    const char* const open[] = {"actResultsToFile", "actResultsToClipboard", "actRefreshData"};
    const char* const always[] = {"actStretchGrid", "actFilter",     "actSearch",
                                  "actRowsCount",   "actGridCopy",   "actGridColumnCopy",
                                  "actGridRowCopy", "actSelectBlock"};
    const struct {
        const char* statement;
        bool resultOpen;
    } steps[] = {{nullptr, false},
                 {"select 1 as one", true},
                 {"set search_path to public", false},
                 {"select 2 as two", true}};
    for (const auto& step : steps) {
        // Names the step in any failure message.
        SCOPED_TRACE(step.statement ? step.statement : "no statement yet");
        if (step.statement)
            Run(step.statement);
        for (const char* name : open)
            EXPECT_EQ(Action(name)->isEnabled(), step.resultOpen) << name;
        for (const char* name : always)
            EXPECT_TRUE(Action(name)->isEnabled()) << name;
    }
}
