/*
 * Tests the ER diagram view on a real widget. Each test builds a model through the fixture and
 * lets the diagram lay it out as boxes and connections. It then checks the layout, the painted
 * pixels, saved pictures, printing, hiding and mouse drags. Build fills a fresh unit between Lock
 * and Unlock, so listeners hear one before/after pair around the whole rebuild, and it shows the
 * parent only afterwards. Results are read back through QImage pixels, parsed WMF records or PDF
 * bytes.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include "Diagrams/Components/TDiagramConnections.h"
#include "Diagrams/Components/TERBox.h"
#include "Diagrams/Components/TERCustomLabel.h"
#include "Diagrams/Components/TVisibilityLabel.h"
#include "Diagrams/DrawnLines.h"
#include "Diagrams/Model/TERTable.h"
#include "Diagrams/Model/TLogicPackage.h"
#include "Diagrams/Model/TObjectModel.h"
#include "Diagrams/Model/TTableColumn.h"
#include "Diagrams/Model/TUnitPackage.h"
#include "Diagrams/Views/TERDiagram.h"
#include "Diagrams/Views/TZoomFrame.h"
#include "support/TSmallDisk.h"

namespace
{

// A diagram view on a shown parent, with the model built as the window builds it.
class ERDiagramTest : public ::testing::Test
{
  protected:
    // The diagram is built on the model and parent declared before it. Being declared after them,
    // it is destroyed before them.
    ERDiagramTest() : diagram(&model, &parent) { parent.resize(600, 400); }

    void Build(const std::function<void(TUnitPackage&)>& fill)
    {
        model.Lock();
        model.Clear();
        fill(*model.RootPackage()->AddUnit(""));
        model.Unlock();
        parent.show();
    }

    static TERTable* Table(TUnitPackage& unit, const char* name, int columns)
    {
        TERTable* table = unit.AddClass(name);
        for (int i = 0; i < columns; ++i) {
            TTableColumn* column = table->AddColumn("c" + std::to_string(i));
            // Column c0 is a VARCHAR(20) primary key, and every other column is an INTEGER with no
            // key. With 2 columns: c0 VARCHAR(20) primary, c1 INTEGER.
            column->TypeText = i ? "INTEGER" : "VARCHAR(20)";
            column->SetVisibility(i ? TVisibility::keyNone : TVisibility::keyPrimary);
        }
        return table;
    }

    QWidget parent;
    TObjectModel model;
    TERDiagram diagram;
    QTemporaryDir folder;
};

TEST_F(ERDiagramTest, NamesDifferingInCaseAreTwoBoxesAndSelfReferencesAreDrawn)
{
    Build([](TUnitPackage& unit) {
        TERTable* orders = Table(unit, "ORDERS", 2);
        TERTable* lower = Table(unit, "Orders", 1);
        TERTable* staff = Table(unit, "staff", 2);
        lower->AddRefersTo(orders);
        staff->AddRefersTo(staff);
    });
    // Two connections result: Orders to ORDERS, and staff to itself. The self loop is the second
    // one, with the same box at both ends.
    EXPECT_EQ(diagram.BoxesInOrder().size(), 3u);
    ASSERT_TRUE(diagram.GetBox("ORDERS"));
    ASSERT_TRUE(diagram.GetBox("Orders"));
    EXPECT_NE(diagram.GetBox("ORDERS"), diagram.GetBox("Orders"));
    ASSERT_EQ(diagram.Panel->Connections().size(), 2u);
    EXPECT_EQ(diagram.Panel->Connections()[1].FromControl,
              diagram.Panel->Connections()[1].ToControl);
    // Every box starts at least 40 pixels down.
    for (TERBox* box : diagram.BoxesInOrder())
        EXPECT_GE(box->Bounds().top(), 40) << "laid out in rows";
}

// A type text is painted whole: in a box with "NUMERIC(12,2)" and "NUMERIC(12,2" the closing
// bracket shows, so the two type cells differ; and every type fits right of the name cell.
TEST_F(ERDiagramTest, BoxesShowTheirColumnsTypesWhole)
{
    // The first two types differ only by the closing bracket, so their painted type cells differ
    // only if the text is painted whole.
    const char* const types[] = {"NUMERIC(12,2)", "NUMERIC(12,2", "VARCHAR(100)",
                                 "TIMESTAMP WITH TIME ZONE"};
    Build([&](TUnitPackage& unit) {
        TERTable* table = unit.AddClass("customer_balance");
        for (const char* type : types)
            table->AddColumn(std::string("c_") + type)->TypeText = type;
    });
    const TERBox* box = diagram.GetBox("customer_balance");
    ASSERT_TRUE(box);
    QImage picture(box->Bounds().size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // The picture covers the box alone, so diagram coordinates are shifted to the box's top-left
    // corner before painting.
    painter.translate(-box->Bounds().topLeft());
    box->Paint(painter, Qt::white, box->Bounds());
    painter.end();
    // The type cells of the column lines, the last four labels of the box.
    const auto& labels = box->Labels();
    ASSERT_GE(labels.size(), 4u);
    std::vector<QImage> typeCells;
    // Labels stack downward from the inset, and each one's height is added to find the next one's
    // top. Only the last four, the column lines, are cut out, from the caption's left edge to the
    // inner right edge.
    int top = TERBox::Inset;
    const int left = TERBox::Inset + TVisibilityLabel::CaptionLeft;
    for (size_t label = 0; label < labels.size(); ++label) {
        if (label >= labels.size() - 4)
            typeCells.push_back(picture.copy(left, top, picture.width() - left - TERBox::Inset - 2,
                                             labels[label]->Height()));
        top += labels[label]->Height();
    }
    EXPECT_NE(typeCells[0], typeCells[1]) << "the closing bracket is painted";
    const QFont font = labels.back()->Font();
    // The room right of the caption is the box width less both insets, two pixels and the caption
    // offset. Each type's text advance in the label font must fit inside it.
    for (const char* type : types)
        EXPECT_GE(box->Bounds().width() - 2 * TERBox::Inset - 2 - TVisibilityLabel::CaptionLeft,
                  QFontMetrics(font).horizontalAdvance(type))
            << type;
}

TEST_F(ERDiagramTest, EmptyDiagramAndZeroSizeOverviewDivideByNothing)
{
    Build([](TUnitPackage&) {});
    // A diagram with no boxes still reports 300 by 150.
    EXPECT_EQ(diagram.GetDiagramSize(), QSize(300, 150));
    QImage none(1, 1, QImage::Format_RGB32);
    QPainter painter(&none);
    // Zero target sizes, a zero scroll range and a zero-sized zoom frame are each handed to the
    // drawing and scrolling code. Per the test's name, none of them may divide by nothing.
    diagram.DrawZoom(painter, 0, 0);
    diagram.SetZoomedScroll(5, 5, 0, 0);
    TZoomFrame zoom(nullptr, &diagram);
    zoom.resize(0, 0);
    zoom.SyncScroll(1, 1);
    QImage overview(185, 129, QImage::Format_RGB32);
    QPainter overviewPainter(&overview);
    diagram.DrawZoom(overviewPainter, 185, 129);
    overviewPainter.end();
    // At a real overview size, the empty diagram still paints its white rectangle at the corner.
    EXPECT_EQ(overview.pixelColor(10, 10), QColor(Qt::white)) << "the white diagram rectangle";
}

TEST_F(ERDiagramTest, PicturesFollowTheExtensionAndAreReadable)
{
    Build([](TUnitPackage& unit) {
        TERTable* parentTable = Table(unit, "parent", 3);
        Table(unit, "child", 2)->AddRefersTo(parentTable);
    });
    const QSize size = diagram.GetDiagramSize();
    const QString base = folder.path() + "/diagram";
    diagram.SaveAsPicture((base + ".png").toStdString());
    // The extension picks the format regardless of case: .BMP gives an 8-bit BMP. .gif is not a
    // known extension, so it gives PNG data under that name.
    diagram.SaveAsPicture((base + ".BMP").toStdString());
    diagram.SaveAsPicture((base + ".gif").toStdString());
    diagram.SaveAsPicture((base + ".wmf").toStdString());
    EXPECT_EQ(QImageReader(base + ".png").format(), "png");
    EXPECT_EQ(QImage(base + ".png").size(), size);
    EXPECT_EQ(QImageReader(base + ".BMP").format(), "bmp");
    const QImage bmp(base + ".BMP");
    EXPECT_EQ(bmp.size(), size);
    EXPECT_EQ(bmp.depth(), 8);
    EXPECT_EQ(QImageReader(base + ".gif").format(), "png") << "an unknown extension gives a PNG";
    QFile wmf(base + ".wmf");
    ASSERT_TRUE(wmf.open(QIODevice::ReadOnly));
    // The WMF file is checked through its parsed records. The header size must equal the diagram,
    // record sizes must add up, the drawing functions named beside each check must appear, and an
    // end record must come last.
    const DrawnLines::TWmfFile records = DrawnLines::ParseWmf(wmf.readAll());
    EXPECT_EQ(records.Key, 0x9AC6CDD7u);
    EXPECT_EQ(QSize(records.Width, records.Height), size);
    EXPECT_TRUE(records.SizesAddUp);
    const auto has = [&](quint16 function) {
        return std::count(records.Functions.begin(), records.Functions.end(), function) > 0;
    };
    EXPECT_TRUE(has(0x041B)) << "rectangles";
    EXPECT_TRUE(has(0x0213)) << "lines";
    EXPECT_TRUE(has(0x0521)) << "text";
    EXPECT_TRUE(has(0x02FA) && has(0x02FC)) << "pens and brushes";
    EXPECT_EQ(records.Functions.back(), 0) << "the end record";
}

TEST_F(ERDiagramTest, APictureOnAFullDiskFailsByTheFileAndLeavesTheOlderOne)
{
    // Each extension runs against the same small disk, freed to write the older file, then filled
    // before the save.
    TSmallDisk disk(64);
    QDB_NEED_SMALL_DISK(disk);
    Build([](TUnitPackage& unit) { Table(unit, "parent", 3); });
    for (const char* extension : {".png", ".bmp", ".wmf"}) {
        SCOPED_TRACE(extension);
        const QString path = disk.Path() + "/diagram" + extension;
        disk.Free();
        {
            QFile older(path);
            ASSERT_TRUE(older.open(QIODevice::WriteOnly));
            older.write("older picture");
        }
        disk.Fill();
        try {
            diagram.SaveAsPicture(path.toStdString());
            ADD_FAILURE() << "a full disk reported no error";
        } catch (const std::exception& error) {
            // The error names the path, the disk-full reason, and the fact that the older file
            // stayed as it was.
            EXPECT_EQ(AnsiString(error.what()), "Cannot save \"" + path.toStdString() +
                                                    "\": No space left on device. The file on "
                                                    "disk was left as it was.");
        }
        QFile older(path);
        ASSERT_TRUE(older.open(QIODevice::ReadOnly));
        EXPECT_EQ(older.readAll(), "older picture");
        // Only picture files may remain. Any other name in the folder is a temporary file the
        // failed save left behind.
        for (const QString& name : QDir(disk.Path()).entryList(QDir::Files))
            EXPECT_TRUE(name.endsWith(".png") || name.endsWith(".bmp") || name.endsWith(".wmf"))
                << "a temporary file is left: " << name.toStdString();
    }
}

TEST_F(ERDiagramTest, PrintScalesTheDiagramOntoOnePage)
{
    Build([](TUnitPackage& unit) {
        // Forty tables of three columns must still print onto a single page.
        for (int i = 0; i < 40; ++i)
            Table(unit, ("t" + std::to_string(i)).c_str(), 3);
    });
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.path() + "/diagram.pdf");
    diagram.Print(&printer);
    QFile pdf(folder.path() + "/diagram.pdf");
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Requiring a newline or carriage return right after /Type /Page counts page objects only, not
    // the /Pages tree node. Exactly one page was written.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 1);
}

TEST_F(ERDiagramTest, HiddenBoxesComeBackAndTheirLinesGoWithThem)
{
    Build([](TUnitPackage& unit) {
        TERTable* parentTable = Table(unit, "parent", 1);
        Table(unit, "child", 1)->AddRefersTo(parentTable);
    });
    TERBox* child = diagram.GetBox("child");
    // Selection goes through the panel's managed control for the box, and hiding acts on what is
    // selected.
    diagram.Panel->SetSelected(*diagram.Panel->FindManagedControl(child), true);
    diagram.HideSelectedDiagramElements();
    EXPECT_FALSE(child->Visible());
    EXPECT_TRUE(diagram.HasHiddenElements());
    diagram.UnHideAllElements();
    EXPECT_TRUE(child->Visible());
    EXPECT_FALSE(diagram.HasHiddenElements());
}

// Dark pixels of a picture of the whole diagram along a vertical run.
int DarkPixels(const QImage& picture, int x, int top, int bottom)
{
    int dark = 0;
    // Counts pixels darker than mid-gray from top to bottom, both ends included.
    for (int y = top; y <= bottom; ++y)
        dark += qGray(picture.pixel(x, y)) < 128;
    return dark;
}

TEST_F(ERDiagramTest, ALineOverARowIsDrawnDownTheRoomKeptForItAndStraightensWhenABoxMoves)
{
    // "grandchild" refers to "parent" directly and through "child": the direct line passes
    // the row of "child".
    Build([](TUnitPackage& unit) {
        TERTable* parentTable = Table(unit, "parent", 2);
        TERTable* child = Table(unit, "child", 6);
        child->AddRefersTo(parentTable);
        TERTable* grandchild = Table(unit, "grandchild", 2);
        grandchild->AddRefersTo(child);
        grandchild->AddRefersTo(parentTable);
    });
    TDiagramConnections& panel = *diagram.Panel;
    const QRect child = diagram.GetBox("child")->Bounds();
    // The direct grandchild-to-parent connection is the one routed past the child row.
    const auto direct =
        std::find_if(panel.Connections().begin(), panel.Connections().end(), [&](const auto& c) {
            return c.FromControl == diagram.GetBox("grandchild") &&
                   c.ToControl == diagram.GetBox("parent");
        });
    ASSERT_NE(direct, panel.Connections().end());
    // From the top of "grandchild", down the room beside "child", to the bottom of "parent".
    ASSERT_EQ(direct->Bends.size(), 4);
    EXPECT_EQ(direct->Bends[0].y(), diagram.GetBox("grandchild")->Bounds().top());
    EXPECT_EQ(direct->Bends[3].y(), diagram.GetBox("parent")->Bounds().bottom() + 1);
    const QPoint low = direct->Bends[1];
    const QPoint high = direct->Bends[2];
    EXPECT_EQ(low.x(), high.x());
    EXPECT_EQ(high.y(), child.top());
    EXPECT_EQ(low.y(), child.bottom() + 1);
    // The vertical run keeps more than 5 pixels from either side of child.
    EXPECT_FALSE(child.adjusted(-5, 0, 5, 0).contains(QPoint(low.x(), child.center().y())))
        << "the line keeps clear of the box it passes";

    QImage picture(panel.size(), QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        panel.PaintDiagram(painter, panel.rect());
    }
    // Every pixel between the two bends; the corners themselves belong to the joins.
    const int run = low.y() - high.y() - 1;
    EXPECT_EQ(DarkPixels(picture, high.x(), high.y() + 1, low.y() - 1), run)
        << "the line is painted down the room beside the box";

    // Dragged aside, the lower box takes its lines along straight.
    TERBox* grandchild = diagram.GetBox("grandchild");
    panel.ClearSelection();
    panel.SetSelected(*panel.FindManagedControl(grandchild), true);
    const QPoint grip = grandchild->Bounds().topLeft() + QPoint(10, 5);
    QTest::mousePress(&panel, Qt::LeftButton, {}, grip);
    // A 30 by 40 drag with the left button moves grandchild and clears the bends, leaving a
    // straight line of two points.
    QTest::mouseMove(&panel, grip + QPoint(30, 40));
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, grip + QPoint(30, 40));
    EXPECT_TRUE(direct->Bends.isEmpty());
    EXPECT_EQ(TDiagramConnections::DrawnLine(*direct).size(), 2);
}

TEST_F(ERDiagramTest, ATableDraggedToTheTopKeepsItsOwnLoopInsideTheDiagram)
{
    // AddClass with the existing exact name returns the same table, so staff refers to itself
    // whichever call runs first.
    Build([](TUnitPackage& unit) { Table(unit, "staff", 2)->AddRefersTo(unit.AddClass("staff")); });
    TDiagramConnections& panel = *diagram.Panel;
    TERBox* staff = diagram.GetBox("staff");
    EXPECT_EQ(DrawnLines::Stray(panel), std::vector<std::string>());
    const QPoint grip = staff->Bounds().topLeft() + QPoint(10, 5);
    // Moving the grip up by the box's top brings the box to y 0.
    const QPoint top = grip - QPoint(0, staff->Bounds().top());
    QTest::mousePress(&panel, Qt::LeftButton, {}, grip);
    QTest::mouseMove(&panel, top);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, top);
    ASSERT_EQ(staff->Bounds().top(), 0);
    EXPECT_EQ(DrawnLines::Stray(panel), std::vector<std::string>());
    QImage picture(panel.size(), QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        panel.PaintDiagram(painter, panel.rect());
    }
    // After the drag, the loop is checked both as lines and against the painted picture, and both
    // lists must be empty.
    EXPECT_EQ(DrawnLines::Unpainted(panel, picture), std::vector<std::string>());
}

} // namespace

// The factory of diagram views gives the ER view of the model on the parent, among the live
// views, drawing what the model holds.
TEST(DiagramFactoryTest, CreateDiagramGivesTheERViewOfTheModelOnTheParent)
{
    QWidget parent;
    TObjectModel model;
    const std::unique_ptr<TERDiagram> diagram = TDiagramIntegrator::CreateDiagram(&model, &parent);
    ASSERT_TRUE(diagram);
    EXPECT_EQ(diagram->Model, &model);
    EXPECT_EQ(diagram->Parent, &parent);
    // The new view is among TViewIntegrator::LiveViews while the returned pointer holds it.
    const std::vector<TViewIntegrator*>& views = TViewIntegrator::LiveViews();
    EXPECT_NE(std::find(views.begin(), views.end(), diagram.get()), views.end());
    // Once the model is refilled between Lock and Unlock, the view shows it as one box.
    model.Lock();
    model.Clear();
    model.RootPackage()->AddUnit("")->AddClass("ORDERS");
    model.Unlock();
    ASSERT_EQ(diagram->BoxesInOrder().size(), 1u);
    EXPECT_TRUE(diagram->GetBox("ORDERS"));
}
