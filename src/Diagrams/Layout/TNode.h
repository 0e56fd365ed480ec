#pragma once

#include <vector>

#include "Diagrams/Layout/TEdge.h"

// A box of the layout, or a placeholder on a line that passes a row.
struct TNode {
    int Id = 0;
    TEdgeList InEdges;
    TEdgeList OutEdges;
    int Rank = 0;
    int Order = 0;
    float Weight = 0;
    bool IsDummy = false;
    int X = 0;
    int Y = 0;
    int Height = 0;
    int Width = 0;
    int Box = -1; // index of the panel's box; -1 for a placeholder
    int Part = 0; // the connected part of the diagram it belongs to

    int Centre() const { return X + Width / 2; }
};

using TNodeList = std::vector<TNode*>;
using TLayerList = std::vector<TNodeList>;
