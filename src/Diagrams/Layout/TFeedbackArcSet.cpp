/*
 * Computes the greedy sink-and-source order. Nodes are kept in three queues by their remaining
 * degrees, and each step removes one node and updates its neighbours' queues until every node is
 * placed. Sinks fill the order from the back. Sources, and failing those the node with the most
 * surplus outgoing arcs, fill it from the front.
 */
#include "Diagrams/Layout/TFeedbackArcSet.h"

#include <deque>
#include <set>

namespace
{

class TGreedyOrder
{
  public:
    TGreedyOrder(int count, const std::vector<std::pair<int, int>>& arcs)
        : out_(count), in_(count), outDegree_(count, 0), inDegree_(count, 0), removed_(count)
    {
        for (const auto& [source, target] : arcs) {
            out_[source].push_back(target);
            in_[target].push_back(source);
            ++outDegree_[source];
            ++inDegree_[target];
        }
        for (int v = 0; v < count; ++v)
            Enqueue(v);
    }

    std::vector<int> Positions()
    {
        std::vector<int> head;
        std::deque<int> tail;
        // Example: arcs 0->1, 1->2 and 2->0 all tie at key 0, so 0 heads the order; 2 then becomes
        // a sink, and 1 a sink after it, which gives 0, 1, 2 with only 2->0 pointing backwards.
        while (head.size() + tail.size() < out_.size()) {
            if (!sinks_.empty())
                tail.push_front(Take(sinks_));
            else if (!sources_.empty())
                head.push_back(Take(sources_));
            else
                head.push_back(TakeMostOutgoing());
        }
        head.insert(head.end(), tail.begin(), tail.end());
        std::vector<int> position(head.size());
        for (std::size_t i = 0; i < head.size(); ++i)
            position[head[i]] = static_cast<int>(i);
        return position;
    }

  private:
    using Queue = std::set<int>;
    using Ranked = std::set<std::pair<int, int>>;

    // A node with no outgoing arcs is a sink even when it has no incoming ones. Ranked keys are in
    // minus out, so the set's first entry has the largest surplus of outgoing arcs.
    void Enqueue(int v)
    {
        if (outDegree_[v] == 0)
            sinks_.insert(v);
        else if (inDegree_[v] == 0)
            sources_.insert(v);
        else
            ranked_.insert({inDegree_[v] - outDegree_[v], v});
    }

    void Dequeue(int v)
    {
        sinks_.erase(v);
        sources_.erase(v);
        ranked_.erase({inDegree_[v] - outDegree_[v], v});
    }

    int Take(Queue& queue)
    {
        const int v = *queue.begin();
        Remove(v);
        return v;
    }

    int TakeMostOutgoing()
    {
        const int v = ranked_.begin()->second;
        Remove(v);
        return v;
    }

    void Remove(int v)
    {
        Dequeue(v);
        removed_[v] = true;
        for (int target : out_[v])
            if (!removed_[target])
                Update(target, [this, target] { --inDegree_[target]; });
        for (int source : in_[v])
            if (!removed_[source])
                Update(source, [this, source] { --outDegree_[source]; });
    }

    // The node leaves its queue before its degree changes, because the ranked key is made from the
    // degrees and erasing by the new key would miss it.
    template <class Change> void Update(int v, Change change)
    {
        Dequeue(v);
        change();
        Enqueue(v);
    }

    std::vector<std::vector<int>> out_;
    std::vector<std::vector<int>> in_;
    std::vector<int> outDegree_;
    std::vector<int> inDegree_;
    std::vector<bool> removed_;
    Queue sinks_;
    Queue sources_;
    Ranked ranked_;
};

} // namespace

std::vector<int> TFeedbackArcSet::Order(int count, const std::vector<std::pair<int, int>>& arcs)
{
    return TGreedyOrder(count, arcs).Positions();
}
