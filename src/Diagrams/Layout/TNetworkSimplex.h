#pragma once

#include <utility>
#include <vector>

// Rows for the nodes of an acyclic graph that keep every arc pointing at least one row down
// and make the arcs as short as they can be in total: the network simplex over a spanning
// tree of tight arcs (arcs exactly one row long), one tree per connected part. Shorter arcs
// mean fewer placeholders in the rows they pass, and so less work and fewer crossings later.
class TNetworkSimplex
{
  public:
    // ranks: a start where every arc (source, target) already points at least one row down.
    TNetworkSimplex(std::vector<int> ranks, std::vector<std::pair<int, int>> arcs);

    // The ranks after at most `pivots` tree exchanges, each connected part's top row 0.
    std::vector<int> Run(int pivots);

  private:
    // Tree arcs of negative cut value looked at before the most negative leaves: fewer
    // exchanges than taking the first.
    static constexpr int LeavingSearch = 30;

    int Slack(int arc) const { return rank_[arcs_[arc].second] - rank_[arcs_[arc].first] - 1; }
    int Other(int arc, int node) const { return arcs_[arc].first ^ arcs_[arc].second ^ node; }
    int Parent(int node) const { return Other(parentArc_[node], node); }
    void FeasibleTree();
    void GrowTree(int root);
    void SumSubtrees(int root);
    // The cut value of the tree arc above the node: arcs from the part holding that arc's
    // source to the part holding its target, minus the arcs the other way.
    int CutValue(int node) const
    {
        return arcs_[parentArc_[node]].first == node ? flow_[node] : -flow_[node];
    }
    int LeavingNode();
    void CollectSmallerSide(int node);
    // Whether the node lies in the subtree below the leaving arc, or in the part holding the
    // leaving arc's source.
    bool InSubtree(int node) const { return (mark_[node] == exchange_) == sideIsSubtree_; }
    bool InTail(int node) const { return InSubtree(node) == subtreeIsTail_; }
    int EnteringArc() const;
    void Exchange(int node, int arc);
    void AddToPath(int from, int flow, int size);
    void Rehang(int top, int inside, int arc);
    void Normalize();

    std::vector<int> rank_;
    std::vector<std::pair<int, int>> arcs_;
    std::vector<std::vector<int>> incident_; // arcs at each node
    std::vector<int> netOut_;                // out-arcs minus in-arcs of each node
    std::vector<std::vector<int>> treeArcs_; // tree arcs at each node
    std::vector<int> root_;                  // root of each node's tree
    std::vector<int> parentArc_;             // -1 at a root
    // Sums over each node's subtree, kept up to date along the two paths an exchange changes
    // instead of over the whole tree: the flow (arcs leaving the subtree minus entering), which
    // gives the cut values, and the node count, which tells the smaller side of an exchange.
    std::vector<int> flow_;
    std::vector<int> size_;
    // The smaller of the two parts an exchange separates and which nodes it holds (marked with
    // the exchange's number); whether it is the subtree below the leaving arc, and whether that
    // subtree holds the leaving arc's source.
    std::vector<int> side_;
    bool sideIsSubtree_ = true;
    bool subtreeIsTail_ = true;
    std::vector<int> mark_;
    int exchange_ = 0;
    std::vector<int> stack_;
    int search_ = 0;
};
