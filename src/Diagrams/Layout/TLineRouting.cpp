/*
 * Builds each line's polyline from the boxes' final places. The constructor records every row's
 * bottom, and SpreadEnds gives each line its x on the box edges it meets. Routes joins those ends
 * through the centres of the line's placeholders.
 */
#include "Diagrams/Layout/TLineRouting.h"

#include <algorithm>
#include <map>

TLineRouting::TLineRouting(const TLayerList& layers)
{
    // Routes looks this up by Rank, so each node's Rank must be the index of its row here.
    for (const TNodeList& layer : layers) {
        int bottom = 0;
        for (const TNode* node : layer)
            bottom = std::max(bottom, node->Y + node->Height);
        rowBottom_.push_back(bottom);
    }
}

std::vector<TLayoutRoute> TLineRouting::Routes(const std::vector<TChain>& chains) const
{
    std::vector<int> upperX;
    std::vector<int> lowerX;
    SpreadEnds(chains, upperX, lowerX);
    std::vector<TLayoutRoute> routes;
    routes.reserve(chains.size());
    for (std::size_t i = 0; i < chains.size(); ++i) {
        const TNode& upper = *chains[i].front();
        const TNode& lower = *chains[i].back();
        TLayoutRoute route{{upper.X + upperX[i], upper.Y + upper.Height}};
        if (upper.Y + upper.Height < rowBottom_[upper.Rank])
            route.push_back({upper.X + upperX[i], rowBottom_[upper.Rank]});
        // Each placeholder adds a vertical run from its top to its row's bottom; with none, the
        // route goes straight to the lower box's top.
        for (std::size_t k = 1; k + 1 < chains[i].size(); ++k) {
            const TNode& room = *chains[i][k];
            route.push_back({room.Centre(), room.Y});
            route.push_back({room.Centre(), rowBottom_[room.Rank]});
        }
        route.push_back({lower.X + lowerX[i], lower.Y});
        routes.push_back(std::move(route));
    }
    return routes;
}

void TLineRouting::SpreadEnds(const std::vector<TChain>& chains, std::vector<int>& upperX,
                              std::vector<int>& lowerX) const
{
    // Per box and edge: where each line goes next (x), and which line and end it is.
    struct TEnd {
        int TowardsX;
        std::size_t Line;
        bool Upper;
    };
    std::map<std::pair<const TNode*, bool>, std::vector<TEnd>> edges;
    for (std::size_t i = 0; i < chains.size(); ++i) {
        const TChain& chain = chains[i];
        // Key true is the upper box's bottom edge, false the lower box's top, so a box's outgoing
        // and incoming lines are spread apart; each chain needs at least two nodes.
        edges[{chain.front(), true}].push_back({chain[1]->Centre(), i, true});
        edges[{chain.back(), false}].push_back({chain[chain.size() - 2]->Centre(), i, false});
    }
    upperX.assign(chains.size(), 0);
    lowerX.assign(chains.size(), 0);
    for (auto& [edge, ends] : edges) {
        // The stable sort keeps chain order for lines heading to the same x.
        std::stable_sort(ends.begin(), ends.end(),
                         [](const TEnd& a, const TEnd& b) { return a.TowardsX < b.TowardsX; });
        const int width = edge.first->Width;
        const int count = static_cast<int>(ends.size());
        for (int k = 0; k < count; ++k) {
            // Spaced evenly and never at a corner: three lines on an edge 120 wide get 30, 60 and
            // 90.
            const int x = width * (k + 1) / (count + 1);
            (ends[k].Upper ? upperX : lowerX)[ends[k].Line] = x;
        }
    }
}
