/*
 * Copies the rows into flat arrays once and lets the ordering reorder and renumber slots within
 * rows. It counts crossings between neighbouring rows from the positions and writes the final
 * order back to the nodes. A slot's neighbours run in above_ or below_, from its entry in
 * aboveFirst_ or belowFirst_ to the next slot's entry.
 */
#include "Diagrams/Layout/TLayerGraph.h"

#include <algorithm>

TLayerGraph::TLayerGraph(const TLayerList& layers)
{
    // Maps a node's Id to its slot; it grows to the largest Id seen, so Ids need not be dense.
    std::vector<int> slotOfId;
    for (const TNodeList& layer : layers) {
        layerStart_.push_back(static_cast<int>(slots_.size()));
        for (TNode* node : layer) {
            if (slotOfId.size() <= static_cast<std::size_t>(node->Id))
                slotOfId.resize(node->Id + 1);
            slotOfId[node->Id] = static_cast<int>(slots_.size());
            // Slots start in row order: each slot is its own index in slots_, and its position is
            // its distance from the row's start.
            position_.push_back(static_cast<int>(slots_.size()) - layerStart_.back());
            slots_.push_back(static_cast<int>(slots_.size()));
            nodes_.push_back(node);
        }
    }
    layerStart_.push_back(static_cast<int>(slots_.size()));
    // Edges are read only once every node has a slot, since an edge may reach a row not yet read.
    for (const TNode* node : nodes_) {
        aboveFirst_.push_back(static_cast<int>(above_.size()));
        for (const TEdge& edge : node->InEdges)
            above_.push_back(slotOfId[edge.Source->Id]);
        belowFirst_.push_back(static_cast<int>(below_.size()));
        for (const TEdge& edge : node->OutEdges)
            below_.push_back(slotOfId[edge.Target->Id]);
    }
    aboveFirst_.push_back(static_cast<int>(above_.size()));
    belowFirst_.push_back(static_cast<int>(below_.size()));
}

std::span<int> TLayerGraph::Layer(std::size_t k)
{
    return {slots_.data() + layerStart_[k], slots_.data() + layerStart_[k + 1]};
}

void TLayerGraph::Renumber(std::size_t k)
{
    const std::span<int> layer = Layer(k);
    for (std::size_t i = 0; i < layer.size(); ++i)
        position_[layer[i]] = static_cast<int>(i);
}

void TLayerGraph::Restore(const std::vector<int>& order)
{
    slots_ = order;
    for (std::size_t k = 0; k < LayerCount(); ++k)
        Renumber(k);
}

long long TLayerGraph::Crossings()
{
    long long crossings = 0;
    for (std::size_t k = 0; k + 1 < LayerCount(); ++k)
        crossings += CrossingsBelow(k);
    return crossings;
}

// One pass over the lines in the order of their upper ends: each line crosses every earlier
// line whose lower end lies right of its own, counted with a Fenwick tree over the lower row.
long long TLayerGraph::CrossingsBelow(std::size_t k)
{
    const std::size_t size = Layer(k + 1).size();
    tree_.assign(size + 1, 0);
    long long crossings = 0;
    long long met = 0;
    for (int slot : Layer(k)) {
        ends_.clear();
        for (int target : Below(slot))
            ends_.push_back(position_[target]);
        std::sort(ends_.begin(), ends_.end());
        // All ends of one upper node are looked up before any of them is added, so lines sharing
        // that node never count against each other; met - upTo counts earlier lines ending
        // strictly to the right. Example: A goes to position 1, then B to position 0: at B, met is
        // 1 and upTo is 0, so one crossing.
        for (int end : ends_) {
            long long upTo = 0;
            // i & (~i + 1) is the lowest set bit of i.
            for (std::size_t i = end + 1; i > 0; i -= i & (~i + 1))
                upTo += tree_[i];
            crossings += met - upTo;
        }
        for (int end : ends_) {
            for (std::size_t i = end + 1; i <= size; i += i & (~i + 1))
                ++tree_[i];
            ++met;
        }
    }
    return crossings;
}

void TLayerGraph::WriteBack(TLayerList& layers) const
{
    for (std::size_t k = 0; k < LayerCount(); ++k)
        for (int i = layerStart_[k]; i < layerStart_[k + 1]; ++i) {
            TNode* node = nodes_[slots_[i]];
            node->Order = i - layerStart_[k];
            layers[k][node->Order] = node;
        }
}
