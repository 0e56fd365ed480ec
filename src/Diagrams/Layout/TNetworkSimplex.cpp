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
        Exchange(node, EnteringArc(node));
    }
    Normalize();
    return rank_;
}

int TNetworkSimplex::Slack(int arc) const
{
    return rank_[arcs_[arc].second] - rank_[arcs_[arc].first] - 1;
}

int TNetworkSimplex::Other(int arc, int node) const
{
    return arcs_[arc].first == node ? arcs_[arc].second : arcs_[arc].first;
}

void TNetworkSimplex::FeasibleTree()
{
    const std::size_t count = rank_.size();
    root_.assign(count, -1);
    treeArcs_.assign(count, {});
    parentArc_.assign(count, -1);
    low_.assign(count, 0);
    lim_.assign(count, 0);
    postorder_.assign(count, 0);
    flow_.assign(count, 0);
    int first = 0;
    for (std::size_t node = 0; node < count; ++node)
        if (root_[node] < 0) {
            GrowTree(static_cast<int>(node));
            Label(static_cast<int>(node), first);
            first = lim_[node] + 1;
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

// Postorder numbers from `first` in the subtree of `top`, and the flow out of every subtree
// there, which gives the cut values of the tree arcs.
void TNetworkSimplex::Label(int top, int first)
{
    int next = first;
    low_[top] = next;
    flow_[top] = netOut_[top];
    std::vector<std::pair<int, std::size_t>> stack{{top, 0}};
    while (!stack.empty()) {
        const int node = stack.back().first;
        std::size_t& index = stack.back().second;
        if (index < treeArcs_[node].size()) {
            const int arc = treeArcs_[node][index++];
            if (arc == parentArc_[node])
                continue;
            const int child = Other(arc, node);
            parentArc_[child] = arc;
            low_[child] = next;
            flow_[child] = netOut_[child];
            stack.emplace_back(child, 0);
            continue;
        }
        lim_[node] = next;
        postorder_[next] = node;
        ++next;
        stack.pop_back();
        if (!stack.empty())
            flow_[stack.back().first] += flow_[node];
    }
}

// The cut value of the tree arc above the node: arcs from the part holding that arc's source
// to the part holding its target, minus the arcs the other way.
int TNetworkSimplex::CutValue(int node) const
{
    return arcs_[parentArc_[node]].first == node ? flow_[node] : -flow_[node];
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

// The arc of least slack from the part holding the leaving arc's target to the part holding
// its source, found from whichever part is smaller.
int TNetworkSimplex::EnteringArc(int node) const
{
    const bool subtreeIsTail = arcs_[parentArc_[node]].first == node;
    const auto inTail = [&](int v) {
        return (low_[node] <= lim_[v] && lim_[v] <= lim_[node]) == subtreeIsTail;
    };
    const int root = root_[node];
    int best = -1;
    const auto scan = [&](int from, int to) {
        for (int number = from; number <= to; ++number)
            for (int arc : incident_[postorder_[number]]) {
                const auto [source, target] = arcs_[arc];
                if (inTail(target) && !inTail(source) && (best < 0 || Slack(arc) < Slack(best)))
                    best = arc;
            }
    };
    const int subtree = lim_[node] - low_[node] + 1;
    const int tree = lim_[root] - low_[root] + 1;
    if (2 * subtree <= tree) {
        scan(low_[node], lim_[node]);
    } else {
        scan(low_[root], low_[node] - 1);
        scan(lim_[node] + 1, lim_[root]);
    }
    return best;
}

// The entering arc becomes tight by moving one side (the smaller) against the other, then
// replaces the leaving arc. Only the subtree of the lowest common ancestor of the entering
// arc's ends changes shape, so only it is numbered again.
void TNetworkSimplex::Exchange(int node, int arc)
{
    const bool subtreeIsTail = arcs_[parentArc_[node]].first == node;
    const int delta = subtreeIsTail ? -Slack(arc) : Slack(arc);
    const int root = root_[node];
    const auto shift = [this](int from, int to, int by) {
        for (int number = from; number <= to; ++number)
            rank_[postorder_[number]] += by;
    };
    if (2 * (lim_[node] - low_[node] + 1) <= lim_[root] - low_[root] + 1) {
        shift(low_[node], lim_[node], delta);
    } else {
        shift(low_[root], low_[node] - 1, -delta);
        shift(lim_[node] + 1, lim_[root], -delta);
    }
    int top = arcs_[arc].first;
    const int other = arcs_[arc].second;
    while (lim_[other] < low_[top] || lim_[top] < lim_[other])
        top = Other(parentArc_[top], top);
    const int leaving = parentArc_[node];
    for (int end : {arcs_[leaving].first, arcs_[leaving].second}) {
        auto& arcs = treeArcs_[end];
        arcs.erase(std::find(arcs.begin(), arcs.end(), leaving));
    }
    treeArcs_[arcs_[arc].first].push_back(arc);
    treeArcs_[arcs_[arc].second].push_back(arc);
    Label(top, low_[top]);
}

void TNetworkSimplex::Normalize()
{
    std::vector<int> top(rank_.size(), INT_MAX);
    for (std::size_t node = 0; node < rank_.size(); ++node)
        top[root_[node]] = std::min(top[root_[node]], rank_[node]);
    for (std::size_t node = 0; node < rank_.size(); ++node)
        rank_[node] -= top[root_[node]];
}
