#pragma once

#include <vector>

// What the layout needs of the diagram panel: its boxes in the panel's order, the
// connections between them, and ways to move a box and to bend the lines. The panel of the diagram
// window answers it; tests and benchmarks answer it with plain lists.
struct TLayoutBox {
    bool Visible = true;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// A line from the referring (or derived) box to the referred (or ancestor) box, by index.
struct TLayoutConnection {
    int From = 0;
    int To = 0;
};

// A point a laid-out line passes, in panel coordinates.
struct TLayoutPoint {
    int X = 0;
    int Y = 0;
};

// Where a laid-out line runs from the referring box to the referred one: from a point on the
// one's border, through its bends, to a point on the other's. Empty for a line drawn straight.
using TLayoutRoute = std::vector<TLayoutPoint>;

class ILayoutPanel
{
  public:
    virtual ~ILayoutPanel() = default;
    virtual std::vector<TLayoutBox> GetManagedObjects() const = 0;
    virtual std::vector<TLayoutConnection> GetConnections() const = 0;
    virtual void MoveBox(int index, int left, int top) = 0;
    // The routes of the connections, in the order GetConnections gave them, after the boxes
    // have moved.
    virtual void RouteConnections(const std::vector<TLayoutRoute>& routes) = 0;
};
