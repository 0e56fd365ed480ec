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

} // namespace

TCrossingReduction::TCrossingReduction(TLayerList& layers, const TLayoutOptions& options,
                                       long long budget)
    : layers_(layers), graph_(layers), options_(options), best_(LLONG_MAX), progress_(LLONG_MAX),
      budget_(budget), weight_(graph_.NodeCount())
{
    for (std::size_t slot = 0; slot < graph_.NodeCount(); ++slot)
        sweepWork_ += 1 + static_cast<long long>(graph_.Below(static_cast<int>(slot)).size());
}

void TCrossingReduction::Run()
{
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
    graph_.Restore(saved_);
    graph_.WriteBack(layers_);
}

void TCrossingReduction::Sweep(TDirection direction)
{
    ++sweeps_;
    spent_ += sweepWork_;
    const std::size_t count = graph_.LayerCount();
    for (std::size_t i = 1; i < count; ++i) {
        const std::size_t layer = direction == TDirection::Down ? i : count - 1 - i;
        SortByBarycentre(layer, direction);
        Transpose(layer);
    }
}

// A node with no line to the fixed rows keeps its place; the others move to the mean
// position of their neighbours there, ties keeping their current order. The first sweeps look
// only at the row just placed; later ones at both neighbouring rows, which lets each row
// settle between the two instead of being pulled back and forth by sweeps in turn.
void TCrossingReduction::SortByBarycentre(std::size_t index, TDirection direction)
{
    const bool twoSided = sweeps_ > options_.OneSidedSweeps;
    const bool above = twoSided || direction == TDirection::Down;
    const bool below = twoSided || direction == TDirection::Up;
    const std::span<int> layer = graph_.Layer(index);
    for (int slot : layer)
        weight_[slot] = Barycentre(slot, above, below);
    std::stable_sort(layer.begin(), layer.end(),
                     [this](int a, int b) { return weight_[a] < weight_[b]; });
    graph_.Renumber(index);
}

float TCrossingReduction::Barycentre(int slot, bool above, bool below) const
{
    long long sum = 0;
    std::size_t count = 0;
    if (above) {
        for (int neighbour : graph_.Above(slot))
            sum += graph_.Position(neighbour);
        count += graph_.Above(slot).size();
    }
    if (below) {
        for (int neighbour : graph_.Below(slot))
            sum += graph_.Position(neighbour);
        count += graph_.Below(slot).size();
    }
    return count == 0 ? static_cast<float>(graph_.Position(slot))
                      : static_cast<float>(sum) / static_cast<float>(count);
}

// Exchanges neighbours of a row while that removes crossings with both neighbouring rows.
void TCrossingReduction::Transpose(std::size_t index)
{
    const std::span<int> layer = graph_.Layer(index);
    above_.Fill(graph_, layer, true);
    below_.Fill(graph_, layer, false);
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
    graph_.Renumber(index);
}

void TCrossingReduction::TNeighbourOrders::Fill(const TLayerGraph& graph,
                                                std::span<const int> layer, bool above)
{
    first_.assign(1, 0);
    orders_.clear();
    for (int slot : layer) {
        for (int neighbour : above ? graph.Above(slot) : graph.Below(slot))
            orders_.push_back(graph.Position(neighbour));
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
    const long long crossings = graph_.Crossings();
    if (crossings < best_) {
        best_ = crossings;
        saved_ = graph_.Order();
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

long long TCrossingReduction::CalcCrossings(const TLayerList& layers)
{
    return TLayerGraph(layers).Crossings();
}
