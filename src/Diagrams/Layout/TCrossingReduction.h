#pragma once

#include <span>
#include <vector>

#include "Diagrams/Layout/TLayerGraph.h"
#include "Diagrams/Layout/TLayoutOptions.h"
#include "Diagrams/Layout/TNode.h"

// Orders the rows of a proper layered graph (every edge joins two neighbouring rows) to
// reduce line crossings: barycentre sweeps down and up, first towards the row just placed and
// then towards both neighbouring rows, each row followed by neighbour exchanges, keeping the
// best order met.
class TCrossingReduction
{
  public:
    // budget: the nodes and lines the sweeps may visit in all; a step starts only within it.
    TCrossingReduction(TLayerList& layers, const TLayoutOptions& options, long long budget);
    void Run();

    // Exact crossings between neighbouring rows, by the rows' list positions.
    static long long CalcCrossings(const TLayerList& layers);

  private:
    enum class TDirection { Down, Up };

    // Sorted neighbour positions on one side of every node of a row, by the node's starting
    // position, in one buffer that serves row after row.
    class TNeighbourOrders
    {
      public:
        void Fill(const TLayerGraph& graph, std::span<const int> layer, bool above);
        std::span<const int> Of(int slot) const;

      private:
        std::vector<std::size_t> first_;
        std::vector<int> orders_;
    };

    void Sweep(TDirection direction);
    void SortByBarycentre(std::size_t layer, TDirection direction);
    float Barycentre(int slot, bool above, bool below) const;
    void Transpose(std::size_t layer);
    long long Evaluate();
    bool Settled() const;

    TLayerList& layers_;
    TLayerGraph graph_;
    const TLayoutOptions& options_;
    long long best_;
    long long progress_;
    int sinceProgress_ = 0;
    int sweeps_ = 0;
    long long budget_;
    long long sweepWork_ = 0; // nodes and lines of one sweep
    long long spent_ = 0;
    std::vector<int> saved_;
    std::vector<float> weight_;
    TNeighbourOrders above_;
    TNeighbourOrders below_;
    std::vector<int> slot_;
};
