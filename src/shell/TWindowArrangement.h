#pragma once

#include <vector>

#include <QRect>

// Where the tile commands put the child windows that are not minimised.
class TWindowArrangement
{
  public:
    // Tile Horizontally: full-width bands one below the other; Tile Vertically: full-height
    // columns side by side. The last band or column takes the pixels left by the division.
    static std::vector<QRect> TileHorizontally(const QRect& area, int count);
    static std::vector<QRect> TileVertically(const QRect& area, int count);
};
