/*
 * Tests the connection geometry helpers, and a diagram panel's table boxes and mouse handling. The
 * geometry cases call static functions directly. The fixture builds a three-table model, adds one
 * box per table to a shown panel and drives it with mouse events sent straight to the panel, so
 * each test sees selection, dragging and the Modified flag right after its clicks.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include "Diagrams/Components/TConnectionGeometry.h"
#include "Diagrams/Components/TDiagramConnections.h"
#include "Diagrams/Components/TERClass.h"
#include "Diagrams/Model/TERTable.h"
#include "Diagrams/Model/TLogicPackage.h"
#include "Diagrams/Model/TObjectModel.h"
#include "Diagrams/Model/TTableColumn.h"
#include "Diagrams/Model/TUnitPackage.h"

namespace
{

struct TBorderCase {
    QPoint Target;
    QPoint Expected;
};

TEST(ConnectionGeometry, BorderPointFacesTheTarget)
{
    // The corner case: the target lies 200 right of and 100 below the centre. Over the half sizes
    // 100 and 50 that is 2 and 2, so the line leaves exactly through the bottom-right corner (300,
    // 200).
    const QRect box(100, 100, 200, 100); // centre 200, 150
    const TBorderCase cases[] = {
        {{1000, 150}, {300, 150}}, // straight right: middle of the right edge
        {{200, 1000}, {200, 200}}, // straight below: middle of the bottom edge
        {{-500, 150}, {100, 150}}, // left
        {{200, -500}, {200, 100}}, // above
        {{400, 250}, {300, 200}},  // along the scaled diagonal: a corner
    };
    for (const TBorderCase& c : cases)
        EXPECT_EQ(TConnectionGeometry::BorderPoint(box, c.Target), c.Expected) << c.Target.x();
}

TEST(ConnectionGeometry, ArrowheadNeedsALineOfSomeLength)
{
    // Equal points give no head, and so does a line of 20001 pixels. A 100-pixel line along x gets
    // wings 7 back from the tip and 7 to each side.
    EXPECT_FALSE(TConnectionGeometry::ArrowheadAt({5, 5}, {5, 5}));
    EXPECT_FALSE(TConnectionGeometry::ArrowheadAt({0, 0}, {20001, 0}));
    const auto head = TConnectionGeometry::ArrowheadAt({0, 0}, {100, 0});
    ASSERT_TRUE(head);
    EXPECT_EQ(head->Wing1, QPoint(93, -7));
    EXPECT_EQ(head->Wing2, QPoint(93, 7));
}

// A panel with three table boxes of a small model, in a shown window.
class DiagramPanelTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        unit = model.RootPackage()->AddUnit("");
        for (const char* name : {"A", "B", "C"}) {
            TERTable* table = unit->AddClass(name);
            boxes.push_back(panel.AddManagedObject(
                std::make_unique<TERClass>(table, nullptr, TVisibility::keyNone)));
        }
        // A at (10, 10), B to its right at (400, 10) and C below A at (10, 300), so the tests'
        // presses land on known boxes or on empty space.
        boxes[0]->MoveTo(10, 10);
        boxes[1]->MoveTo(400, 10);
        boxes[2]->MoveTo(10, 300);
        panel.RecalcSize();
        panel.show();
    }

    // Sent one by one, so that quick presses never turn into double clicks.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers)
    {
        // The global position comes from the panel's own mapping, so handlers that read either
        // position agree.
        QMouseEvent event(type, at, panel.mapToGlobal(at), button, held, modifiers);
        QCoreApplication::sendEvent(&panel, &event);
    }
    void Press(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void MoveTo(QPoint at) { Send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, {}); }
    void Release(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
    }

    // Declared before the panel, the model outlives it: members are destroyed in reverse order, so
    // the boxes, which point at its tables, go first.
    TObjectModel model;
    TUnitPackage* unit = nullptr;
    TDiagramConnections panel;
    std::vector<TERBox*> boxes;
};

TEST_F(DiagramPanelTest, ABoxWithoutColumnsIsAtLeast212By41AndColumnsGrowIt)
{
    EXPECT_EQ(boxes[0]->Bounds().size(), QSize(212, 41));
    TERTable* table = static_cast<TERTable*>(boxes[0]->Entity());
    table->AddColumn("A_VERY_LONG_COLUMN_NAME")->TypeText =
        "CHARACTER VARYING(200) WITH A TYPE TEXT FAR WIDER THAN THE BOX";
    table->AddColumn("x");
    EXPECT_GT(boxes[0]->Bounds().height(), 41);
    EXPECT_EQ(boxes[0]->Labels().size(), 4u); // title, separator, two columns
    boxes[0]->SetMinVisibility(TVisibility::keyPrimary);
    EXPECT_EQ(boxes[0]->Labels().size(), 1u) << "no key column: the title alone";
}

TEST_F(DiagramPanelTest, EmptyPanelIs300By150AndSelfReferencesAreKept)
{
    TDiagramConnections empty;
    empty.RecalcSize();
    EXPECT_EQ(empty.size(), QSize(300, 150));
    EXPECT_TRUE(panel.ConnectObjects(boxes[0], boxes[0], TkelConnectionStyle::csThinDash,
                                     TkelConnectionArrowStyle::asEmptyOpen));
    EXPECT_TRUE(panel.GetConnections().empty()) << "a loop does not order the layout's rows";
    TDiagramConnections other;
    EXPECT_FALSE(panel.ConnectObjects(boxes[0], nullptr, TkelConnectionStyle::csThinDash,
                                      TkelConnectionArrowStyle::asEmptyOpen));
}

TEST_F(DiagramPanelTest, SmallDragMovesNothingAndAClickSelects)
{
    // A press inside A, then a move of 3 by 2 pixels, which is too little to move the box, so the
    // release acts as a plain click.
    Press({20, 20});
    MoveTo({23, 22});
    Release({23, 22});
    EXPECT_EQ(boxes[0]->Bounds().topLeft(), QPoint(10, 10));
    EXPECT_FALSE(panel.Modified);
    EXPECT_EQ(panel.GetSelectedControls(), std::vector<TERBox*>{boxes[0]});
}

TEST_F(DiagramPanelTest, DragMovesSelectedBoxesButNotPastTheLeftEdge)
{
    Press({20, 20});
    // The second move would put A's left at 10 - 20 = -10. The box keeps its left of 10 while its
    // top follows the full 60 pixels down.
    MoveTo({20, 60});
    MoveTo({0, 80});
    Release({0, 80});
    EXPECT_EQ(boxes[0]->Bounds().topLeft(), QPoint(10, 70)) << "left stops, top still moves";
    EXPECT_TRUE(panel.Modified);
}

TEST_F(DiagramPanelTest, RubberBandSelectsWhollyInsideBoxesAndCtrlKeepsTheSelection)
{
    Press({20, 320}); // C
    Release({20, 320});
    // The band spans x 0 to 700 and y 0 to 200, wholly holding A (10 to 222) and B (400 to 612);
    // with Ctrl, C stays selected.
    Press({700, 0}, Qt::ControlModifier); // empty space, drawn right to left
    MoveTo({0, 200});
    Release({0, 200}, Qt::ControlModifier);
    EXPECT_EQ(panel.GetSelectedControls(), (std::vector<TERBox*>{boxes[0], boxes[1], boxes[2]}));
    // The band from (390, 290) to (5, 30) misses B and C, and A's top of 10 lies above it, so no
    // box is wholly inside; without Ctrl the earlier selection goes too.
    Press({390, 290});
    MoveTo({5, 30});
    Release({5, 30});
    EXPECT_TRUE(panel.GetSelectedControls().empty()) << "A pokes out of the band; no Ctrl";
}

} // namespace
