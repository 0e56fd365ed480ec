#include "Diagrams/Layout/TNetworkSimplex.h"

#include <gtest/gtest.h>
#include <random>

namespace
{

using TArcs = std::vector<std::pair<int, int>>;

long long TotalSpan(const std::vector<int>& ranks, const TArcs& arcs)
{
    long long total = 0;
    for (const auto& [source, target] : arcs)
        total += ranks[target] - ranks[source];
    return total;
}

// Least total span over every ranking with ranks below the node count, where every arc points
// at least one row down.
long long BruteForceSpan(int count, const TArcs& arcs)
{
    long long best = -1;
    std::vector<int> ranks(count, 0);
    for (;;) {
        bool feasible = true;
        for (const auto& [source, target] : arcs)
            feasible = feasible && ranks[target] - ranks[source] >= 1;
        const long long span = TotalSpan(ranks, arcs);
        if (feasible && (best < 0 || span < best))
            best = span;
        int i = 0;
        while (i < count && ++ranks[i] == count)
            ranks[i++] = 0;
        if (i == count)
            return best;
    }
}

// Arcs from lower to higher node numbers, so the graph is acyclic; ranks start as the longest
// path from a source.
std::pair<std::vector<int>, TArcs> RandomAcyclicGraph(std::mt19937& random, int count, int arcs)
{
    std::uniform_int_distribution<int> node(0, count - 1);
    TArcs result;
    while (static_cast<int>(result.size()) < arcs) {
        const int a = node(random);
        const int b = node(random);
        if (a != b)
            result.emplace_back(std::min(a, b), std::max(a, b));
    }
    std::vector<int> ranks(count, 0);
    for (int target = 0; target < count; ++target)
        for (const auto& [source, to] : result)
            if (to == target)
                ranks[target] = std::max(ranks[target], ranks[source] + 1);
    return {ranks, result};
}

TEST(TNetworkSimplexTest, RanksAreFeasibleAndTheTotalSpanIsTheLeastThereIs)
{
    std::mt19937 random(28);
    for (int round = 0; round < 40; ++round) {
        const int count = 3 + round % 4;
        const auto [start, arcs] = RandomAcyclicGraph(random, count, count + round % 5);
        const std::vector<int> ranks = TNetworkSimplex(start, arcs).Run(1000);
        for (const auto& [source, target] : arcs)
            EXPECT_GE(ranks[target] - ranks[source], 1) << "round " << round;
        EXPECT_EQ(TotalSpan(ranks, arcs), BruteForceSpan(count, arcs)) << "round " << round;
    }
}

TEST(TNetworkSimplexTest, EveryConnectedPartStartsAtTheTopRow)
{
    // A source with one long arc and one short, and apart from it a pair pushed down.
    const TArcs arcs = {{0, 1}, {1, 2}, {0, 2}, {3, 4}};
    const std::vector<int> ranks = TNetworkSimplex({0, 1, 2, 5, 9}, arcs).Run(1000);
    EXPECT_EQ(ranks, (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST(TNetworkSimplexTest, ASourceWithOneShortLineMovesDownToIt)
{
    // Longest path puts 3 on the top row, three rows above the only box it leads to.
    const TArcs arcs = {{0, 1}, {1, 2}, {2, 4}, {3, 4}};
    const std::vector<int> ranks = TNetworkSimplex({0, 1, 2, 0, 3}, arcs).Run(1000);
    EXPECT_EQ(ranks[4] - ranks[3], 1);
    EXPECT_EQ(TotalSpan(ranks, arcs), 4);
}

} // namespace
