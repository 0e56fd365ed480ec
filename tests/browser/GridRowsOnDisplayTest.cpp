// Rows of the program's grids as they are painted: the line along each row's bottom must not
// cover descenders or underscores, whatever font the desktop gives.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include "browser/TDimmedRowDelegate.h"
#include "core/grid/VirtualGrid.h"

namespace
{
struct TRowsCase {
    const char* Name;
    bool Pictures;    // a picture per row, as the catalog lists have
    bool ListOfState; // the object lists' delegate, which dims rows
};

class GridRowsOnDisplayTest : public ::testing::TestWithParam<TRowsCase>
{
};

} // namespace

TEST_P(GridRowsOnDisplayTest, UnderscoresAndDescendersShowAboveTheRowLine)
{
    TVirtualGrid grid;
    grid.SetColCount(2);
    grid.resize(420, 200);
    // Wide enough for the names whole: an elided name would hide what is compared.
    grid.setColumnWidth(0, 320);
    grid.SetCells(0, 0, "customer_email_key");
    grid.SetCells(0, 1, "customer email key");
    grid.SetCells(0, 2, "gjpqy");
    grid.SetCells(1, 0, "Y");
    grid.SetCells(1, 1, "Y");
    grid.SetCells(1, 2, "Y");
    if (GetParam().Pictures) {
        QPixmap picture(16, 16);
        picture.fill(Qt::darkBlue);
        grid.SetImages({QIcon(picture)});
        grid.OnGetImageIndex = [](const QModelIndex&) { return 0; };
    }
    if (GetParam().ListOfState)
        grid.setItemDelegate(new TDimmedRowDelegate(&grid));
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    const QFontMetrics font = grid.fontMetrics();
    const QModelIndex underscores = grid.model()->index(0, 0);
    const QModelIndex blanks = grid.model()->index(1, 0);
    const QRect first = grid.visualRect(underscores);
    const QRect second = grid.visualRect(blanks);
    // The text's whole height, then the line along the row's bottom.
    EXPECT_GE(first.height(), font.height() + 1);
    if (GetParam().Pictures) {
        EXPECT_GE(first.height(), 16 + 1);
    }
    ASSERT_EQ(first.size(), second.size());

    const QImage shown = grid.viewport()->grab().toImage();
    EXPECT_NE(shown.copy(first), shown.copy(second))
        << "the underscores of customer_email_key are painted over";
}

INSTANTIATE_TEST_SUITE_P(Grids, GridRowsOnDisplayTest,
                         ::testing::Values(TRowsCase{"Text", false, false},
                                           TRowsCase{"Pictures", true, false},
                                           TRowsCase{"ObjectList", false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });
