#pragma once

#include <span>
#include <vector>

#include "Diagrams/Layout/TNode.h"

// The rows of a proper layered graph (every edge joins two neighbouring rows) as flat arrays,
// for the ordering's many passes over every node and line: each node has a slot, numbered
// row by row in the rows' order at the start, and the rows hold slots in their current order.
// Compact arrays keep those passes in the cache where the nodes' own lists would not.
class TLayerGraph
{
  public:
    explicit TLayerGraph(const TLayerList& layers);

    std::size_t LayerCount() const { return layerStart_.size() - 1; }
    std::size_t NodeCount() const { return slots_.size(); }
    // The slots of row k in their current order; after changing it, Renumber(k).
    std::span<int> Layer(std::size_t k);
    void Renumber(std::size_t k);
    // Position of a slot in its row.
    int Position(int slot) const { return position_[slot]; }
    // Slots of a node's neighbours in the row above and in the row below.
    std::span<const int> Above(int slot) const { return Neighbours(aboveFirst_, above_, slot); }
    std::span<const int> Below(int slot) const { return Neighbours(belowFirst_, below_, slot); }

    // The current order of every row, to keep or to restore.
    const std::vector<int>& Order() const { return slots_; }
    void Restore(const std::vector<int>& order);

    // Exact crossings between neighbouring rows, by the positions in the rows.
    long long Crossings();
    // Exact crossings between row k and row k + 1.
    long long CrossingsBelow(std::size_t k);
    // Puts the rows' nodes in the current order and sets their Order.
    void WriteBack(TLayerList& layers) const;

  private:
    static std::span<const int> Neighbours(const std::vector<int>& first,
                                           const std::vector<int>& all, int slot)
    {
        return {all.data() + first[slot], all.data() + first[slot + 1]};
    }

    std::vector<int> layerStart_; // first place of each row in slots_, then the node count
    std::vector<int> slots_;      // the rows' slots one row after the other
    std::vector<int> position_;
    std::vector<int> aboveFirst_;
    std::vector<int> above_;
    std::vector<int> belowFirst_;
    std::vector<int> below_;
    std::vector<TNode*> nodes_; // node of each slot
    // Buffers of the crossing count, kept from one row pair to the next.
    std::vector<int> ends_;
    std::vector<int> tree_;
};
