#pragma once

#include <vector>

#include "Diagrams/Layout/TLayoutOptions.h"
#include "Diagrams/Layout/TNode.h"

// Places ordered rows: rows one under the other with fixed gaps, boxes packed from the left
// and then pulled sideways towards their neighbours, in blocks that move as one, while the
// summed pull shrinks.
class TRowPlacement
{
  public:
    TRowPlacement(TLayerList& layers, const TLayoutOptions& options);
    void SetYPositions();
    void SetXPositions();

  private:
    long long BalanceRound();
    long long BalanceLayer(TNodeList& layer);
    float Force(const TNode* node, long long& pull) const;
    int Shift(const TNodeList& layer, std::size_t first, std::size_t count, float move) const;

    TLayerList& layers_;
    const TLayoutOptions& options_;
};
