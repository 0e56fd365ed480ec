// The row numbers down a results grid's left side: the header is as wide as Qt's own header
// makes it for the same rows, so every number it shows is whole, as rows come in, once they are
// sorted or filtered, with rows hidden, and in another font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include "childwin/TResultsGrid.h"

namespace
{

class RowNumbersHeaderOnDisplayTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        proxy.setSourceModel(&rows);
        for (QTableView* grid : {static_cast<QTableView*>(&ours), &qts}) {
            grid->setModel(&proxy);
            grid->resize(400, 300);
            grid->show();
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ours));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&qts));
    }

    void SetRows(int count)
    {
        rows.setRowCount(count);
        rows.setColumnCount(2);
        for (int row = 0; row < count; ++row)
            rows.setItem(row, 0, new QStandardItem(QString::number((row * 7919) % count)));
    }

    // The row header's width once both grids have laid out and painted what they show.
    static int ShownWidth(QTableView& grid)
    {
        QApplication::processEvents();
        return grid.verticalHeader()->width();
    }

    void ExpectSameWidth(const std::string& what)
    {
        EXPECT_EQ(ShownWidth(ours), ShownWidth(qts)) << what;
    }

    QStandardItemModel rows;
    QSortFilterProxyModel proxy;
    TResultsGrid ours;
    QTableView qts;
};

} // namespace

TEST_F(RowNumbersHeaderOnDisplayTest, IsAsWideAsQtsHeaderForTheSameRows)
{
    for (const int count : {0, 1, 9, 10, 99, 100, 101, 199, 200, 201, 999, 1000, 1001, 12345}) {
        SetRows(count);
        ExpectSameWidth(std::to_string(count) + " rows");
    }
    ASSERT_GT(ShownWidth(ours), ours.verticalHeader()->fontMetrics().horizontalAdvance("12345"))
        << "the longest number shows whole";
}

TEST_F(RowNumbersHeaderOnDisplayTest, IsAsWideAsQtsHeaderOnceRowsAreSortedFilteredOrHidden)
{
    SetRows(1500);
    // The rows sorted: the numbers of the rows at either end are no longer the first and last.
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        proxy.sort(0, order);
        ExpectSameWidth(order == Qt::AscendingOrder ? "sorted up" : "sorted down");
    }
    proxy.sort(-1);
    // Filtered to a few rows whose widest number sits among them.
    proxy.setFilterFixedString("99");
    ExpectSameWidth("filtered");
    proxy.setFilterFixedString("");
    // The last rows hidden: the rows before them are measured in their place.
    for (QTableView* grid : {static_cast<QTableView*>(&ours), &qts})
        for (int row = 1000; row < 1500; ++row)
            grid->setRowHidden(row, true);
    ExpectSameWidth("the rows from 1001 hidden");
}

TEST_F(RowNumbersHeaderOnDisplayTest, IsAsWideAsQtsHeaderInALargerSerifFont)
{
    // Where digits differ in width, "111" is narrower than "888".
    QFont font = ours.font();
    font.setFamily("serif");
    font.setPointSize(font.pointSize() + 5);
    for (QTableView* grid : {static_cast<QTableView*>(&ours), &qts})
        grid->setFont(font);
    for (const int count : {111, 888, 1111, 1888}) {
        SetRows(count);
        ExpectSameWidth(std::to_string(count) + " rows");
    }
}
