/*
 * Computes the rectangles for the tile commands and for keeping a window inside the area, with no
 * windows involved. Split cuts a length into equal integer parts and gives the remainder to the
 * last one. The two tilers turn those parts into full-width bands or full-height columns. Inside
 * shrinks a rectangle to the area and then clamps its position.
 */
#include "shell/TWindowArrangement.h"

#include <algorithm>

namespace
{
// Splits a length into count parts, the last one taking the remainder: (offset, size) pairs.
std::vector<std::pair<int, int>> Split(int length, int count)
{
    std::vector<std::pair<int, int>> parts;
    // A count of 0 or less gives no parts. With length 100 and count 3: size 33, parts (0,33),
    // (33,33), (66,34).
    const int size = count > 0 ? length / count : 0;
    for (int i = 0; i < count; ++i)
        parts.emplace_back(i * size, i == count - 1 ? length - i * size : size);
    return parts;
}
} // namespace

std::vector<QRect> TWindowArrangement::TileHorizontally(const QRect& area, int count)
{
    std::vector<QRect> bands;
    for (const auto& [offset, height] : Split(area.height(), count))
        bands.emplace_back(area.left(), area.top() + offset, area.width(), height);
    return bands;
}

std::vector<QRect> TWindowArrangement::TileVertically(const QRect& area, int count)
{
    std::vector<QRect> columns;
    for (const auto& [offset, width] : Split(area.width(), count))
        columns.emplace_back(area.left() + offset, area.top(), width, area.height());
    return columns;
}

QRect TWindowArrangement::Inside(const QRect& window, const QRect& area)
{
    // Shrinking first keeps std::clamp's upper bound from falling below its lower bound: with
    // width ≤ area width, area.left + area.width − width ≥ area.left.
    QRect inside(window.topLeft(), window.size().boundedTo(area.size()));
    inside.moveLeft(
        std::clamp(inside.left(), area.left(), area.left() + area.width() - inside.width()));
    inside.moveTop(
        std::clamp(inside.top(), area.top(), area.top() + area.height() - inside.height()));
    return inside;
}
