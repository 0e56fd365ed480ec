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

    int Slack(int arc) const;
    int Other(int arc, int node) const;
    void FeasibleTree();
    void GrowTree(int root);
    void Label(int root, int first);
    int CutValue(int node) const;
    int LeavingNode();
    int EnteringArc(int node) const;
    void Exchange(int node, int arc);
    void Normalize();

    std::vector<int> rank_;
    std::vector<std::pair<int, int>> arcs_;
    std::vector<std::vector<int>> incident_; // arcs at each node
    std::vector<int> netOut_;                // out-arcs minus in-arcs of each node
    std::vector<std::vector<int>> treeArcs_; // tree arcs at each node
    std::vector<int> root_;                  // root of each node's tree
    std::vector<int> parentArc_;             // -1 at a root
    std::vector<int> low_;                   // least postorder number in the node's subtree
    std::vector<int> lim_;                   // the node's postorder number
    std::vector<int> postorder_;             // node of each postorder number
    std::vector<int> flow_;                  // arcs leaving the node's subtree minus entering
    int search_ = 0;
};
