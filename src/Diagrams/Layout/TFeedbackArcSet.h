#pragma once

#include <utility>
#include <vector>

// Orders the nodes of a directed graph so that few arcs point backwards (the greedy
// sink-and-source ordering): arcs that point backwards in the order form a feedback arc set,
// and turning them round leaves the graph without cycles. Linear in nodes and arcs, up to
// the logarithm of the priority queue.
class TFeedbackArcSet
{
  public:
    // Position of each node 0..count-1 in the order; arcs are (source, target) pairs.
    static std::vector<int> Order(int count, const std::vector<std::pair<int, int>>& arcs);
};
