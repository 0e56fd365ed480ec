#pragma once

#include <vector>

#include "Diagrams/Layout/ILayoutPanel.h"

// Places the drawings of a diagram's separate parts (groups of connected tables, single tables)
// beside and below each other on shelves, the shelves as wide as makes the whole about a given
// number of times as wide as high: the parts keep their order, each shelf as high as its
// highest part.
class TPartPacking
{
  public:
    struct TSize {
        int Width = 0;
        int Height = 0;
    };
    // The top left corner of each part, the first at 0, 0.
    static std::vector<TLayoutPoint> Pack(const std::vector<TSize>& parts, int gap, double aspect);

  private:
    // The parts on shelves at most `width` wide (a part wider than that alone on its shelf);
    // the extent of the whole in `extent`.
    static std::vector<TLayoutPoint> Shelves(const std::vector<TSize>& parts, int gap,
                                             long long width, TSize& extent);
};
