#pragma once

#include <vector>

// What the layout needs of the diagram panel: its boxes in the panel's order, the
// connections between them, and a way to move a box. The panel of the diagram window
// answers it; tests and benchmarks answer it with plain lists.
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

class ILayoutPanel
{
  public:
    virtual ~ILayoutPanel() = default;
    virtual std::vector<TLayoutBox> GetManagedObjects() const = 0;
    virtual std::vector<TLayoutConnection> GetConnections() const = 0;
    virtual void MoveBox(int index, int left, int top) = 0;
};
