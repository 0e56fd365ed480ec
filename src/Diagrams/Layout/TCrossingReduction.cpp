#include "Diagrams/Layout/TCrossingReduction.h"

#include <algorithm>
#include <climits>
#include <span>

namespace
{

// Crossings between the lines of a left node (a) and of its right neighbour (b) to one row,
// both given as sorted neighbour positions: the pairs where a's neighbour stands right of b's.
long long PairCrossings(std::span<const int> a, std::span<const int> b)
{
    long long crossings = 0;
    std::size_t below = 0;
    for (int position : a) {
        while (below < b.size() && b[below] < position)
            ++below;
        crossings += static_cast<long long>(below);
    }
    return crossings;
}

// Fenwick tree over positions of the lower row: counts the lines met so far that end right
// of a position.
class TEndCounter
{
  public:
    explicit TEndCounter(std::size_t size) : tree_(size + 1, 0) {}
    void Add(int position)
    {
        for (std::size_t i = position + 1; i < tree_.size(); i += i & (~i + 1))
            ++tree_[i];
        ++total_;
    }
    long long Right(int position) const
    {
        long long upTo = 0;
        for (std::size_t i = position + 1; i > 0; i -= i & (~i + 1))
            upTo += tree_[i];
        return total_ - upTo;
    }

  private:
    std::vector<long long> tree_;
    long long total_ = 0;
};

} // namespace

TCrossingReduction::TCrossingReduction(TLayerList& layers, const TLayoutOptions& options,
                                       long long budget)
    : layers_(layers), options_(options), best_(LLONG_MAX), progress_(LLONG_MAX), budget_(budget)
{
    for (const TNodeList& layer : layers_)
        for (const TNode* node : layer)
            sweepWork_ += 1 + static_cast<long long>(node->OutEdges.size());
}

void TCrossingReduction::Run()
{
    for (TNodeList& layer : layers_)
        Renumber(layer);
    // The first step always runs: it gives the order that is kept.
    for (int step = 1;
         step <= options_.OrderingSteps + 1 && !Settled() && (step == 1 || spent_ < budget_);
         ++step) {
        Sweep(TDirection::Down);
        if (Evaluate() == 0 || Settled())
            break;
        Sweep(TDirection::Up);
        if (Evaluate() == 0)
            break;
    }
    layers_ = saved_;
    for (TNodeList& layer : layers_)
        Renumber(layer);
}

void TCrossingReduction::Sweep(TDirection direction)
{
    ++sweeps_;
    spent_ += sweepWork_;
    const std::size_t count = layers_.size();
    for (std::size_t i = 1; i < count; ++i) {
        const std::size_t layer = direction == TDirection::Down ? i : count - 1 - i;
        SortByBarycentre(layers_[layer], direction);
        Transpose(layer);
    }
}

// A node with no line to the fixed rows keeps its place; the others move to the mean
// position of their neighbours there, ties keeping their current order. The first sweeps look
// only at the row just placed; later ones at both neighbouring rows, which lets each row
// settle between the two instead of being pulled back and forth by sweeps in turn.
void TCrossingReduction::SortByBarycentre(TNodeList& layer, TDirection direction)
{
    const bool twoSided = sweeps_ > options_.OneSidedSweeps;
    const bool above = twoSided || direction == TDirection::Down;
    const bool below = twoSided || direction == TDirection::Up;
    for (TNode* node : layer) {
        long long sum = 0;
        std::size_t count = 0;
        if (above) {
            for (const TEdge& edge : node->InEdges)
                sum += edge.Source->Order;
            count += node->InEdges.size();
        }
        if (below) {
            for (const TEdge& edge : node->OutEdges)
                sum += edge.Target->Order;
            count += node->OutEdges.size();
        }
        node->Weight = count == 0 ? static_cast<float>(node->Order)
                                  : static_cast<float>(sum) / static_cast<float>(count);
    }
    std::stable_sort(layer.begin(), layer.end(),
                     [](const TNode* a, const TNode* b) { return a->Weight < b->Weight; });
    Renumber(layer);
}

// Exchanges neighbours of a row while that removes crossings with both neighbouring rows.
void TCrossingReduction::Transpose(std::size_t index)
{
    TNodeList& layer = layers_[index];
    above_.Fill(layer, true);
    below_.Fill(layer, false);
    slot_.resize(layer.size());
    for (std::size_t i = 0; i < layer.size(); ++i)
        slot_[i] = static_cast<int>(i);
    for (int round = 0; round < options_.TransposeRounds; ++round) {
        bool improved = false;
        for (std::size_t i = 0; i + 1 < layer.size(); ++i) {
            const int a = slot_[i];
            const int b = slot_[i + 1];
            const long long kept = PairCrossings(above_.Of(a), above_.Of(b)) +
                                   PairCrossings(below_.Of(a), below_.Of(b));
            const long long swapped = PairCrossings(above_.Of(b), above_.Of(a)) +
                                      PairCrossings(below_.Of(b), below_.Of(a));
            if (swapped < kept) {
                std::swap(slot_[i], slot_[i + 1]);
                std::swap(layer[i], layer[i + 1]);
                improved = true;
            }
        }
        if (!improved)
            break;
    }
    Renumber(layer);
}

void TCrossingReduction::TNeighbourOrders::Fill(const TNodeList& layer, bool sources)
{
    first_.assign(1, 0);
    orders_.clear();
    for (const TNode* node : layer) {
        const TEdgeList& edges = sources ? node->InEdges : node->OutEdges;
        for (const TEdge& edge : edges)
            orders_.push_back(sources ? edge.Source->Order : edge.Target->Order);
        std::sort(orders_.begin() + static_cast<std::ptrdiff_t>(first_.back()), orders_.end());
        first_.push_back(orders_.size());
    }
}

std::span<const int> TCrossingReduction::TNeighbourOrders::Of(int slot) const
{
    return {orders_.data() + first_[slot], first_[slot + 1] - first_[slot]};
}

long long TCrossingReduction::Evaluate()
{
    const long long crossings = CalcCrossings(layers_);
    if (crossings < best_) {
        best_ = crossings;
        saved_ = layers_;
    }
    // Gains below a hundredth are the sweeps trading crossings back and forth.
    if (crossings < progress_ - progress_ / 100) {
        progress_ = crossings;
        sinceProgress_ = 0;
    } else {
        ++sinceProgress_;
    }
    return best_;
}

// The sweeps settle within a few steps; after that more steps cost time and win nothing.
bool TCrossingReduction::Settled() const
{
    return sinceProgress_ >= options_.OrderingPatience;
}

void TCrossingReduction::Renumber(TNodeList& layer)
{
    for (std::size_t i = 0; i < layer.size(); ++i)
        layer[i]->Order = static_cast<int>(i);
}

long long TCrossingReduction::CalcCrossings(const TLayerList& layers)
{
    long long crossings = 0;
    for (std::size_t i = 0; i + 1 < layers.size(); ++i)
        crossings += CalcCrossingsTwoLayers(layers[i], layers[i + 1]);
    return crossings;
}

// One pass over the lines in the order of their upper ends: each line crosses every earlier
// line whose lower end lies right of its own.
long long TCrossingReduction::CalcCrossingsTwoLayers(const TNodeList& upper, const TNodeList& lower)
{
    std::vector<int> ends;
    TEndCounter counter(lower.size());
    long long crossings = 0;
    for (const TNode* node : upper) {
        ends.clear();
        for (const TEdge& edge : node->OutEdges)
            ends.push_back(edge.Target->Order);
        std::sort(ends.begin(), ends.end());
        for (int end : ends)
            crossings += counter.Right(end);
        for (int end : ends)
            counter.Add(end);
    }
    return crossings;
}
