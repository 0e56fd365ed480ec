#pragma once

#include <utility>
#include <vector>

#include "Diagrams/Layout/TLayoutOptions.h"

// Rows for one connected part of a layered graph that keep its drawing about as wide as the
// shape the diagram aims at, instead of as wide as its widest row: where a row is too wide,
// boxes move down into the rows below, the cheapest first, and take along the boxes below them
// that their lines would otherwise reach too soon. A row keeps at least one box.
class TRowWidthLimit
{
  public:
    // arcs: (source, target) pairs of node indexes, each to be kept at least one row down.
    TRowWidthLimit(std::vector<int> widths, std::vector<int> heights,
                   const std::vector<std::pair<int, int>>& arcs, const TLayoutOptions& options);

    // Ranks (every arc already at least one row down) with the widest row as narrow as makes the
    // part's width about options.Aspect times its height, or the ranks as given when they are
    // no wider than that.
    std::vector<int> Fit(const std::vector<int>& ranks) const;

    // The rows' extent as the placement will pack them: the widest row (boxes, gaps and the lines
    // passing it) and the rows' heights with the gaps between them.
    struct TExtent {
        long long Width = 0;
        long long Height = 0;
    };
    TExtent Measure(const std::vector<int>& ranks) const;

    // Ranks whose rows are no wider than limit where moving boxes down can make them so.
    std::vector<int> Limit(std::vector<int> ranks, long long limit) const;

  private:
    // Width of each row: its boxes with their gaps, and the lines passing it.
    std::vector<long long> RowWidths(const std::vector<int>& ranks) const;
    std::vector<int> MovingOrder(const std::vector<int>& ranks, int row) const;
    void PushDown(int node, std::vector<int>& ranks) const;
    long long LineSpace() const { return options_.DummyWidth + options_.LineGap; }

    std::vector<int> widths_;
    std::vector<int> heights_;
    std::vector<std::pair<int, int>> arcs_;
    std::vector<std::vector<int>> targets_;
    std::vector<std::vector<int>> sources_;
    const TLayoutOptions& options_;
};
