/*
 * Tests the layered layout through a fake panel that records box moves and routes. Each case runs
 * Execute and then judges only what the panel received and what the layout reports: its rows,
 * nodes, connection states, crossing counts and fallback message. The shared checks demand that
 * visible boxes sit inside the margins without overlap and hidden ones stay put. They also demand
 * that references point up and that routes start and end on box edges, slant only between rows and
 * do not cross where they leave a box.
 */
#include "Diagrams/Layout/TSugiyamaLayout.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>

#include "Diagrams/Layout/TKelLayout.h"
#include "core/Exception.h"

namespace
{

// Far outside the margins any layout keeps, so a box still here was never moved.
constexpr int Unplaced = -1000;

// A panel of plain boxes, all of them starting far from where any layout puts a box.
class TBoxPanel : public ILayoutPanel
{
  public:
    std::vector<TLayoutBox> Boxes;
    std::vector<TLayoutConnection> Connections;
    std::vector<TLayoutRoute> Routes;

    TBoxPanel(int count, std::vector<TLayoutConnection> connections)
        : Connections(std::move(connections))
    {
        for (int i = 0; i < count; ++i)
            Boxes.push_back({true, Unplaced, Unplaced, 100 + 10 * (i % 3), 50 + 20 * (i % 4)});
    }
    std::vector<TLayoutBox> GetManagedObjects() const override { return Boxes; }
    std::vector<TLayoutConnection> GetConnections() const override { return Connections; }
    void MoveBox(int index, int left, int top) override
    {
        Boxes[index].Left = left;
        Boxes[index].Top = top;
    }
    // Keeps only the latest routes handed over.
    void RouteConnections(const std::vector<TLayoutRoute>& routes) override { Routes = routes; }
};

bool Overlap(const TLayoutBox& a, const TLayoutBox& b)
{
    // The test is half-open, so boxes that only touch do not overlap: one at left 0 with width 100
    // and one at left 100 pass.
    return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
           b.Top < a.Top + a.Height;
}

struct Case {
    const char* what;
    int boxes;
    std::vector<TLayoutConnection> connections;
    std::vector<int> hidden;
};

// Every visible box inside the margins and clear of every other; hidden boxes left alone.
void ExpectPlaced(const TBoxPanel& panel, const char* what)
{
    const std::size_t count = panel.Boxes.size();
    for (std::size_t i = 0; i < count; ++i) {
        const TLayoutBox& box = panel.Boxes[i];
        if (!box.Visible) {
            EXPECT_EQ(box.Left, Unplaced) << what << ": hidden box " << i << " moved";
            continue;
        }
        // The margins are 20 on the left and 40 on top.
        EXPECT_GE(box.Left, 20) << what << ": box " << i;
        EXPECT_GE(box.Top, 40) << what << ": box " << i;
        for (std::size_t j = i + 1; j < count; ++j) {
            if (panel.Boxes[j].Visible) {
                EXPECT_FALSE(Overlap(box, panel.Boxes[j])) << what << ": " << i << ", " << j;
            }
        }
    }
}

bool OnEdge(const TLayoutBox& box, const TLayoutPoint& point)
{
    // X may fall anywhere from corner to corner, but Y must be exactly the top or the bottom,
    // never a side.
    return point.X >= box.Left && point.X <= box.Left + box.Width &&
           (point.Y == box.Top || point.Y == box.Top + box.Height);
}

// A line runs from an end on the referring box's top or bottom edge to one on the referred
// box's; it slants only once between each pair of rows it joins, where no box stands, and
// elsewhere runs straight down clear of every box. The ends on one edge of a box are apart
// and in the order of where their lines go.
void ExpectRouted(const TBoxPanel& panel, const TSugiyamaLayout& layout, const char* what)
{
    ASSERT_EQ(panel.Routes.size(), panel.Connections.size()) << what;
    // Each box's row in Layers(), and each row's top and bottom (its tallest box).
    std::map<int, int> rowOfBox;
    std::vector<int> rowTop;
    std::vector<int> rowBottom;
    for (std::size_t r = 0; r < layout.Layers().size(); ++r) {
        // The top is read off the row's first node alone, and placeholders count toward the
        // bottom.
        rowTop.push_back(layout.Layers()[r].front()->Y);
        rowBottom.push_back(0);
        for (const TNode* node : layout.Layers()[r]) {
            rowBottom.back() = std::max(rowBottom.back(), node->Y + node->Height);
            if (!node->IsDummy)
                rowOfBox[node->Box] = static_cast<int>(r);
        }
    }
    // Per box and edge (true: bottom): each end's x and the x its line goes to next.
    std::map<std::pair<int, bool>, std::map<int, int>> ends;
    for (std::size_t k = 0; k < panel.Connections.size(); ++k) {
        const TLayoutRoute& route = panel.Routes[k];
        const int fromBox = panel.Connections[k].From;
        const int toBox = panel.Connections[k].To;
        const TLayoutBox& from = panel.Boxes[fromBox];
        const TLayoutBox& to = panel.Boxes[toBox];
        // Hidden and self-referencing connections must get an empty route and skip the checks
        // below.
        if (layout.ConnectionStates()[k] == TConnectionState::Hidden ||
            layout.ConnectionStates()[k] == TConnectionState::SelfReference) {
            EXPECT_TRUE(route.empty()) << what << ": connection " << k;
            continue;
        }
        ASSERT_GE(route.size(), 2u) << what << ": connection " << k;
        EXPECT_TRUE(OnEdge(from, route.front())) << what << ": connection " << k;
        EXPECT_TRUE(OnEdge(to, route.back())) << what << ": connection " << k;
        const bool down = from.Top < to.Top;
        for (const auto& [box, end, next] :
             {std::tuple(fromBox, route.front(), route[1]),
              std::tuple(toBox, route.back(), route[route.size() - 2])}) {
            // An end counts as on the bottom edge only when its Y equals Top plus Height;
            // otherwise it is filed under the top.
            const bool bottom = end.Y == panel.Boxes[box].Top + panel.Boxes[box].Height;
            // emplace fails when this edge already has an end at that x.
            const bool added = ends[std::pair(box, bottom)].emplace(end.X, next.X).second;
            EXPECT_TRUE(added) << what << ": two lines end at one point of box " << box;
        }
        const int upperRow = std::min(rowOfBox.at(fromBox), rowOfBox.at(toBox));
        const int lowerRow = std::max(rowOfBox.at(fromBox), rowOfBox.at(toBox));
        int gaps = 0;
        for (std::size_t p = 0; p + 1 < route.size(); ++p) {
            const int upper = std::min(route[p].Y, route[p + 1].Y);
            const int lower = std::max(route[p].Y, route[p + 1].Y);
            // Every segment runs in the line's direction, so no segment is level.
            EXPECT_EQ(route[p + 1].Y > route[p].Y, down) << what << ": connection " << k;
            bool betweenRows = false;
            for (int r = upperRow; r < lowerRow; ++r)
                betweenRows = betweenRows || (rowBottom[r] == upper && rowTop[r + 1] == lower);
            if (betweenRows) {
                ++gaps; // from a row's bottom to the next row's top: it may slant
                continue;
            }
            EXPECT_EQ(route[p].X, route[p + 1].X) << what << ": connection " << k << " slants";
            // The segment as a 1-pixel-wide box. Since Overlap is half-open, starting on a box's
            // bottom edge or ending on its top does not count as running through it.
            const TLayoutBox run{true, route[p].X, upper, 1, lower - upper};
            for (const TLayoutBox& box : panel.Boxes)
                EXPECT_FALSE(box.Visible && Overlap(box, run))
                    << what << ": connection " << k << " runs through a box";
        }
        // One slant per row boundary crossed: a line from row 0 to row 2 slants exactly twice.
        EXPECT_EQ(gaps, lowerRow - upperRow) << what << ": connection " << k;
    }
    for (const auto& [edge, byX] : ends) {
        int reach = INT_MIN;
        // The map yields ends left to right, and their next x must not decrease. Otherwise two
        // lines cross just after leaving, as ends at 10 and 30 heading to 50 and 40 would.
        for (const auto& [x, next] : byX) {
            EXPECT_LE(reach, next) << what << ": lines of box " << edge.first << " cross";
            reach = next;
        }
    }
}

void ExpectLaidOut(const Case& c)
{
    TBoxPanel panel(c.boxes, c.connections);
    for (int i : c.hidden)
        panel.Boxes[i].Visible = false;
    TSugiyamaLayout layout(&panel);
    layout.Execute();
    // An empty message means the layout did not fall back.
    EXPECT_EQ(layout.FallbackMessage(), "") << c.what;
    ExpectPlaced(panel, c.what);
    for (std::size_t k = 0; k < c.connections.size(); ++k) {
        const TLayoutBox& referring = panel.Boxes[c.connections[k].From];
        const TLayoutBox& referred = panel.Boxes[c.connections[k].To];
        switch (layout.ConnectionStates()[k]) {
        case TConnectionState::Layered:
            // A layered reference points up, so the referred box has the smaller Top; a reversed
            // one points down.
            EXPECT_LT(referred.Top, referring.Top) << c.what << ": connection " << k;
            break;
        case TConnectionState::Reversed:
            EXPECT_GT(referred.Top, referring.Top) << c.what << ": connection " << k;
            break;
        case TConnectionState::SelfReference:
            EXPECT_EQ(c.connections[k].From, c.connections[k].To) << c.what;
            break;
        case TConnectionState::Hidden:
            // A hidden connection has at least one hidden box.
            EXPECT_FALSE(referring.Visible && referred.Visible) << c.what;
            break;
        }
    }
    ExpectRouted(panel, layout, c.what);
}

TEST(TSugiyamaLayoutTest, EveryVisibleBoxIsPlacedWithoutOverlapAndReferencesPointUp)
{
    const Case cases[] = {
        {"one table", 1, {}, {}},
        {"chain", 4, {{1, 0}, {2, 1}, {3, 2}}, {}},
        {"two tables referring to each other", 2, {{0, 1}, {1, 0}}, {}},
        {"cycle of three", 3, {{0, 1}, {1, 2}, {2, 0}}, {}},
        {"nested cycles", 6, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 2}, {5, 5}, {5, 0}}, {}},
        {"self-reference", 2, {{0, 0}, {1, 0}}, {}},
        {"only a self-reference", 1, {{0, 0}}, {}},
        {"disconnected parts", 7, {{1, 0}, {2, 0}, {4, 3}, {5, 4}}, {}},
        {"parallel references", 2, {{1, 0}, {1, 0}}, {}},
        {"line over two rows", 3, {{1, 0}, {2, 1}, {2, 0}}, {}},
        {"hidden box", 3, {{1, 0}, {2, 1}}, {1}},
        {"every box a cycle", 5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {0, 2}, {3, 1}}, {}},
    };
    for (const Case& c : cases)
        ExpectLaidOut(c);
}

TEST(TSugiyamaLayoutTest, SeededRandomSchemasKeepTheSameRules)
{
    std::mt19937 random(28);
    for (int round = 0; round < 20; ++round) {
        std::uniform_int_distribution<int> box(0, 29);
        Case c{"random schema", 30, {}, {}};
        // Fifty random connections among 30 boxes may repeat, refer to themselves or form cycles,
        // and one random box is hidden.
        for (int i = 0; i < 50; ++i)
            c.connections.push_back({box(random), box(random)});
        c.hidden.push_back(box(random));
        ExpectLaidOut(c);
    }
}

TEST(TSugiyamaLayoutTest, ACycleOfTwoTurnsOneReferenceRound)
{
    TBoxPanel panel(2, {{0, 1}, {1, 0}});
    TSugiyamaLayout layout(&panel);
    layout.Execute();
    const auto& states = layout.ConnectionStates();
    // Exactly one of the two references is turned round, which puts the boxes on different rows.
    EXPECT_EQ(std::count(states.begin(), states.end(), TConnectionState::Reversed), 1);
    EXPECT_NE(panel.Boxes[0].Top, panel.Boxes[1].Top);
}

TEST(TSugiyamaLayoutTest, NothingVisibleIsAnEmptyLayout)
{
    for (int hidden : {0, 1}) {
        // Zero boxes, or one hidden box: either way nothing is visible.
        TBoxPanel panel(hidden, {});
        for (TLayoutBox& box : panel.Boxes)
            box.Visible = false;
        try {
            TKelLayout::CreateLayout(&panel)->Execute();
            // FAIL() records a fatal failure and returns without throwing, so the catch below
            // never takes it.
            FAIL() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "empty layout or connection-cycles");
        }
    }
}

// The smallest rectangle around the boxes and the routes of the lines between them.
struct TExtent {
    // The sides start inverted, so the first Take sets all four.
    int Left = INT_MAX;
    int Top = INT_MAX;
    int Right = INT_MIN;
    int Bottom = INT_MIN;

    void Take(int x, int y)
    {
        Left = std::min(Left, x);
        Top = std::min(Top, y);
        Right = std::max(Right, x);
        Bottom = std::max(Bottom, y);
    }
    void Take(const TLayoutBox& box)
    {
        Take(box.Left, box.Top);
        Take(box.Left + box.Width, box.Top + box.Height);
    }
    double LongerOverShorter() const
    {
        const double width = Right - Left;
        const double height = Bottom - Top;
        // A 900 by 300 extent gives 3.0, the most the layout test allows.
        return std::max(width, height) / std::min(width, height);
    }
};

// The connected parts of the panel: for each box, the first box of its part.
std::vector<int> PartOfBox(const TBoxPanel& panel)
{
    std::vector<int> part(panel.Boxes.size());
    for (std::size_t i = 0; i < part.size(); ++i)
        part[i] = static_cast<int>(i);
    const std::function<int(int)> find = [&](int box) {
        // Path compression: each find points the box straight at its part's root.
        return part[box] == box ? box : part[box] = find(part[box]);
    };
    for (const TLayoutConnection& c : panel.Connections)
        if (panel.Boxes[c.From].Visible && panel.Boxes[c.To].Visible)
            part[std::max(find(c.From), find(c.To))] = std::min(find(c.From), find(c.To));
    // With (2, 1) and then (1, 0), part[2] becomes 1 and part[1] becomes 0, and this pass rewrites
    // part[2] to 0.
    for (std::size_t i = 0; i < part.size(); ++i)
        part[i] = find(static_cast<int>(i));
    return part;
}

TEST(TSugiyamaLayoutTest, LooseBoxesSeparatePartsAndWideRowsFillAScreenShapedArea)
{
    // A table most others refer to, some of them also to each other, as in a shop's schema.
    std::vector<TLayoutConnection> shop;
    for (int i = 1; i <= 25; ++i)
        shop.push_back({i, 0});
    // Boxes 26 to 29 refer to 6 to 9, which in turn refer to 0.
    for (int i = 26; i < 30; ++i)
        shop.push_back({i, i - 20});
    for (const TLayoutConnection& c :
         std::vector<TLayoutConnection>{{7, 6}, {8, 7}, {9, 8}, {12, 11}, {13, 2}, {14, 26}})
        shop.push_back(c);
    std::vector<TLayoutConnection> star;
    for (int i = 1; i <= 25; ++i)
        star.push_back({i, 0});
    std::vector<TLayoutConnection> chains;
    for (int chain = 0; chain < 3; ++chain)
        for (int i = 1; i < 4; ++i)
            chains.push_back({4 * chain + i, 4 * chain + i - 1});
    const Case cases[] = {
        {"forty loose boxes", 40, {}, {}},
        {"three chains and ten loose boxes", 22, chains, {}},
        {"one table referred to by 25", 26, star, {}},
        {"a shop's 30 tables", 30, shop, {}},
    };
    for (const Case& c : cases) {
        TBoxPanel panel(c.boxes, c.connections);
        TSugiyamaLayout layout(&panel);
        layout.Execute();
        ExpectPlaced(panel, c.what);
        ExpectRouted(panel, layout, c.what);
        TExtent all;
        std::map<int, TExtent> parts;
        const std::vector<int> part = PartOfBox(panel);
        for (std::size_t i = 0; i < panel.Boxes.size(); ++i) {
            all.Take(panel.Boxes[i]);
            parts[part[i]].Take(panel.Boxes[i]);
        }
        for (std::size_t k = 0; k < panel.Routes.size(); ++k)
            for (const TLayoutPoint& point : panel.Routes[k]) {
                all.Take(point.X, point.Y);
                // Route points count toward the part of the connection's From box.
                parts[part[panel.Connections[k].From]].Take(point.X, point.Y);
            }
        EXPECT_LE(all.LongerOverShorter(), 3.0) << c.what;
        for (auto a = parts.begin(); a != parts.end(); ++a)
            for (auto b = std::next(a); b != parts.end(); ++b) {
                const TExtent& p = a->second;
                const TExtent& q = b->second;
                // The comparisons are strict, so parts whose extents merely touch count as
                // overlapping.
                EXPECT_TRUE(p.Right < q.Left || q.Right < p.Left || p.Bottom < q.Top ||
                            q.Bottom < p.Top)
                    << c.what << ": the parts of boxes " << a->first << " and " << b->first
                    << " overlap";
            }
    }
}

TEST(TSugiyamaLayoutTest, RowsStackWithFixedGapsAndALineOverTwoRowsPassesBesideTheBoxBetween)
{
    // 2 refers to 0 directly and through 1: the direct line passes row 1 beside box 1.
    TBoxPanel panel(3, {{1, 0}, {2, 1}, {2, 0}});
    TSugiyamaLayout layout(&panel);
    layout.Execute();
    // Heights 50, 70 and 90 give tops of 40, then 40 + 50 + 40 = 130, then 130 + 70 + 40 = 240.
    EXPECT_EQ(panel.Boxes[0].Top, 40);
    EXPECT_EQ(panel.Boxes[1].Top, 40 + panel.Boxes[0].Height + 40);
    EXPECT_EQ(panel.Boxes[2].Top, panel.Boxes[1].Top + panel.Boxes[1].Height + 40);
    ASSERT_EQ(layout.Layers().size(), 3u);
    ASSERT_EQ(layout.Layers()[1].size(), 2u);
    // Row 1 holds box 1 and one zero-width placeholder for the direct line.
    const auto dummy = std::find_if(layout.Layers()[1].begin(), layout.Layers()[1].end(),
                                    [](const TNode* node) { return node->IsDummy; });
    ASSERT_NE(dummy, layout.Layers()[1].end());
    EXPECT_EQ((*dummy)->Width, 0);
    EXPECT_EQ(layout.CalcCrossings(), 0);
    // The direct line is drawn down its placeholder, at least 10 pixels beside box 1, from the
    // top of row 1 to the bottom of its tallest box, between the two ends: on the top of box 2
    // and the bottom of box 0.
    const int middle = (*dummy)->X;
    EXPECT_TRUE(middle <= panel.Boxes[1].Left - 10 ||
                middle >= panel.Boxes[1].Left + panel.Boxes[1].Width + 10)
        << middle;
    const int rowTop = panel.Boxes[1].Top;
    const TLayoutRoute& direct = panel.Routes[2];
    ASSERT_EQ(direct.size(), 4u);
    // The route starts at 240 on box 2's top and slants to the placeholder's x at 200, the bottom
    // of row 1. It then runs straight up to 130, the row's top, and slants to 90, the bottom of
    // box 0.
    EXPECT_EQ(direct[0].Y, panel.Boxes[2].Top);
    EXPECT_EQ(direct[1].X, middle);
    EXPECT_EQ(direct[1].Y, rowTop + panel.Boxes[1].Height);
    EXPECT_EQ(direct[2].X, middle);
    EXPECT_EQ(direct[2].Y, rowTop);
    EXPECT_EQ(direct[3].Y, panel.Boxes[0].Top + panel.Boxes[0].Height);
    EXPECT_EQ(panel.Routes[0].size(), 2u) << "neighbouring rows: one slant";
}

TEST(TSugiyamaLayoutTest, OrderingRemovesTheCrossingsOfATwistedPair)
{
    // Two parents, each with a child listed in the other order.
    TBoxPanel panel(4, {{3, 0}, {2, 1}});
    TSugiyamaLayout layout(&panel);
    layout.Execute();
    EXPECT_EQ(layout.CalcCrossings(), 0);
    // Parents and children keep the same left-to-right order, which untwists the pair.
    EXPECT_EQ(panel.Boxes[0].Left < panel.Boxes[1].Left, panel.Boxes[3].Left < panel.Boxes[2].Left);
}

TEST(TSugiyamaLayoutTest, CrossingsAreCountedPerPairOfRows)
{
    // Three boxes each referring to the same three: any order of the two rows crosses
    // 3 x 3 pairs of lines.
    TBoxPanel panel(6, {{3, 0}, {3, 1}, {3, 2}, {4, 0}, {4, 1}, {4, 2}, {5, 0}, {5, 1}, {5, 2}});
    TSugiyamaLayout layout(&panel);
    layout.Execute();
    ASSERT_EQ(layout.Layers().size(), 2u);
    // In any order, each pair of upper boxes and each pair of lower boxes make exactly one
    // crossing: 3 pairs by 3 pairs is 9.
    EXPECT_EQ(layout.CalcCrossingsTwoLayers(0, 1), 9);
    EXPECT_EQ(layout.CalcCrossings(), 9);
    // A pair of rows that are not neighbours, here with row 2 beyond the last, throws.
    EXPECT_THROW(layout.CalcCrossingsTwoLayers(0, 2), std::invalid_argument);
}

TEST(TSugiyamaLayoutTest, OrderingWithoutWorkBudgetStillOrdersAndPlacesEveryBox)
{
    std::mt19937 random(28);
    std::uniform_int_distribution<int> box(0, 39);
    std::vector<TLayoutConnection> connections;
    for (int i = 0; i < 80; ++i)
        connections.push_back({box(random), box(random)});
    TBoxPanel panel(40, connections);
    TLayoutOptions options;
    // Even with a zero ordering budget, every node, placeholders included, must end up in some
    // row.
    options.OrderingWork = 0;
    TSugiyamaLayout layout(&panel, options);
    layout.Execute();
    EXPECT_EQ(layout.FallbackMessage(), "");
    ExpectPlaced(panel, "no ordering budget");
    std::size_t placed = 0;
    for (const TNodeList& layer : layout.Layers())
        placed += layer.size();
    EXPECT_EQ(placed, layout.Nodes().size());
}

// Fails after the rows are built, when placeholders already stand among the boxes.
class TFailingLayout : public TSugiyamaLayout
{
  public:
    using TSugiyamaLayout::TSugiyamaLayout;

  protected:
    void DoPhases() override
    {
        // Failing after LayeringPhase leaves placeholders among the nodes, which the fallback must
        // cope with.
        LayeringPhase();
        throw Exception("row index out of range");
    }
};

TEST(TSugiyamaLayoutTest, AnInternalFailurePlacesEveryBoxOnTheGridAndKeepsTheMessage)
{
    // Cycles, lines over several rows, a self-reference, a hidden box and loose boxes.
    TBoxPanel panel(12, {{1, 0}, {2, 1}, {3, 2}, {3, 0}, {0, 3}, {5, 4}, {6, 6}, {7, 4}, {7, 1}});
    panel.Boxes[8].Visible = false;
    TFailingLayout layout(&panel);
    // Execute catches the failure, keeps its message and places the visible boxes on a grid.
    layout.Execute();
    EXPECT_EQ(layout.FallbackMessage(), "row index out of range");
    ASSERT_TRUE(std::any_of(layout.Nodes().begin(), layout.Nodes().end(),
                            [](const auto& node) { return node->IsDummy; }));
    for (const TLayoutBox& box : panel.Boxes)
        EXPECT_EQ(box.Left == Unplaced, !box.Visible);
    ExpectPlaced(panel, "grid");
    // The placeholders were never placed: every line is drawn straight.
    ASSERT_EQ(panel.Routes.size(), panel.Connections.size());
    for (const TLayoutRoute& route : panel.Routes)
        EXPECT_TRUE(route.empty());
}

} // namespace
