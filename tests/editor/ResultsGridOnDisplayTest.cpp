// The results grid of a long result read in as the user scrolls: after a drag of the vertical
// scroll bar, what the screen shows of the row numbers and the rows is what the grid would
// paint now. Run offscreen and on a real X server, where stale pixels stay on the screen.
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableView>

#include "SQLEditorWindowFixture.h"
#include "childwin/TDataGridProxy.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "support/TestServers.h"

namespace
{

class ResultsGridOnDisplayTest : public SQLEditorWindowFixture
{
  protected:
    QTableView* Grid() const { return window->findChild<QTableView*>("DBGrid"); }

    static QPoint HandleCentre(QScrollBar* bar)
    {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        return bar->style()
            ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar)
            .center();
    }

    // Drags the handle by the mouse through the given heights of the bar, a few pixels a step.
    static void Drag(QScrollBar* bar, QPoint& at, int toY)
    {
        const int step = toY > at.y() ? 3 : -3;
        while ((toY - at.y()) * step > 0) {
            at.setY(at.y() + step);
            QTest::mouseMove(bar, at);
            QTest::qWait(5);
        }
    }

    // The grid's header and rows as the screen shows them and as the grid paints them now.
    static std::pair<QImage, QImage> ShownAndPainted(QTableView* grid)
    {
        const QRect area(QPoint(0, 0), QSize(grid->viewport()->geometry().right() + 1,
                                             grid->viewport()->geometry().bottom() + 1));
        const QPoint origin = grid->mapTo(grid->window(), QPoint(0, 0));
        const QImage shown = grid->screen()
                                 ->grabWindow(grid->window()->winId(), origin.x(), origin.y(),
                                              area.width(), area.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage painted = grid->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        return {shown, painted};
    }
};

} // namespace

TEST_F(ResultsGridOnDisplayTest, RowNumbersStayOnTheirRowsAfterDraggingThroughRowsReadInOnTheWay)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    ConnectPostgreSQL(params);
    OpenWindow();
    PutText("select n, n * 7 as seven from generate_series(1, 200000) n", 1);
    PressExecute();
    QTableView* grid = Grid();
    ASSERT_NE(grid, nullptr);
    ASSERT_GT(grid->model()->rowCount(), 0);
    const int firstRead = grid->model()->rowCount();
    QTest::qWait(100);

    QScrollBar* bar = grid->verticalScrollBar();
    QPoint at = HandleCentre(bar);
    QTest::mousePress(bar, Qt::LeftButton, {}, at);
    // Down to the end, where more rows are read in while the button is still held.
    Drag(bar, at, bar->height() - 2);
    QTest::qWait(300);
    ASSERT_GT(grid->model()->rowCount(), firstRead) << "rows were read in during the drag";
    const auto [shown, painted] = ShownAndPainted(grid);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
    ASSERT_FALSE(shown.isNull());
    if (shown != painted) {
        shown.save("/tmp/results-grid-shown.png");
        painted.save("/tmp/results-grid-painted.png");
    }
    EXPECT_TRUE(shown == painted)
        << "the screen shows rows or row numbers the grid no longer paints there "
           "(saved /tmp/results-grid-shown.png and /tmp/results-grid-painted.png); header offset "
        << grid->verticalHeader()->offset() << ", scroll bar " << bar->value() << " of "
        << bar->maximum();
}

// A long binary value shows as a line of hex digits cut at the column's edge: the row stays one
// line high, also when the user asks the row to fit its contents.
TEST_F(ResultsGridOnDisplayTest, RowsStayOneLineHighWithLongValues)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    ConnectPostgreSQL(params);
    OpenWindow();
    PutText("select decode(repeat('ab', 60), 'hex') as b, repeat('word ', 40) as t, 1 as n", 1);
    PressExecute();
    QTableView* grid = Grid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->rowCount(), 1);
    const int line = grid->fontMetrics().lineSpacing();
    EXPECT_LT(grid->rowHeight(0), 2 * line);
    grid->resizeRowToContents(0);
    EXPECT_LT(grid->rowHeight(0), 2 * line) << "the row fitted to its contents";
}

// Stretch fits the columns into the grid, and the filter bar finds a row the grid had not read.
TEST_F(ResultsGridOnDisplayTest, StretchFitsTheColumnsAndTheFilterFindsARowNotYetRead)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    ConnectPostgreSQL(params);
    OpenWindow();
    PutText("select n, n * 7 as seven from generate_series(1, 200000) n", 1);
    PressExecute();
    QTableView* grid = Grid();
    ASSERT_NE(grid, nullptr);
    ASSERT_LT(grid->model()->rowCount(), 200000);

    ClickResultsBar("actStretchGrid");
    const int width = grid->viewport()->width();
    EXPECT_NEAR(grid->columnWidth(0) + grid->columnWidth(1), width, 2);

    ClickResultsBar("actFilter");
    auto* filter = window->findChild<QLineEdit*>("edtFilterBar");
    ASSERT_TRUE(filter->isVisible());
    QTest::keyClicks(filter, "1399993");
    // Rows by the hundred thousand are filtered aside, the window alive meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->GridView->Arranging(); }));
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "199999");
}

// A NULL value reads apart from an empty text in every column type, and each column is at
// least as wide as its caption when the result comes.
TEST_F(ResultsGridOnDisplayTest, NullCellsReadApartFromEmptyTextsAndCaptionsShowWhole)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    ConnectPostgreSQL(params);
    OpenWindow();
    PutText("select cast(null as text) as \"note\", '' as \"empty_note\", "
            "cast(null as numeric(12,2)) as balance, cast(null as json) as payload, "
            "1 as customer_email_address_confirmed_at",
            1);
    PressExecute();
    QTableView* grid = Grid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->rowCount(), 1);
    const QImage shown = grid->viewport()->grab().toImage();
    // The cells' left parts, where a value starts, all of one size; the grid's lines left out.
    int width = grid->columnWidth(0);
    for (int column : {1, 2, 3})
        width = std::min(width, grid->columnWidth(column));
    const auto cell = [&](int column) {
        const QRect place = grid->visualRect(grid->model()->index(0, column));
        return shown.copy(place.left(), place.top(), width - 1, place.height() - 1);
    };
    const QImage empty = cell(1);
    QImage blank(empty.size(), empty.format());
    blank.fill(empty.pixel(empty.width() - 2, 1));
    EXPECT_EQ(empty, blank) << "an empty text shows nothing";
    for (int column : {0, 2, 3}) {
        const QImage null = cell(column);
        ASSERT_EQ(null.size(), empty.size()) << column;
        EXPECT_NE(null, empty) << "the NULL of column " << column << " shows";
    }
    QHeaderView* captions = grid->horizontalHeader();
    const QFontMetrics font(captions->font());
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        const QString caption = grid->model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_GT(grid->columnWidth(column), font.horizontalAdvance(caption))
            << caption.toStdString();
    }
}

// A boolean reads "True" or "False" in the editor's grid as in the tables window's, whatever
// text its server sends ("t" from PostgreSQL, "true" from Firebird), and NULL apart.
TEST_F(ResultsGridOnDisplayTest, BooleansReadAsInTheTablesWindow)
{
    QDB_NEED(postgreSQL, TestServers::PostgreSQL());
    QDB_NEED(firebird, TestServers::NewFirebirdDatabase(
                           "booleans_" + QGuiApplication::platformName().toStdString()));
    const struct {
        TClientKind Kind;
        TConnectParams Params;
        Attributes Server;
        const char* Select;
    } servers[] = {
        {TClientKind::PostgreSQL,
         postgreSQL,
         {ctype::PostgreSQL, stype::PostgreSQL, postgreSQL.Server, postgreSQL.User,
          postgreSQL.Database},
         "select true as flag_on, false as flag_off, cast(null as boolean) as flag_unset"},
        {TClientKind::Firebird,
         firebird,
         {ctype::Firebird, stype::Firebird, firebird.Server, firebird.User, firebird.Database},
         "select true as flag_on, false as flag_off, cast(null as boolean) as flag_unset from "
         "rdb$database"},
    };
    for (const auto& server : servers) {
        SCOPED_TRACE(server.Select);
        RegisterConnection(server.Kind, server.Params, server.Server);
        OpenWindow();
        PutText(server.Select, 1);
        PressExecute();
        ASSERT_TRUE(errors.empty()) << errors.front();
        QTableView* grid = Grid();
        ASSERT_EQ(grid->model()->rowCount(), 1);
        const QModelIndex yes = grid->model()->index(0, 0);
        EXPECT_EQ(yes.data().toString(), "True");
        EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "False");
        EXPECT_TRUE(grid->model()->index(0, 2).data().isNull());
        // The cell editor that opens for copying part of a value reads it the same way.
        EXPECT_EQ(yes.data(Qt::EditRole).toString(), "True");
        CloseWindow();
    }
}
