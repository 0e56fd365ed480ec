#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

#include <QScrollBar>
#include <QTest>

#include "Diagrams/Components/TDiagramConnections.h"
#include "Diagrams/Model/TERTable.h"
#include "Diagrams/Model/TLogicPackage.h"
#include "Diagrams/Model/TObjectModel.h"
#include "Diagrams/Model/TTableColumn.h"
#include "Diagrams/Model/TUnitPackage.h"
#include "Diagrams/Views/TERDiagram.h"
#include "Diagrams/Views/TERDiagramFrame.h"
#include "Diagrams/Views/TScrollBoxWithNotify.h"
#include "Diagrams/Views/TZoomFrame.h"

namespace
{

// A diagram far larger than its view, with the overview beside it as the window has it.
class ZoomOverviewOnDisplay : public ::testing::Test
{
  protected:
    ZoomOverviewOnDisplay()
        : diagram(std::make_unique<TERDiagram>(&model, &parent)),
          zoom(std::make_unique<TZoomFrame>(nullptr, diagram.get()))
    {
        parent.resize(500, 300);
        model.Lock();
        TUnitPackage* unit = model.RootPackage()->AddUnit("");
        TERTable* previous = nullptr;
        for (int i = 0; i < 60; ++i) {
            TERTable* table = unit->AddClass("table" + std::to_string(i));
            for (int c = 0; c < 4; ++c)
                table->AddColumn("column" + std::to_string(c))->TypeText = "INTEGER";
            if (previous && i % 3)
                table->AddRefersTo(previous);
            previous = table;
        }
        model.Unlock();
        parent.show();
        zoom->resize(185, 127);
        zoom->show();
    }

    // As the window does: the view goes first, then the overview hears it is gone.
    ~ZoomOverviewOnDisplay() override
    {
        diagram.reset();
        zoom->DiagramGone();
    }

    void SetUp() override
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(zoom.get()));
        // The overview learns the size of the view's mark when it paints.
        zoom->repaint();
        ASSERT_GT(Horizontal()->maximum(), 0) << "the diagram is wider than its view";
        ASSERT_GT(Vertical()->maximum(), 0) << "the diagram is taller than its view";
    }

    QScrollBar* Horizontal() { return diagram->Frame->ScrollBox->horizontalScrollBar(); }
    QScrollBar* Vertical() { return diagram->Frame->ScrollBox->verticalScrollBar(); }

    // Diagram pixels per overview pixel.
    double Factor() const
    {
        const QSize panel = diagram->Panel->size();
        return std::max(double(panel.width()) / zoom->width(),
                        double(panel.height()) / zoom->height());
    }

    // The diagram point at the centre of the view.
    QPointF ViewCentre()
    {
        const QSize view = diagram->Frame->ScrollBox->viewport()->size();
        return QPointF(Horizontal()->value() + view.width() / 2.0,
                       Vertical()->value() + view.height() / 2.0);
    }

    // Where the overview shows a diagram point.
    QPoint OverviewPoint(double x, double y) const
    {
        return QPoint(int(std::lround(x / Factor())), int(std::lround(y / Factor())));
    }

    QWidget parent;
    TObjectModel model;
    std::unique_ptr<TERDiagram> diagram;
    std::unique_ptr<TZoomFrame> zoom;
};

TEST_F(ZoomOverviewOnDisplay, ClickCentresTheViewThereAndDraggingKeepsItUnderThePointer)
{
    const QSize panel = diagram->Panel->size();
    // One overview pixel stands for Factor() diagram pixels, the mark's size rounds once more.
    const double slack = 2 * Factor() + 2;
    const QPointF middle(panel.width() / 2.0, panel.height() / 3.0);
    QTest::mouseClick(zoom.get(), Qt::LeftButton, {}, OverviewPoint(middle.x(), middle.y()));
    EXPECT_NEAR(ViewCentre().x(), middle.x(), slack);
    EXPECT_NEAR(ViewCentre().y(), middle.y(), slack);

    // (0, 0) would stand for the middle to QTest.
    QTest::mousePress(zoom.get(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(Horizontal()->value(), 0) << "a press at the corner shows the diagram's start";
    EXPECT_EQ(Vertical()->value(), 0);
    const QPointF along(panel.width() * 0.6, panel.height() / 2.0);
    QTest::mouseMove(zoom.get(), OverviewPoint(along.x(), along.y()));
    EXPECT_NEAR(ViewCentre().x(), along.x(), slack) << "the drag carries the view along";
    EXPECT_NEAR(ViewCentre().y(), along.y(), slack);
    QTest::mouseMove(zoom.get(), OverviewPoint(panel.width(), panel.height()));
    EXPECT_EQ(Horizontal()->value(), Horizontal()->maximum()) << "past the end it stops there";
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
    QTest::mouseRelease(zoom.get(), Qt::LeftButton, {},
                        OverviewPoint(panel.width(), panel.height()));

    QTest::mouseMove(zoom.get(), QPoint(2, 2));
    EXPECT_EQ(Horizontal()->value(), Horizontal()->maximum()) << "a move without a button";
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
}

} // namespace
