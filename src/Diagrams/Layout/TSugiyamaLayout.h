#pragma once

#include <memory>
#include <vector>

#include "Diagrams/Layout/TKelLayout.h"
#include "Diagrams/Layout/TLayoutOptions.h"
#include "Diagrams/Layout/TNode.h"
#include "core/AnsiString.h"

// How the layout took one connection of the panel.
enum class TConnectionState {
    Hidden,        // one of its boxes is hidden: it does not count
    Layered,       // the referred box stands in a row above the referring one
    Reversed,      // turned round to break a cycle: the referred box stands below
    SelfReference, // a box referring to itself: kept, but it joins no two rows
};

// The layered layout: every visible box a node, every connection between two visible boxes
// an edge from the referred box to the referring one, so referred tables stand above the
// tables that refer to them. It breaks cycles, assigns rows, moves boxes down where a row
// would make its part of the diagram far wider than high, puts placeholders on lines that
// pass rows, orders the rows to reduce crossings and places the boxes on the rows, balanced
// towards their neighbours; the separate parts of the diagram (groups of connected tables,
// single tables) are then placed beside and below each other in a screen-shaped area.
// Layers() holds the rows of every part, part after part. Whatever goes wrong inside, every
// visible box ends up placed: an internal failure falls back to a plain grid and is kept as
// FallbackMessage.
class TSugiyamaLayout : public TKelLayout
{
  public:
    explicit TSugiyamaLayout(ILayoutPanel* panel, TLayoutOptions options = {});
    ~TSugiyamaLayout() override;

    void Execute() override;

    const std::vector<std::unique_ptr<TNode>>& Nodes() const { return nodes_; }
    const TLayerList& Layers() const { return layers_; }
    const std::vector<TConnectionState>& ConnectionStates() const { return states_; }
    const AnsiString& FallbackMessage() const { return fallback_; }
    int CalcCrossings() const;
    // Crossings between two neighbouring rows (lower = upper + 1) of the laid-out rows.
    int CalcCrossingsTwoLayers(std::size_t upper, std::size_t lower) const;

  protected:
    // The phases between extracting the nodes and applying them; anything they throw sends
    // the boxes to the grid.
    virtual void DoPhases();
    void LayeringPhase();

  private:
    struct TLine {
        TNode* Source;
        TNode* Target;
        int Connection;
        // The layout's edge of the line: the node it leaves and its place in OutEdges.
        TNode* From = nullptr;
        std::size_t Edge = 0;
    };

    void ExtractNodes();
    void MakeAcyclic();
    void InitialRanking();
    void TopoSort();
    void ShortenEdges();
    void FindParts();
    void LimitRowWidths();
    void MakeProper();
    void BuildLayers();
    void OrderingPhase();
    void PositioningPhase();
    void PackParts();
    void GridPlacement();
    void ApplyNodes();
    void ApplyRoutes();
    void AddEdge(TNode* source, TNode* target);
    TNode* AddDummy(int rank, int part);
    void RouteThroughDummies(TNode* source, std::size_t edge);

    TLayoutOptions options_;
    std::vector<std::unique_ptr<TNode>> nodes_;
    TLayerList layers_;
    int parts_ = 0;
    std::vector<std::size_t> partStart_; // first row of each part in layers_, then the row count
    std::vector<TLine> lines_;
    std::vector<TConnectionState> states_;
    AnsiString fallback_;
};
