#pragma once

// The measures and bounds of the layered layout; the defaults are those of the diagram.
struct TLayoutOptions {
    int TopMargin = 40;  // top of the first row
    int RowGap = 40;     // between a row's tallest box and the next row
    int LeftMargin = 20; // no box left of it
    int ColumnGap = 20;  // least gap between neighbours in a row
    int DummyWidth = 0;  // width a long line reserves in a row it passes
    int LineGap = 10;    // least gap beside a line passing a row
    int PartGap = 40;    // between the drawings of separate parts of the diagram
    // The shape the drawing aims at: its width over its height, as a screen's.
    double Aspect = 1.6;
    int OrderingSteps = 20;   // down-and-up sweeps after the first (so at most one more)
    int OrderingPatience = 4; // sweeps in a row that win under 1% of the crossings end it
    int OneSidedSweeps = 5;   // sweeps towards one row before sweeps towards both
    // Nodes and lines the ordering sweeps may visit per box and connection of the diagram:
    // placeholders grow faster than the diagram, and this keeps the ordering's time in step
    // with the diagram's size rather than with theirs.
    int OrderingWork = 100;
    int BalancingRounds = 20;
    int TransposeRounds = 4;     // neighbour exchanges per row after each sweep, 0 for none
    int RankingPivots = 1000000; // tree exchanges that shorten lines by moving boxes between rows
};
