// The results grid's copies follow what the grid shows: sorted by a click on a caption and
// filtered by keys typed into the filter bar, Results to clipboard copies the rows shown in their
// order, Copy column the column's values of those rows, and Copy rows the selected rows in the
// grid's order, whichever was clicked first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "TScriptedPrompt.h"
#include "childwin/TDataGridProxy.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TGridBars.h"
#include "childwin/TGridClipboard.h"
#include "core/data/TDataSet.h"

namespace
{

class GridClipboardOrderOnDisplayTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        data.FieldDefs().Add("id", ftInteger);
        data.FieldDefs().Add("name", ftString, 20);
        data.Open();
        // Each record goes in before the current one: the last first.
        const char* const names[] = {"b1", "a2", "c3", "a4", "b5"};
        for (int id = 5; id >= 1; --id)
            data.InsertRecord(
                {TValue::Of(ftInteger, std::to_string(id)), TValue::Of(ftString, names[id - 1])});
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(filterBar);
        layout->addWidget(searchBar);
        layout->addWidget(grid);
        grid->setModel(&view);
        grid->setSortingEnabled(true);
        bars.Reset();
        model.SetDataSet(&data);
        window.resize(500, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void ClickCaption(int column)
    {
        QHeaderView* header = grid->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    void ClickCell(int row, int column, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, keys, cell.center());
    }

    // The grid's first column as shown.
    QStringList ShownIds() const
    {
        QStringList ids;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            ids << grid->model()->index(row, 0).data().toString();
        return ids;
    }

    static QString Clipboard() { return QApplication::clipboard()->text(); }

    TDataSet data;
    QWidget window;
    QLineEdit* filterBar = new QLineEdit(&window);
    QLineEdit* searchBar = new QLineEdit(&window);
    QTableView* grid = new QTableView(&window);
    TDataSetTableModel model;
    TDataGridProxy view{&model, nullptr};
    TGridBars bars{*grid, view, *filterBar, *searchBar};
    TScriptedPrompt prompt;
};

} // namespace

TEST_F(GridClipboardOrderOnDisplayTest, CopiesFollowTheGridsOrderAndFilter)
{
    // By name, descending: c3 b5 b1 a4 a2; then only the names holding a "b" or an "a".
    ClickCaption(1);
    if (grid->horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder)
        ClickCaption(1);
    ASSERT_EQ(ShownIds(), (QStringList{"3", "5", "1", "4", "2"}));
    TGridClipboard clipboard(*grid, &data, nullptr, prompt);

    clipboard.CopyAllRows();
    EXPECT_EQ(Clipboard(), "id\tname\r\n3\tc3\r\n5\tb5\r\n1\tb1\r\n4\ta4\r\n2\ta2");

    // The lower row clicked first.
    ClickCell(3, 0);
    ClickCell(1, 0, Qt::ControlModifier);
    clipboard.CopySelectedRows();
    EXPECT_EQ(Clipboard(), "5\tb5\r\n4\ta4");

    QTest::keyClicks(filterBar, "b");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !view.Arranging(); }));
    ASSERT_EQ(ShownIds(), (QStringList{"5", "1"}));
    clipboard.CopyAllRows();
    EXPECT_EQ(Clipboard(), "id\tname\r\n5\tb5\r\n1\tb1");
    ClickCell(1, 1);
    clipboard.CopyColumn();
    EXPECT_EQ(Clipboard(), "b5\r\nb1\r\n");
    EXPECT_TRUE(prompt.Asked.empty()) << "a short result copies unasked";
}
