#pragma once

#include <vector>

#include "Diagrams/Layout/TLayoutOptions.h"
#include "Diagrams/Layout/TNode.h"

// Places ordered rows: rows one under the other with fixed gaps, boxes packed from the left
// and then pulled sideways towards their neighbours, in blocks that move as one, while the
// summed pull shrinks. Each part of the diagram is placed from 0, 0 on its own; lines passing a
// row keep a narrower gap to their neighbours than boxes keep to each other.
class TRowPlacement
{
  public:
    // partStart: the first row of each part, then the row count.
    TRowPlacement(TLayerList& layers, const std::vector<std::size_t>& partStart,
                  const TLayoutOptions& options);
    void SetYPositions();
    void SetXPositions();

  private:
    void Flatten();
    long long BalanceRound();
    long long BalanceLayer(std::size_t begin, std::size_t end);
    float Force(std::size_t node, long long& pull) const;
    int Shift(std::size_t begin, std::size_t end, std::size_t first, std::size_t count,
              float move) const;
    int Centre(std::size_t node) const { return x_[node] + width_[node] / 2; }
    // The least gap between a node and its right neighbour.
    int Gap(std::size_t left) const
    {
        return line_[left] || line_[left + 1] ? options_.LineGap : options_.ColumnGap;
    }

    TLayerList& layers_;
    const std::vector<std::size_t>& partStart_;
    const TLayoutOptions& options_;
    // The rows' nodes one after the other, as plain arrays: the balancing rounds walk every
    // node and its neighbours many times, and compact arrays keep that walk in the cache.
    std::vector<std::size_t> layerStart_; // first node of each row, then the node count
    std::vector<int> x_;
    std::vector<int> width_;
    std::vector<char> line_;          // a placeholder of a line passing the row
    std::vector<int> firstNeighbour_; // neighbours of node i: from [i] to [i + 1]
    std::vector<int> neighbours_;
    std::vector<float> force_;
};
