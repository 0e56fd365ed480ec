#pragma once

#include <vector>

#include "Diagrams/Layout/ILayoutPanel.h"
#include "Diagrams/Layout/TNode.h"

// Where the lines of a placed layout are drawn. A line leaves a box from its bottom or top
// edge, the lines of one edge spread along it in the order of where they go, so lines of one
// box never cross each other; below a box shorter than its row it runs straight down to the
// row's bottom, and down the middle of the room kept for it in each row it passes. So lines
// cross only between rows, where the ordering counted their crossings, and never run through
// a box.
class TLineRouting
{
  public:
    // A line as the layout keeps it: its upper box, the placeholders down the rows it passes,
    // its lower box.
    using TChain = std::vector<const TNode*>;

    explicit TLineRouting(const TLayerList& layers);

    // The routes of the chains, each from its upper box to its lower one.
    std::vector<TLayoutRoute> Routes(const std::vector<TChain>& chains) const;

  private:
    // The x of each line's end on its upper box's bottom and on its lower box's top.
    void SpreadEnds(const std::vector<TChain>& chains, std::vector<int>& upperX,
                    std::vector<int>& lowerX) const;

    std::vector<int> rowBottom_;
};
