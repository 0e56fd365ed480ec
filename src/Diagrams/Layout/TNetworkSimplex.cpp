#include "Diagrams/Layout/TNetworkSimplex.h"

#include <algorithm>
#include <climits>
#include <functional>

#include <queue>

TNetworkSimplex::TNetworkSimplex(std::vector<int> ranks, std::vector<std::pair<int, int>> arcs)
    : rank_(std::move(ranks)), arcs_(std::move(arcs)), incident_(rank_.size()),
      netOut_(rank_.size(), 0)
{
    for (std::size_t a = 0; a < arcs_.size(); ++a) {
        const auto [source, target] = arcs_[a];
        incident_[source].push_back(static_cast<int>(a));
        incident_[target].push_back(static_cast<int>(a));
        ++netOut_[source];
        --netOut_[target];
    }
}

std::vector<int> TNetworkSimplex::Run(int pivots)
{
    FeasibleTree();
    for (int pivot = 0; pivot < pivots; ++pivot) {
        const int node = LeavingNode();
        if (node < 0)
            break;
        CollectSmallerSide(node);
        Exchange(node, EnteringArc());
    }
    Normalize();
    return rank_;
}

void TNetworkSimplex::FeasibleTree()
{
    const std::size_t count = rank_.size();
    root_.assign(count, -1);
    treeArcs_.assign(count, {});
    parentArc_.assign(count, -1);
    flow_.assign(count, 0);
    size_.assign(count, 0);
    mark_.assign(count, 0);
    for (std::size_t node = 0; node < count; ++node)
        if (root_[node] < 0) {
            GrowTree(static_cast<int>(node));
            SumSubtrees(static_cast<int>(node));
        }
}

// Grows a tree from the root by always taking the boundary arc of least slack and moving the
// whole tree along it until it is tight, which keeps every arc at least one row long. The
// tree's members keep their ranks relative to its total move, so a move costs nothing; the
// heap keys are the parts of the slack that do not change as the tree moves.
void TNetworkSimplex::GrowTree(int root)
{
    using TEntry = std::pair<int, int>; // key, arc
    using THeap = std::priority_queue<TEntry, std::vector<TEntry>, std::greater<>>;
    THeap outward; // arcs from the tree: slack = key - shift
    THeap inward;  // arcs into the tree: slack = key + shift
    int shift = 0;
    std::vector<int> members;
    const auto join = [&](int node, int arc) {
        root_[node] = root;
        rank_[node] -= shift;
        members.push_back(node);
        if (arc >= 0) {
            treeArcs_[node].push_back(arc);
            treeArcs_[Other(arc, node)].push_back(arc);
        }
        for (int a : incident_[node]) {
            const auto [source, target] = arcs_[a];
            if (source == node && root_[target] < 0)
                outward.push({rank_[target] - rank_[node] - 1, a});
            else if (target == node && root_[source] < 0)
                inward.push({rank_[node] - rank_[source] - 1, a});
        }
    };
    join(root, -1);
    for (;;) {
        while (!outward.empty() && root_[arcs_[outward.top().second].second] >= 0)
            outward.pop();
        while (!inward.empty() && root_[arcs_[inward.top().second].first] >= 0)
            inward.pop();
        if (outward.empty() && inward.empty())
            break;
        if (inward.empty() ||
            (!outward.empty() && outward.top().first - shift <= inward.top().first + shift)) {
            const auto [key, arc] = outward.top();
            shift = key;
            join(arcs_[arc].second, arc);
        } else {
            const auto [key, arc] = inward.top();
            shift = -key;
            join(arcs_[arc].first, arc);
        }
    }
    for (int node : members)
        rank_[node] += shift;
}

// Parent arcs below the root, and the flow and node count of every subtree.
void TNetworkSimplex::SumSubtrees(int root)
{
    std::vector<std::pair<int, std::size_t>> stack{{root, 0}};
    flow_[root] = netOut_[root];
    size_[root] = 1;
    while (!stack.empty()) {
        const int node = stack.back().first;
        std::size_t& index = stack.back().second;
        if (index < treeArcs_[node].size()) {
            const int arc = treeArcs_[node][index++];
            if (arc == parentArc_[node])
                continue;
            const int child = Other(arc, node);
            parentArc_[child] = arc;
            flow_[child] = netOut_[child];
            size_[child] = 1;
            stack.emplace_back(child, 0);
            continue;
        }
        stack.pop_back();
        if (!stack.empty()) {
            flow_[stack.back().first] += flow_[node];
            size_[stack.back().first] += size_[node];
        }
    }
}

int TNetworkSimplex::LeavingNode()
{
    const int count = static_cast<int>(rank_.size());
    int best = -1;
    int found = 0;
    for (int k = 0; k < count && found < LeavingSearch; ++k) {
        const int node = (search_ + k) % count;
        if (parentArc_[node] >= 0 && CutValue(node) < 0) {
            ++found;
            if (best < 0 || CutValue(node) < CutValue(best))
                best = node;
        }
    }
    if (best >= 0)
        search_ = (best + 1) % count;
    return best;
}

// Gathers the smaller of the two parts the tree falls into without the node's parent arc,
// walking the tree from the node or from its root without crossing that arc.
void TNetworkSimplex::CollectSmallerSide(int node)
{
    const int root = root_[node];
    const int leaving = parentArc_[node];
    sideIsSubtree_ = 2 * size_[node] <= size_[root];
    subtreeIsTail_ = arcs_[leaving].first == node;
    ++exchange_;
    side_.clear();
    stack_.assign(1, sideIsSubtree_ ? node : root);
    mark_[stack_.back()] = exchange_;
    while (!stack_.empty()) {
        const int at = stack_.back();
        stack_.pop_back();
        side_.push_back(at);
        for (int arc : treeArcs_[at]) {
            const int next = Other(arc, at);
            if (arc != leaving && mark_[next] != exchange_) {
                mark_[next] = exchange_;
                stack_.push_back(next);
            }
        }
    }
}

// The arc of least slack from the part holding the leaving arc's target to the part holding
// its source, found from the smaller part; the first tight one will do, none has less.
int TNetworkSimplex::EnteringArc() const
{
    int best = -1;
    for (int node : side_)
        for (int arc : incident_[node]) {
            const auto [source, target] = arcs_[arc];
            if (InTail(target) && !InTail(source) && (best < 0 || Slack(arc) < Slack(best))) {
                best = arc;
                if (Slack(best) == 0)
                    return best;
            }
        }
    return best;
}

// The entering arc becomes tight by moving the smaller part against the other, then replaces
// the leaving arc: the subtree below the leaving arc hangs from the entering arc's end in it.
// Only the sums on the paths from the old and the new parent up to the root and on the path
// turned round inside the subtree change, so nothing else of the tree is visited.
void TNetworkSimplex::Exchange(int node, int arc)
{
    const int delta = subtreeIsTail_ ? -Slack(arc) : Slack(arc);
    for (int member : side_)
        rank_[member] += sideIsSubtree_ ? delta : -delta;
    const int leaving = parentArc_[node];
    for (int end : {arcs_[leaving].first, arcs_[leaving].second}) {
        auto& arcs = treeArcs_[end];
        arcs.erase(std::find(arcs.begin(), arcs.end(), leaving));
    }
    treeArcs_[arcs_[arc].first].push_back(arc);
    treeArcs_[arcs_[arc].second].push_back(arc);
    const int flow = flow_[node];
    const int size = size_[node];
    AddToPath(Parent(node), -flow, -size);
    const int inside = InSubtree(arcs_[arc].first) ? arcs_[arc].first : arcs_[arc].second;
    Rehang(node, inside, arc);
    AddToPath(Other(arc, inside), flow, size);
}

void TNetworkSimplex::AddToPath(int from, int flow, int size)
{
    for (int node = from;; node = Parent(node)) {
        flow_[node] += flow;
        size_[node] += size;
        if (parentArc_[node] < 0)
            return;
    }
}

// Turns the path from `inside` up to `top` round so that the subtree of `top` hangs from
// `inside` by the arc: each node on the path takes its child's old parent arc, and its
// subtree becomes the whole of the old one of `top` but for that child's old subtree.
void TNetworkSimplex::Rehang(int top, int inside, int arc)
{
    const int flow = flow_[top];
    const int size = size_[top];
    int node = inside;
    int newArc = arc;
    int childFlow = 0;
    int childSize = 0;
    for (;;) {
        const int oldArc = parentArc_[node];
        const int oldFlow = flow_[node];
        const int oldSize = size_[node];
        parentArc_[node] = newArc;
        flow_[node] = flow - childFlow;
        size_[node] = size - childSize;
        if (node == top)
            return;
        newArc = oldArc;
        childFlow = oldFlow;
        childSize = oldSize;
        node = Other(oldArc, node);
    }
}

void TNetworkSimplex::Normalize()
{
    std::vector<int> top(rank_.size(), INT_MAX);
    for (std::size_t node = 0; node < rank_.size(); ++node)
        top[root_[node]] = std::min(top[root_[node]], rank_[node]);
    for (std::size_t node = 0; node < rank_.size(); ++node)
        rank_[node] -= top[root_[node]];
}
