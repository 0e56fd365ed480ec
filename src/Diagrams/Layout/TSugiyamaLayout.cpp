/*
 * Runs the layered layout over a panel's boxes: it reads the visible boxes and connections into
 * nodes and lines, runs the layering, ordering and positioning phases, then writes box places and
 * line routes back to the panel. The layering steps run in a fixed order, each relying on the one
 * before: cycles broken, ranks assigned and shortened, parts found, wide rows relieved, long edges
 * split by dummy nodes, rows built part after part. nodes_ owns every node, while edges, lines and
 * layers hold raw pointers into it, and a node's Id is its index in nodes_ throughout. Any
 * exception from the phases is kept as the fallback message and answered by a grid placement, and
 * the panel then gets default routes.
 */
#include "Diagrams/Layout/TSugiyamaLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "Diagrams/Layout/TCrossingReduction.h"
#include "Diagrams/Layout/TFeedbackArcSet.h"
#include "Diagrams/Layout/TLayerGraph.h"
#include "Diagrams/Layout/TLineRouting.h"
#include "Diagrams/Layout/TNetworkSimplex.h"
#include "Diagrams/Layout/TPartPacking.h"
#include "Diagrams/Layout/TRowPlacement.h"
#include "Diagrams/Layout/TRowWidthLimit.h"
#include "core/Exception.h"

TSugiyamaLayout::TSugiyamaLayout(ILayoutPanel* panel, TLayoutOptions options)
    : TKelLayout(panel), options_(options)
{
}

TSugiyamaLayout::~TSugiyamaLayout() = default;

void TSugiyamaLayout::Execute()
{
    // Fills nodes_, lines_ and states_; with no visible box the throw below happens outside the
    // try, so the panel is never touched.
    ExtractNodes();
    if (nodes_.empty())
        throw Exception("empty layout or connection-cycles");
    // Only the phases are guarded: a throw from TopoSort, MakeProper or any phase ends in
    // GridPlacement, which every visible box can take.
    try {
        DoPhases();
    } catch (const std::exception& failure) {
        // Kept for FallbackMessage; ApplyRoutes reads it to skip the layered routing, whose
        // dummies and rows may be half built.
        fallback_ = failure.what();
        GridPlacement();
    }
    // Both run on either path: boxes always get their places, while connections get layered routes
    // only when the phases finished.
    ApplyNodes();
    ApplyRoutes();
}

void TSugiyamaLayout::ExtractNodes()
{
    // nodeOfBox maps a panel box index to its node, null for hidden boxes, so connections touching
    // a hidden box can be recognised below.
    const std::vector<TLayoutBox> boxes = Panel->GetManagedObjects();
    std::vector<TNode*> nodeOfBox(boxes.size(), nullptr);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!boxes[i].Visible)
            continue;
        // Id starts as the index in nodes_; Box keeps the panel's index so ApplyNodes can move the
        // right box.
        auto node = std::make_unique<TNode>();
        node->Id = static_cast<int>(nodes_.size());
        node->Width = boxes[i].Width;
        node->Height = boxes[i].Height;
        node->Box = static_cast<int>(i);
        nodeOfBox[i] = node.get();
        nodes_.push_back(std::move(node));
    }
    const std::vector<TLayoutConnection> connections = Panel->GetConnections();
    // Every connection starts Hidden and keeps that state when either end is a hidden box.
    states_.assign(connections.size(), TConnectionState::Hidden);
    for (std::size_t i = 0; i < connections.size(); ++i) {
        // From and To are panel box indexes; the line's Source is the referred box and its Target
        // the referring one, so the edge runs downwards from referred to referring.
        TNode* referring = nodeOfBox[connections[i].From];
        TNode* referred = nodeOfBox[connections[i].To];
        if (!referring || !referred)
            continue;
        // A self-reference gets no line and no edge, so it never affects ranks or parts.
        if (referring == referred)
            states_[i] = TConnectionState::SelfReference;
        else
            lines_.push_back({referred, referring, static_cast<int>(i)});
    }
}

// Virtual so a subclass can replace the phases; ordering works on the rows the layering builds,
// and positioning on their order.
void TSugiyamaLayout::DoPhases()
{
    LayeringPhase();
    OrderingPhase();
    PositioningPhase();
}

// TopoSort needs acyclic edges, LimitRowWidths needs the parts and ranks, MakeProper needs the
// final ranks, and BuildLayers needs every dummy in place.
void TSugiyamaLayout::LayeringPhase()
{
    MakeAcyclic();
    InitialRanking();
    ShortenEdges();
    FindParts();
    LimitRowWidths();
    MakeProper();
    BuildLayers();
}

// Cycles are broken before layering by turning round a small set of lines, chosen at once
// for the whole graph, so the layering never has to give up.
void TSugiyamaLayout::MakeAcyclic()
{
    std::vector<std::pair<int, int>> arcs;
    arcs.reserve(lines_.size());
    for (const TLine& line : lines_)
        arcs.emplace_back(line.Source->Id, line.Target->Id);
    // position places every node in one order; a line running against that order is the one turned
    // round, so no cycle can remain among the edges.
    const std::vector<int> position = TFeedbackArcSet::Order(static_cast<int>(nodes_.size()), arcs);
    for (TLine& line : lines_) {
        const bool reversed = position[line.Source->Id] > position[line.Target->Id];
        states_[line.Connection] =
            reversed ? TConnectionState::Reversed : TConnectionState::Layered;
        line.From = reversed ? line.Target : line.Source;
        // Edge is the index the new edge is about to take in From's OutEdges; RouteThroughDummies
        // only rewrites that entry's Target, so ApplyRoutes still finds the line's first step
        // there.
        line.Edge = line.From->OutEdges.size();
        // A reversed line gets its edge from Target to Source; From then differs from Source,
        // which ApplyRoutes uses to orient the route.
        AddEdge(line.From, reversed ? line.Source : line.Target);
    }
}

void TSugiyamaLayout::InitialRanking()
{
    // TopoSort puts every node after its sources, so each source's rank is final by the time the
    // loop reads it.
    TopoSort();
    for (const auto& node : nodes_) {
        // Longest path from a node without in-edges: A->B, B->C and A->C give A 0, B 1 and C
        // max(1, 2) = 2.
        node->Rank = 0;
        for (const TEdge& edge : node->InEdges)
            node->Rank = std::max(node->Rank, edge.Source->Rank + 1);
    }
}

void TSugiyamaLayout::TopoSort()
{
    const std::size_t count = nodes_.size();
    std::vector<int> inDegree(count);
    std::vector<int> number(count, 0);
    std::vector<TNode*> stack;
    for (const auto& node : nodes_) {
        inDegree[node->Id] = static_cast<int>(node->InEdges.size());
        if (inDegree[node->Id] == 0)
            stack.push_back(node.get());
    }
    // With no node free of in-edges, every node lies on a cycle or there are no nodes.
    if (stack.empty())
        throw Exception("empty layout or connection-cycles");
    int next = 0;
    while (!stack.empty()) {
        TNode* node = stack.back();
        stack.pop_back();
        number[node->Id] = ++next;
        // A target is stacked once its last in-edge is used; the number check keeps an already
        // numbered node off the stack.
        for (const TEdge& edge : node->OutEdges)
            if (--inDegree[edge.Target->Id] == 0 && number[edge.Target->Id] == 0)
                stack.push_back(edge.Target);
    }
    // Fewer numbered nodes than nodes means some node waited on a cycle.
    if (next < static_cast<int>(count))
        throw Exception("connection-cycles");
    // nodes_ becomes topological order and the Ids are renumbered to match, which ShortenEdges and
    // FindParts rely on as array indexes.
    std::sort(nodes_.begin(), nodes_.end(),
              [&number](const auto& a, const auto& b) { return number[a->Id] < number[b->Id]; });
    for (std::size_t i = 0; i < count; ++i)
        nodes_[i]->Id = static_cast<int>(i);
}

// Longest-path rows stack every source on the top row, which stretches their lines over many
// rows. The rows are then moved to make the lines as short as they can be in total: shorter
// lines mean fewer placeholders, less work for the ordering and fewer crossings.
void TSugiyamaLayout::ShortenEdges()
{
    std::vector<int> ranks;
    std::vector<std::pair<int, int>> arcs;
    for (const auto& node : nodes_) {
        ranks.push_back(node->Rank);
        for (const TEdge& edge : node->OutEdges)
            arcs.emplace_back(node->Id, edge.Target->Id);
    }
    // The network simplex starts from the longest-path ranks and is given RankingPivots; its ranks
    // come back indexed by Id.
    ranks = TNetworkSimplex(std::move(ranks), std::move(arcs)).Run(options_.RankingPivots);
    for (const auto& node : nodes_)
        node->Rank = ranks[node->Id];
}

// The connected parts, numbered in the panel's order of their first boxes; a box without lines
// is a part of its own.
void TSugiyamaLayout::FindParts()
{
    // Union-find: leader climbs to a set's representative, and find halves the path as it climbs.
    std::vector<int> leader(nodes_.size());
    for (std::size_t i = 0; i < leader.size(); ++i)
        leader[i] = static_cast<int>(i);
    const auto find = [&leader](int node) {
        while (leader[node] != node)
            node = leader[node] = leader[leader[node]];
        return node;
    };
    for (const auto& node : nodes_)
        for (const TEdge& edge : node->OutEdges)
            leader[find(edge.Source->Id)] = find(edge.Target->Id);
    std::vector<TNode*> byBox;
    for (const auto& node : nodes_)
        byBox.push_back(node.get());
    // Dummies do not exist yet, so every node has a Box; sorting by Box numbers each part by its
    // smallest box index.
    std::sort(byBox.begin(), byBox.end(),
              [](const TNode* a, const TNode* b) { return a->Box < b->Box; });
    std::vector<int> partOfLeader(nodes_.size(), -1);
    parts_ = 0;
    for (TNode* node : byBox) {
        int& part = partOfLeader[find(node->Id)];
        if (part < 0)
            part = parts_++;
        node->Part = part;
    }
}

void TSugiyamaLayout::LimitRowWidths()
{
    std::vector<std::vector<TNode*>> members(parts_);
    for (const auto& node : nodes_)
        members[node->Part].push_back(node.get());
    // local maps a node to its index inside its part, since TRowWidthLimit takes part-local
    // indexes.
    std::vector<int> local(nodes_.size());
    for (const std::vector<TNode*>& part : members) {
        // A single box has one row and nothing to move.
        if (part.size() < 2)
            continue;
        std::vector<int> widths;
        std::vector<int> heights;
        std::vector<int> ranks;
        for (TNode* node : part) {
            local[node->Id] = static_cast<int>(widths.size());
            widths.push_back(node->Width);
            heights.push_back(node->Height);
            ranks.push_back(node->Rank);
        }
        std::vector<std::pair<int, int>> arcs;
        for (TNode* node : part)
            for (const TEdge& edge : node->OutEdges)
                arcs.emplace_back(local[node->Id], local[edge.Target->Id]);
        // Fit keeps every arc at least one row down, so the span check in MakeProper still holds
        // for these ranks.
        ranks = TRowWidthLimit(std::move(widths), std::move(heights), arcs, options_).Fit(ranks);
        for (TNode* node : part)
            node->Rank = ranks[local[node->Id]];
    }
}

void TSugiyamaLayout::MakeProper()
{
    // count is taken first: dummies appended inside the loop are not visited, and their edges span
    // one row.
    const std::size_t count = nodes_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TNode* node = nodes_[i].get();
        // RouteThroughDummies rewrites edge e's target in place and adds no out-edge to node, so
        // this count stays right.
        const std::size_t edges = node->OutEdges.size();
        for (std::size_t e = 0; e < edges; ++e) {
            const int span = node->OutEdges[e].Target->Rank - node->Rank;
            // An edge that does not point down cannot be drawn between rows; the throw sends the
            // layout to the grid.
            if (span < 1)
                throw Exception("Layout failed.");
            if (span > 1)
                RouteThroughDummies(node, e);
        }
    }
}

// Source at rank 1, target at rank 4: dummies at ranks 2 (first) and 3 (last) turn source->target
// into source->first->last->target; with a span of 2, first and last are one dummy.
void TSugiyamaLayout::RouteThroughDummies(TNode* source, std::size_t edge)
{
    TNode* target = source->OutEdges[edge].Target;
    TNode* first = AddDummy(source->Rank + 1, source->Part);
    TNode* last = first;
    for (int rank = source->Rank + 2; rank < target->Rank; ++rank) {
        TNode* dummy = AddDummy(rank, source->Part);
        AddEdge(last, dummy);
        last = dummy;
    }
    // Only the first in-edge from source is redirected, so parallel edges between the same two
    // nodes are each rerouted by their own call.
    for (TEdge& in : target->InEdges)
        if (in.Source == source) {
            in.Source = last;
            break;
        }
    last->OutEdges.push_back({last, target});
    // The edge keeps its index in source's OutEdges, which TLine::Edge relies on.
    source->OutEdges[edge].Target = first;
    first->InEdges.push_back({source, first});
}

TNode* TSugiyamaLayout::AddDummy(int rank, int part)
{
    auto dummy = std::make_unique<TNode>();
    dummy->IsDummy = true;
    // Dummies take the source's part so BuildLayers puts them among that part's rows.
    dummy->Part = part;
    dummy->Width = options_.DummyWidth;
    dummy->Rank = rank;
    dummy->Id = static_cast<int>(nodes_.size());
    nodes_.push_back(std::move(dummy));
    return nodes_.back().get();
}

// Each part's rows, part after part; a node's Rank becomes the index of its row in Layers().
void TSugiyamaLayout::BuildLayers()
{
    std::vector<int> rows(parts_, 0);
    for (const auto& node : nodes_)
        rows[node->Part] = std::max(rows[node->Part], node->Rank + 1);
    // Parts of 3 and 2 rows give partStart_ {0, 3, 5}, and a rank-1 node of part 1 goes to row 4.
    partStart_.assign(1, 0);
    for (int part = 0; part < parts_; ++part)
        partStart_.push_back(partStart_.back() + rows[part]);
    layers_.assign(partStart_.back(), {});
    for (const auto& node : nodes_) {
        node->Rank += static_cast<int>(partStart_[node->Part]);
        layers_[node->Rank].push_back(node.get());
    }
}

void TSugiyamaLayout::OrderingPhase()
{
    // Dummies are left out, so the work budget grows with boxes and lines, not with how many rows
    // the lines pass.
    const auto boxes = std::count_if(nodes_.begin(), nodes_.end(),
                                     [](const auto& node) { return !node->IsDummy; });
    // Ten boxes and fifteen lines with OrderingWork 20 give a budget of 20 × 25 = 500.
    const long long budget = static_cast<long long>(options_.OrderingWork) *
                             (boxes + static_cast<long long>(lines_.size()));
    TCrossingReduction(layers_, options_, budget).Run();
}

int TSugiyamaLayout::CalcCrossings() const
{
    return TCrossingReduction::CalcCrossings(layers_);
}

int TSugiyamaLayout::CalcCrossingsTwoLayers(std::size_t upper, std::size_t lower) const
{
    // Called outside Execute, so this invalid_argument reaches the caller instead of the grid
    // fallback.
    if (lower != upper + 1 || lower >= layers_.size())
        throw std::invalid_argument("CalcCrossingsTwoLayers: rows must be neighbours");
    return static_cast<int>(TLayerGraph(layers_).CrossingsBelow(upper));
}

void TSugiyamaLayout::PositioningPhase()
{
    // Each part is placed from 0, 0 on its own; PackParts then moves every part to its own place.
    TRowPlacement placement(layers_, partStart_, options_);
    placement.SetYPositions();
    placement.SetXPositions();
    PackParts();
}

namespace
{
// Where a part's nodes lie, and how many of them are boxes.
struct TPartBounds {
    // Starting at the extremes lets the first Take set every bound.
    int Left = INT_MAX;
    int Top = INT_MAX;
    int Right = INT_MIN;
    int Bottom = INT_MIN;
    // Dummies widen the bounds but are not counted as boxes.
    int Boxes = 0;

    void Take(const TNode& node)
    {
        Left = std::min(Left, node.X);
        Top = std::min(Top, node.Y);
        Right = std::max(Right, node.X + node.Width);
        Bottom = std::max(Bottom, node.Y + node.Height);
        Boxes += node.IsDummy ? 0 : 1;
    }
    int Height() const { return Bottom - Top; }
};
} // namespace

// Each part was placed from 0, 0 on its own; the parts of several boxes go first, the highest
// first, then the single boxes in the panel's order.
void TSugiyamaLayout::PackParts()
{
    // Every part has at least one node, so every part's bounds are set before use.
    std::vector<TPartBounds> bounds(parts_);
    for (const auto& node : nodes_)
        bounds[node->Part].Take(*node);
    std::vector<int> order(parts_);
    for (int part = 0; part < parts_; ++part)
        order[part] = part;
    // stable_sort keeps part number order, the panel order of first boxes, among equal parts.
    std::stable_sort(order.begin(), order.end(), [&bounds](int a, int b) {
        const bool singleA = bounds[a].Boxes == 1;
        const bool singleB = bounds[b].Boxes == 1;
        // Parts of several boxes go before single boxes.
        if (singleA != singleB)
            return singleB;
        // Among parts of several boxes the taller goes first; single boxes compare equal and keep
        // their order.
        return !singleA && bounds[a].Height() > bounds[b].Height();
    });
    std::vector<TPartPacking::TSize> sizes;
    for (int part : order)
        sizes.push_back({bounds[part].Right - bounds[part].Left, bounds[part].Height()});
    // places[i] is the top-left given to sizes[i], in the sorted order.
    const std::vector<TLayoutPoint> places =
        TPartPacking::Pack(sizes, options_.PartGap, options_.Aspect);
    std::vector<TLayoutPoint> offset(parts_);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const TPartBounds& b = bounds[order[i]];
        // Moves the part's bounds onto its place: Left 0, place X 300 and LeftMargin 10 give every
        // node +310.
        offset[order[i]] = {options_.LeftMargin + places[i].X - b.Left,
                            options_.TopMargin + places[i].Y - b.Top};
    }
    for (const auto& node : nodes_) {
        node->X += offset[node->Part].X;
        node->Y += offset[node->Part].Y;
    }
}

// The plain grid every box can always take: rows of about the square root of the box count,
// each row as tall as its tallest box.
void TSugiyamaLayout::GridPlacement()
{
    // Only boxes: dummies exist when the failure came after MakeProper, and the order is that of
    // nodes_ when the phases stopped.
    std::vector<TNode*> boxes;
    for (const auto& node : nodes_)
        if (!node->IsDummy)
            boxes.push_back(node.get());
    // Ten boxes give ceil(sqrt 10) = 4 columns, so rows of 4, 4 and 2.
    const auto columns =
        static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(boxes.size()))));
    int widest = 0;
    for (TNode* node : boxes)
        widest = std::max(widest, node->Width);
    int y = options_.TopMargin;
    for (std::size_t row = 0; row < boxes.size(); row += columns) {
        int tallest = 0;
        for (std::size_t i = row; i < std::min(boxes.size(), row + columns); ++i) {
            // Every column is as wide as the widest box, so no two boxes in a row overlap.
            boxes[i]->X =
                options_.LeftMargin + static_cast<int>(i - row) * (widest + options_.ColumnGap);
            boxes[i]->Y = y;
            tallest = std::max(tallest, boxes[i]->Height);
        }
        y += tallest + options_.RowGap;
    }
}

void TSugiyamaLayout::ApplyNodes()
{
    // Only boxes reach the panel, by the Box index kept from ExtractNodes.
    for (const auto& node : nodes_)
        if (!node->IsDummy)
            Panel->MoveBox(node->Box, node->X, node->Y);
}

void TSugiyamaLayout::ApplyRoutes()
{
    // One route per connection; hidden and self-referring ones, and all of them after a fallback,
    // keep the default route.
    std::vector<TLayoutRoute> routes(states_.size());
    if (fallback_.empty()) {
        std::vector<TLineRouting::TChain> chains;
        for (const TLine& line : lines_) {
            // A chain starts at the node the edge leaves, takes the edge at Edge, then each
            // dummy's only out-edge until it reaches a box.
            TLineRouting::TChain chain{line.From};
            for (const TNode* node = line.From->OutEdges[line.Edge].Target;;
                 node = node->OutEdges.front().Target) {
                chain.push_back(node);
                if (!node->IsDummy)
                    break;
            }
            chains.push_back(std::move(chain));
        }
        // Routes come back in chain order, which is lines_ order, each running downwards from
        // From.
        std::vector<TLayoutRoute> downwards = TLineRouting(layers_).Routes(chains);
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            // The panel's routes start at the referring box: the lower one unless turned.
            if (lines_[i].From == lines_[i].Source)
                std::reverse(downwards[i].begin(), downwards[i].end());
            routes[lines_[i].Connection] = std::move(downwards[i]);
        }
    }
    Panel->RouteConnections(routes);
}

void TSugiyamaLayout::AddEdge(TNode* source, TNode* target)
{
    // Both ends record the edge: InEdges feed ranking and TopoSort, OutEdges the walks that follow
    // lines down.
    source->OutEdges.push_back({source, target});
    target->InEdges.push_back({source, target});
}
