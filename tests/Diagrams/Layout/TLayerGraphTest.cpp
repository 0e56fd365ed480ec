/*
 * Tests a layer graph built from rows of nodes against a brute-force crossing count. The fixture
 * owns the nodes and keeps rows of pointers, while the graph keeps its own rows of ints. The test
 * reorders those rows through Layer and Renumber, then WriteBack copies the order back to the
 * fixture's rows and to each node's Order.
 */
#include "Diagrams/Layout/TLayerGraph.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace
{

// Three rows of nodes with random lines between neighbouring rows, owned by the fixture.
class TLayerGraphTest : public ::testing::Test
{
  protected:
    std::vector<std::unique_ptr<TNode>> Nodes;
    TLayerList Layers;

    void Build(unsigned seed)
    {
        std::mt19937 random(seed);
        // Rows of 6, 7 and 8 nodes with Ids 0 to 20; assigning clears any rows from an earlier
        // seed.
        Layers.assign(3, {});
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 6 + k; ++i) {
                Nodes.push_back(std::make_unique<TNode>());
                Nodes.back()->Id = static_cast<int>(Nodes.size()) - 1;
                Nodes.back()->Rank = k;
                Layers[k].push_back(Nodes.back().get());
            }
        for (int k = 0; k < 2; ++k)
            for (int line = 0; line < 12; ++line) {
                TNode* source = Layers[k][random() % Layers[k].size()];
                TNode* target = Layers[k + 1][random() % Layers[k + 1].size()];
                // Each line is stored at both of its ends, and a random pair can be drawn twice.
                source->OutEdges.push_back({source, target});
                target->InEdges.push_back({source, target});
            }
    }

    // Every pair of lines between neighbouring rows whose ends stand in opposite order.
    long long CountPairs() const
    {
        long long crossings = 0;
        for (std::size_t k = 0; k + 1 < Layers.size(); ++k) {
            std::vector<std::pair<int, int>> lines;
            for (std::size_t i = 0; i < Layers[k].size(); ++i)
                for (const TEdge& edge : Layers[k][i]->OutEdges)
                    lines.emplace_back(static_cast<int>(i), Position(k + 1, edge.Target));
            for (const auto& a : lines)
                for (const auto& b : lines)
                    crossings += a.first < b.first && a.second > b.second;
        }
        return crossings;
    }

    int Position(std::size_t k, const TNode* node) const
    {
        // The node's index in row k, found by a linear search.
        return static_cast<int>(std::find(Layers[k].begin(), Layers[k].end(), node) -
                                Layers[k].begin());
    }
};

TEST_F(TLayerGraphTest, CrossingsAreEveryPairOfLinesInOppositeOrderAfterAnyReordering)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        // Ids restart at 0 each round, because Build numbers the nodes by the vector's size.
        Nodes.clear();
        Build(seed);
        TLayerGraph graph(Layers);
        ASSERT_EQ(graph.Crossings(), CountPairs()) << "seed " << seed;
        std::mt19937 random(seed);
        for (std::size_t k = 0; k < graph.LayerCount(); ++k) {
            // Renumber follows each shuffle so that the graph's positions match its rows. The
            // count is then checked again against the rows written back.
            std::shuffle(graph.Layer(k).begin(), graph.Layer(k).end(), random);
            graph.Renumber(k);
        }
        const long long shuffled = graph.Crossings();
        graph.WriteBack(Layers);
        EXPECT_EQ(shuffled, CountPairs()) << "seed " << seed;
        for (std::size_t k = 0; k < Layers.size(); ++k)
            for (std::size_t i = 0; i < Layers[k].size(); ++i)
                EXPECT_EQ(Layers[k][i]->Order, static_cast<int>(i));
    }
}

TEST_F(TLayerGraphTest, RestoringAKeptOrderGivesItsPositionsBack)
{
    Build(7);
    TLayerGraph graph(Layers);
    const std::vector<int> kept = graph.Order();
    const long long crossings = graph.Crossings();
    const int first = graph.Layer(1)[0];
    std::reverse(graph.Layer(1).begin(), graph.Layer(1).end());
    graph.Renumber(1);
    // Row 1 has 7 nodes, so after the reversal the former first node sits at position 6.
    EXPECT_EQ(graph.Position(first), static_cast<int>(graph.Layer(1).size()) - 1);
    // Restoring the Order() saved earlier must bring back the order, the crossing count and every
    // position.
    graph.Restore(kept);
    EXPECT_EQ(graph.Order(), kept);
    EXPECT_EQ(graph.Crossings(), crossings);
    for (std::size_t k = 0; k < graph.LayerCount(); ++k)
        for (std::size_t i = 0; i < graph.Layer(k).size(); ++i)
            EXPECT_EQ(graph.Position(graph.Layer(k)[i]), static_cast<int>(i));
}

} // namespace
