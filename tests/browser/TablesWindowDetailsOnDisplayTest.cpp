// The tables window's detail tabs always belong to the row chosen in its list, on the real
// servers, clicked as a user clicks: a list refilled by a kind's button keeps the row whose
// details show, or takes the details with it; a tab shown is filled for the object shown (a
// sequence's own statistics), or hidden; a materialized view is dropped as one; the Info tab
// shows a table's whole status row.
#include <gtest/gtest.h>

#include <QTest>

#include "TablesServerFixture.h"
#include "browser/TTablesActions.h"
#include "browser/T_ChildTables.h"
#include "childwin/TScriptedPrompt.h"
#include "core/access/IBaseQuery.h"
#include "core/grid/VirtualGrid.h"
#include "support/ScreenClick.h"
#include "ui_T_ChildTables.h"

namespace
{

class TablesWindowDetailsOnDisplayTest : public TablesServerFixture
{
  protected:
    void SetUp() override
    {
        TablesServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        window.reset(OpenShownWindow(prompt));
    }
    void TearDown() override
    {
        window.reset();
        TablesServerFixture::TearDown();
    }

    TVirtualGrid* List() const { return window->ui->TablesList; }
    QTabWidget* Tabs() const { return window->ui->Indexes_Constraints; }

    int RowOf(const AnsiString& name) const
    {
        for (int row = 0; row < List()->GetRowCount(); ++row)
            if (List()->GetCells(0, row) == N(name))
                return row;
        return -1;
    }
    void ClickListed(const AnsiString& name)
    {
        const int row = RowOf(name);
        ASSERT_GE(row, 0) << name << " is not listed";
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(List(), List()->model()->index(row, 0)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->CurrentTable == N(name); }));
    }
    void ClickKind(QAction* kind)
    {
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::ClickButtonOf(window->findChild<QWidget*>("TBXToolbarFilters"), kind));
    }
    // The list's chosen row's name; empty with none.
    AnsiString Chosen() const
    {
        const QModelIndex current = List()->currentIndex();
        return current.isValid() ? List()->GetCells(0, current.row()) : AnsiString();
    }
    bool TabShown(QWidget* page) const { return Tabs()->isTabVisible(Tabs()->indexOf(page)); }
    // A name/value grid's rows as shown, "name=value".
    static std::vector<AnsiString> Shown(TVirtualGrid* grid)
    {
        std::vector<AnsiString> rows;
        const QAbstractItemModel* model = grid->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows.push_back((model->index(row, 0).data().toString() + "=" +
                            model->index(row, 1).data().toString())
                               .toStdString());
        return rows;
    }
    static AnsiString ShownValue(TVirtualGrid* grid, const AnsiString& name)
    {
        for (const AnsiString& row : Shown(grid))
            if (row.starts_with(name + "="))
                return row.substr(name.size() + 1);
        return "<no " + name + ">";
    }

    std::unique_ptr<T_ChildTables> window;
    std::shared_ptr<TScriptedPrompt> prompt = std::make_shared<TScriptedPrompt>();
};

using TablesWindowPgDetailsOnDisplayTest = TablesWindowDetailsOnDisplayTest;
using TablesWindowMariaDBDetailsOnDisplayTest = TablesWindowDetailsOnDisplayTest;

} // namespace

// A kind's button refills the list: the row whose details show is chosen again while it is
// listed, its details read anew; once it is no longer listed its details go.
TEST_P(TablesWindowDetailsOnDisplayTest, TheDetailsStayWithTheirRowThroughTheKindButtons)
{
    if (window->actShowViews->isChecked()) {
        ASSERT_NO_FATAL_FAILURE(ClickKind(window->actShowViews));
    }
    ASSERT_NO_FATAL_FAILURE(ClickListed("t_child"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ui->ColumnsGrid->GetRowCount() == 3; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->DataQuery->GetActive(); }));

    // A column added meanwhile shows: the details are read anew.
    ExecElsewhere("ALTER TABLE " + N("t_child") + " ADD " + N("note") + " VARCHAR(10)");
    ASSERT_NO_FATAL_FAILURE(ClickKind(window->actShowViews));
    ASSERT_GE(RowOf("v_child"), 0);
    EXPECT_EQ(Chosen(), N("t_child"));
    EXPECT_EQ(window->CurrentTable, N("t_child"));
    EXPECT_EQ(window->ui->ColumnsGrid->GetRowCount(), 4);
    EXPECT_TRUE(window->DataQuery->GetActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->ui->DBGrid->model()->rowCount() == 3; }));
    EXPECT_EQ(window->ui->DBGrid->model()->columnCount(), 4);

    ASSERT_NO_FATAL_FAILURE(ClickKind(window->actShowTables));
    ASSERT_LT(RowOf("t_child"), 0);
    EXPECT_EQ(Chosen(), "");
    EXPECT_TRUE(window->CurrentTable.empty()) << window->CurrentTable;
    for (TVirtualGrid* grid : {window->ui->ColumnsGrid, window->ui->IndexesGrid,
                               window->ui->ConstraintsGrid, window->ui->InfoGrid})
        EXPECT_EQ(grid->model()->rowCount(), 0) << grid->objectName().toStdString();
    EXPECT_FALSE(window->DataQuery->GetActive());
    EXPECT_EQ(window->ui->DBGrid->model()->rowCount(), 0);

    // The view's own details follow a click on it.
    ASSERT_NO_FATAL_FAILURE(ClickListed("v_child"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ui->ColumnsGrid->GetRowCount() == 2; }));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A sequence shows its own figures on the Statistics tab, never the table's chosen before; a
// view, which has none, shows no Statistics tab.
TEST_P(TablesWindowPgDetailsOnDisplayTest, TheStatisticsTabShowsTheChosenObjectsOwnFigures)
{
    for (QAction* kind : {window->actShowViews, window->actShowSequences})
        if (!kind->isChecked()) {
            ASSERT_NO_FATAL_FAILURE(ClickKind(kind));
        }
    ASSERT_NO_FATAL_FAILURE(ClickListed("t_child"));
    ASSERT_TRUE(TabShown(window->ui->TabStatistics));
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickTab(Tabs(), window->ui->TabStatistics));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ui->StatisticsGrid->GetRowCount() == 15; }));
    EXPECT_EQ(Shown(window->ui->StatisticsGrid).front().substr(0, 17), "Sequential Scans=");

    ASSERT_NO_FATAL_FAILURE(ClickListed("s_child"));
    ASSERT_TRUE(TabShown(window->ui->TabStatistics));
    ASSERT_TRUE(TabShown(window->ui->TabInfo));
    EXPECT_FALSE(TabShown(window->ui->TabColumns));
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickTab(Tabs(), window->ui->TabStatistics));
    const std::vector<AnsiString> figures = Shown(window->ui->StatisticsGrid);
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_TRUE(figures[0].starts_with("Blocks Read=")) << figures[0];
    EXPECT_TRUE(figures[1].starts_with("Blocks Hit=")) << figures[1];
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickTab(Tabs(), window->ui->TabInfo));
    EXPECT_EQ(ShownValue(window->ui->InfoGrid, "relname"), N("s_child"));

    ASSERT_NO_FATAL_FAILURE(ClickListed("v_child"));
    EXPECT_FALSE(TabShown(window->ui->TabStatistics));
    EXPECT_TRUE(TabShown(window->ui->TabColumns));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A materialized view is listed with the views and dropped with its own statement.
TEST_P(TablesWindowPgDetailsOnDisplayTest, AMaterializedViewIsDroppedAsOne)
{
    ExecElsewhere("CREATE MATERIALIZED VIEW " + prefix + ".mv_child AS SELECT id FROM " + prefix +
                  ".t_child");
    if (!window->actShowViews->isChecked()) {
        ASSERT_NO_FATAL_FAILURE(ClickKind(window->actShowViews));
    }
    ASSERT_NO_FATAL_FAILURE(ClickListed("mv_child"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ui->InfoGrid->GetRowCount() > 0; }));
    EXPECT_EQ(ShownValue(window->ui->InfoGrid, "relkind"), "m");

    prompt->Answers = {true};
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickButtonOf(
        window->findChild<QWidget*>("TBXToolbarTables"), window->Actions->actDropTable));
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].Text, "Are you sure you want to drop the view\nmv_child?");
    EXPECT_LT(RowOf("mv_child"), 0);
    EXPECT_EQ(RowsElsewhere("SELECT count(*) FROM pg_matviews WHERE schemaname = '" + prefix + "'"),
              std::vector<AnsiString>{"0"});

    // A plain view goes with its own statement still.
    ASSERT_NO_FATAL_FAILURE(ClickListed("v_child"));
    prompt->Answers = {true};
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickButtonOf(
        window->findChild<QWidget*>("TBXToolbarTables"), window->Actions->actDropTable));
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(RowsElsewhere("SELECT count(*) FROM pg_views WHERE schemaname = '" + prefix + "'"),
              std::vector<AnsiString>{"0"});
}

// The Info tab shows a table's status row whole, as the server's own client lists it.
TEST_P(TablesWindowMariaDBDetailsOnDisplayTest, TheInfoTabShowsTheWholeStatusRow)
{
    ASSERT_NO_FATAL_FAILURE(ClickListed("t_child"));
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickTab(Tabs(), window->ui->TabInfo));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ui->InfoGrid->GetRowCount() > 0; }));
    // The columns of SHOW TABLE STATUS in the mariadb client, in its order.
    const char* const names[] = {
        "Name",           "Engine",         "Version",         "Row_format",       "Rows",
        "Avg_row_length", "Data_length",    "Max_data_length", "Index_length",     "Data_free",
        "Auto_increment", "Create_time",    "Update_time",     "Check_time",       "Collation",
        "Checksum",       "Create_options", "Comment",         "Max_index_length", "Temporary"};
    const std::vector<AnsiString> shown = Shown(window->ui->InfoGrid);
    ASSERT_EQ(shown.size(), std::size(names));
    for (size_t row = 0; row < shown.size(); ++row)
        EXPECT_TRUE(shown[row].starts_with(AnsiString(names[row]) + "=")) << shown[row];
    EXPECT_EQ(ShownValue(window->ui->InfoGrid, "Name"), "t_child");
    EXPECT_EQ(ShownValue(window->ui->InfoGrid, "Temporary"), "N");
    EXPECT_EQ(ShownValue(window->ui->InfoGrid, "Max_index_length"),
              RowsElsewhere("SELECT MAX_INDEX_LENGTH FROM information_schema.TABLES WHERE "
                            "TABLE_SCHEMA = '" +
                            prefix + "' AND TABLE_NAME = 't_child'")
                  .at(0));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Servers, TablesWindowDetailsOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
INSTANTIATE_TEST_SUITE_P(Servers, TablesWindowPgDetailsOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL), ServerName);
INSTANTIATE_TEST_SUITE_P(Servers, TablesWindowMariaDBDetailsOnDisplayTest,
                         ::testing::Values(TTestServer::MariaDB), ServerName);
