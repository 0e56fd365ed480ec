// Texts where the user reads them at 1024x768: the status bar with a server's long version, a
// grid header narrower than its caption, the completion list with a long column: no text is
// drawn over another (read from the painted pixels), and a text cut to its room ends in an
// ellipsis and shows whole in its tool tip.

#include <vector>

#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QTableView>
#include <QToolTip>

#include "ShownMainFormFixture.h"
#include "ShownTables.h"
#include "childwin/TCompletionPopup.h"
#include "childwin/TStatusBar.h"
#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"

namespace
{
// The pixels that differ from the same widget painted without the text: where the text's ink
// lies.
std::vector<bool> Ink(const QImage& shown, const QImage& blank)
{
    std::vector<bool> ink(std::size_t(shown.width()) * shown.height(), false);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ink[std::size_t(y) * shown.width() + x] = shown.pixel(x, y) != blank.pixel(x, y);
    return ink;
}

// The leftmost and rightmost columns of a picture's part that hold pixels unlike the part's
// background (its colour in the middle of its left edge, inside the frame); -1 when none do.
std::pair<int, int> InkColumns(const QImage& picture, const QRect& part)
{
    const QRgb background = picture.pixel(part.left(), part.center().y());
    int first = -1;
    int last = -1;
    for (int x = part.left(); x <= part.right(); ++x)
        for (int y = part.top(); y <= part.bottom(); ++y)
            if (qGray(picture.pixel(x, y)) + 60 < qGray(background)) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
    return {first, last};
}

// The tool tip the user reads when the pointer rests on the point of the widget; empty when
// none shows.
QString ToolTipAt(QWidget* widget, QPoint at)
{
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return "a tool tip stays shown";
    QHelpEvent rest(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &rest);
    return QTest::qWaitFor([] { return QToolTip::isVisible(); }, 1000) ? QToolTip::text()
                                                                       : QString();
}

class TextsFitOnDisplayTest : public ShownMainFormFixture
{
  protected:
    void SetUp() override
    {
        ShownMainFormFixture::SetUp();
        TChildFactories::Register(ChildKind::Tables, CreateChildTables);
    }

    void StartAt1024x768()
    {
        ASSERT_NO_FATAL_FAILURE(StartShown());
        form->resize(1024, 768);
        ASSERT_TRUE(QTest::qWaitFor([this] { return form->size() == QSize(1024, 768); }));
        QTest::qWait(20);
    }

    QImage Painted(const std::vector<AnsiString>& texts)
    {
        for (int panel = 0; panel < int(texts.size()); ++panel)
            form->StatusBar->SetPanelText(panel, texts[panel]);
        QApplication::processEvents();
        return form->StatusBar->grab().toImage();
    }
};

} // namespace

TEST_F(TextsFitOnDisplayTest, TheServerVersionEndsBeforeTheCaretPanelAndShowsWholeInItsTip)
{
    QDB_NEED(server, TestServers::PostgreSQL());
    ConnectOnOk(ctype::PostgreSQL, server);
    ASSERT_NO_FATAL_FAILURE(StartAt1024x768());
    // The version the server gives, made as long as a distribution's build string where the
    // server's own is shorter.
    AnsiString version = TDatabaseManager::Instance()->GetSQL()->Version;
    while (version.size() < 160)
        version += " compiled by gcc (Debian 12.2.0-14+deb12u1) 12.2.0, 64-bit";
    TStatusBar* bar = form->StatusBar;

    // The panels take the widths their texts need first; they keep them for shorter ones.
    Painted({" ", "X: 10485", "Y: 2500000", "Real. Rows: 1234567890", "Overwrite"});
    const QImage blank = Painted({" ", " ", " ", " ", " "});
    const QImage versionOnly = Painted({version, " ", " ", " ", " "});
    const QImage caretAndMode =
        Painted({" ", "X: 10485", "Y: 2500000", "Real. Rows: 1234567890", "Overwrite"});
    const std::vector<bool> versionInk = Ink(versionOnly, blank);
    const std::vector<bool> othersInk = Ink(caretAndMode, blank);
    const QRect panel0(bar->Panel(0)->mapTo(bar, QPoint(0, 0)), bar->Panel(0)->size());
    int overlaps = 0;
    int outside = 0;
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x) {
            const std::size_t at = std::size_t(y) * blank.width() + x;
            overlaps += versionInk[at] && othersInk[at];
            outside += versionInk[at] && !panel0.contains(x, y);
        }
    EXPECT_EQ(overlaps, 0) << "pixels of the version under the other panels' texts";
    EXPECT_EQ(outside, 0) << "pixels of the version beyond its panel";
    const QLabel* caret = bar->Panel(1);
    EXPECT_LT(panel0.right(), caret->mapTo(bar, QPoint(0, 0)).x());
    const QLabel* mode = bar->Panel(4);
    EXPECT_LE(mode->mapTo(bar, QPoint(mode->width(), 0)).x(), bar->width());

    bar->SetPanelText(0, version);
    QApplication::processEvents();
    EXPECT_EQ(bar->PanelText(0), version);
    EXPECT_TRUE(bar->Panel(0)->text().endsWith(QChar(0x2026))) << "cut with an ellipsis";
    EXPECT_EQ(ToolTipAt(bar->Panel(0), bar->Panel(0)->rect().center()),
              QString::fromStdString(version));
    bar->SetPanelText(1, "X: 12");
    QApplication::processEvents();
    EXPECT_EQ(ToolTipAt(bar->Panel(1), bar->Panel(1)->rect().center()), QString())
        << "a text shown whole has no tip";
}

TEST_F(TextsFitOnDisplayTest, AColumnsHeaderNarrowerThanItsCaptionEndsItInAnEllipsis)
{
    QDB_NEED(server,
             TestServers::NewFirebirdDatabase(OnThisPlatform("texts_fit_header").toStdString()));
    ASSERT_NO_FATAL_FAILURE(
        Prepare(ctype::Firebird, server,
                {"CREATE TABLE invoice (id INTEGER NOT NULL PRIMARY KEY, "
                 "due DATE DEFAULT CURRENT_DATE, total COMPUTED BY (id * 2))"}));
    ConnectOnOk(ctype::Firebird, server);
    ASSERT_NO_FATAL_FAILURE(StartAt1024x768());
    T_ChildTables* tables = ShownTables::OpenFromToolBar(*form);
    ASSERT_TRUE(tables);
    TVirtualGrid* list = tables->ui->TablesList;
    const int row = ShownTables::Listed(tables).indexOf("INVOICE");
    ASSERT_GE(row, 0) << ShownTables::Listed(tables).join(",").toStdString();
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(list, list->model()->index(row, 0)));
    TVirtualGrid* columns = tables->ui->ColumnsGrid;
    ASSERT_TRUE(QTest::qWaitFor([columns] { return columns->model()->rowCount() == 3; }));
    QHeaderView* header = columns->header();
    const QString caption = "Default or Computed";
    ASSERT_EQ(columns->model()->headerData(3, Qt::Horizontal).toString(), caption);
    // Narrower than its caption, as at this window size or after the user's drag.
    const int needed = header->fontMetrics().horizontalAdvance(caption);
    if (header->sectionSize(3) > needed * 2 / 3)
        header->resizeSection(3, needed * 2 / 3);
    QApplication::processEvents();

    const QImage shown = header->viewport()->grab().toImage();
    const int left = header->sectionViewportPosition(3);
    const QRect section(left, 0, header->sectionSize(3), header->viewport()->height());
    const QRect inside = section.adjusted(3, 3, -3, -3);
    const auto [first, last] = InkColumns(shown, inside);
    ASSERT_GE(first, 0) << "the caption is painted";
    EXPECT_GT(first, inside.left()) << "the caption begins inside its section";
    EXPECT_LT(last, inside.right()) << "the caption ends inside its section";
    EXPECT_EQ(ToolTipAt(header->viewport(), section.center()), caption);
    const QRect wide(header->sectionViewportPosition(0), 0, header->sectionSize(0),
                     header->viewport()->height());
    EXPECT_EQ(ToolTipAt(header->viewport(), wide.center()), QString())
        << "a caption shown whole has no tip";
}

TEST_F(TextsFitOnDisplayTest, ACompletionItemWiderThanTheListEndsInAnEllipsis)
{
    TCompletionPopup popup(nullptr, {"CONSTRUCTOR_ABCDEFGHIJ"}, 280);
    const QString name = "amount_of_every_invoice_line_before_the_discount";
    // The first row is the current one, drawn in the selection's colours.
    popup.SetItems({{"id", "id\\column{}\\color{clNavy}integer"},
                    {name, name + "\\column{}\\color{clNavy}numeric(12,2)"}});
    popup.ShowAt(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    QWidget* rows = popup.viewport();
    const QRect second = popup.visualRect(popup.model()->index(1, 0));
    const QImage shown = rows->grab().toImage();
    const auto [begin, end] = InkColumns(shown, second.adjusted(0, 2, 0, -2) & rows->rect());
    ASSERT_GE(begin, 0);
    EXPECT_LT(end, rows->width() - 3) << "the item ends before the list's edge, not cut by it";
    EXPECT_EQ(ToolTipAt(rows, second.center()), name + " numeric(12,2)");
    const QRect first = popup.visualRect(popup.model()->index(0, 0));
    EXPECT_EQ(ToolTipAt(rows, first.center()), QString()) << "an item shown whole has no tip";
}
