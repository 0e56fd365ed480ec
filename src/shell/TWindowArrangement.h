#pragma once

#include <vector>

#include <QRect>

// Where the tile commands put the child windows that are not minimised, and where a child
// window goes to be seen whole.
class TWindowArrangement
{
  public:
    // Tile Horizontally: full-width bands one below the other; Tile Vertically: full-height
    // columns side by side. The last band or column takes the pixels left by the division.
    static std::vector<QRect> TileHorizontally(const QRect& area, int count);
    static std::vector<QRect> TileVertically(const QRect& area, int count);
    // The window moved the least to lie wholly inside the area, made smaller only where it is
    // larger than the area: its title bar and Close button are never out of reach.
    static QRect Inside(const QRect& window, const QRect& area);
};
