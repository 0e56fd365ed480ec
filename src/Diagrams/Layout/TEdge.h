#pragma once

#include <vector>

struct TNode;

// One end of a directed edge as a node keeps it: an edge u to v is a record in u's OutEdges
// and one in v's InEdges, both with the same source and target.
struct TEdge {
    TNode* Source = nullptr;
    TNode* Target = nullptr;
};

using TEdgeList = std::vector<TEdge>;
