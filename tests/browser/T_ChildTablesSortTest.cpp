/*
 * Checks that header sorting and the filter bar in the tables window's data grid act on a table's
 * whole result, not only on the rows read so far, on each of three servers. SetUp fills t_num with
 * 5000 numbered rows, opens the window and selects the table, and asserts that the grid holds
 * fewer rows than that. TopIds then reads the ids the grid shows, from the top.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include "TablesServerFixture.h"
#include "browser/T_ChildTables.h"
#include "childwin/TDataGridProxy.h"
#include "childwin/TStatusBar.h"
#include "core/access/IBaseQuery.h"
#include "core/data/TDataSet.h"
#include "ui_T_ChildTables.h"

namespace
{

// More rows than the grid reads at first, ids whose text order differs from their number order.
constexpr int NumberedRows = 5000;

class T_ChildTablesSortTest : public TablesServerFixture
{
  protected:
    void SetUp() override
    {
        TablesServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec("CREATE TABLE t_num (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(20))");
        FillNumbered("t_num", NumberedRows, 1);
        window.reset(OpenWindow());
        ASSERT_TRUE(Select(*window, "t_num"));
        // Without fewer rows read than stored, neither test could tell a whole-result sort or
        // filter from one limited to the rows already read.
        ASSERT_LT(window->ui->DBGrid->model()->rowCount(), NumberedRows);
    }
    void TearDown() override
    {
        window.reset();
        TablesServerFixture::TearDown();
    }

    // The first ids the grid shows, top down.
    std::vector<QString> TopIds(int count)
    {
        std::vector<QString> ids;
        QAbstractItemModel* model = window->ui->DBGrid->model();
        // Stops at the grid's row count, so it returns fewer than `count` ids when the grid has
        // fewer rows.
        for (int row = 0; row < count && row < model->rowCount(); ++row)
            ids.push_back(model->index(row, 0).data().toString());
        return ids;
    }

    std::unique_ptr<T_ChildTables> window;
};

} // namespace

// A click on a column header orders every row of the table by the column's number.
TEST_P(T_ChildTablesSortTest, HeaderSortOrdersTheWholeResultByTypedValue)
{
    QHeaderView* header = window->ui->DBGrid->horizontalHeader();
    // Ordered as text, the top ids would be "999", "998", "997" descending and "1", "10", "100"
    // ascending; by number they are 5000, 4999, 4998 and 1, 2, 3.
    const struct {
        Qt::SortOrder Order;
        std::vector<QString> Top;
    } cases[] = {{Qt::DescendingOrder, {"5000", "4999", "4998"}},
                 {Qt::AscendingOrder, {"1", "2", "3"}}};
    for (const auto& c : cases) {
        header->setSortIndicator(0, c.Order);
        EXPECT_EQ(TopIds(3), c.Top) << c.Order;
        // Sorting brings every row into the grid.
        EXPECT_EQ(window->ui->DBGrid->model()->rowCount(), NumberedRows);
    }
    EXPECT_TRUE(window->DataQuery->Dataset->AllFetched());
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// The filter bar finds rows not read yet.
TEST_P(T_ChildTablesSortTest, FilterSearchesTheWholeResult)
{
    window->actFilter->trigger();
    // "4999" occurs in exactly one id from 1 to 5000, so the grid shows one row.
    window->ui->edtFilterBar->setText("4999");
    EXPECT_EQ(TopIds(2), (std::vector<QString>{"4999"}));
    window->ui->edtFilterBar->clear();
    // Clearing the filter brings back all the rows.
    EXPECT_EQ(window->ui->DBGrid->model()->rowCount(), NumberedRows);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

INSTANTIATE_TEST_SUITE_P(Servers, T_ChildTablesSortTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
