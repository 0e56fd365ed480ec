/*
 * Computes where a connection line meets its boxes, where its arrowhead wings stand and the path
 * of a table's loop to itself, all in integer pixels. BorderPoint and OnBorder share one idea of a
 * box's outline, with right and bottom counted one past the last pixel. So a point that
 * BorderPoint returns always passes OnBorder for the same bounds. The rounding helper keeps every
 * result on whole pixels.
 */
#include "Diagrams/Components/TConnectionGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
// Halves go to the even neighbour.
int Round(double value)
{
    return static_cast<int>(std::nearbyint(value));
}
} // namespace

QPoint TConnectionGeometry::Centre(const QRect& bounds)
{
    return {bounds.left() + bounds.width() / 2, bounds.top() + bounds.height() / 2};
}

QPoint TConnectionGeometry::BorderPoint(const QRect& bounds, const QPoint& target)
{
    const int w = bounds.width();
    const int h = bounds.height();
    // The centre is found with integer halves, so for an odd width the border is reached from a
    // point left of true centre.
    const QPoint c = Centre(bounds);
    // Multiplying dy by w and dx by h measures the angle as if the box were square. For a 100 x 50
    // box at the origin and a target at (200, 25), the angle is 0.
    const double a = std::atan2(double(w) * (target.y() - c.y()), double(h) * (target.x() - c.x()));
    const double s = std::sin(a);
    const double co = std::cos(a);
    int dx = co >= 0 ? w : 0;
    // The 0.001 guards skip the division when sin or cos is near zero, keeping the full-edge
    // default. Tracing the 100 x 50 box toward (200, 25): cos is 1, so dx is 100 and dy is (0 + 1)
    // / 2 * 50 = 25, giving (100, 25).
    if (std::fabs(s) > 0.001)
        dx = std::clamp(Round((co / std::fabs(s) + 1) / 2 * w), 0, w);
    int dy = s >= 0 ? h : 0;
    if (std::fabs(co) > 0.001)
        dy = std::clamp(Round((s / std::fabs(co) + 1) / 2 * h), 0, h);
    return {bounds.left() + dx, bounds.top() + dy};
}

bool TConnectionGeometry::OnBorder(const QRect& bounds, const QPoint& point)
{
    const int right = bounds.left() + bounds.width();
    const int bottom = bounds.top() + bounds.height();
    const bool acrossX = point.x() >= bounds.left() && point.x() <= right;
    const bool acrossY = point.y() >= bounds.top() && point.y() <= bottom;
    return (acrossX && (point.y() == bounds.top() || point.y() == bottom)) ||
           (acrossY && (point.x() == bounds.left() || point.x() == right));
}

std::optional<TConnectionGeometry::Arrowhead> TConnectionGeometry::ArrowheadAt(const QPoint& p1,
                                                                               const QPoint& p2)
{
    const int dx = p2.x() - p1.x();
    const int dy = p2.y() - p1.y();
    // The 20000 bound stops the hypot and rounding from working on distances no diagram reaches.
    if ((dx == 0 && dy == 0) || std::abs(dx) > 20000 || std::abs(dy) > 20000)
        return std::nullopt;
    const double length = std::hypot(double(dx), double(dy));
    const double ux = dx / length;
    const double uy = dy / length;
    // The base lies 7 pixels back from p2 along the line, and offset is 7 pixels across it. For p1
    // (0,0) and p2 (100,0), base is (93,0) and the wings are (93,-7) and (93,7).
    const QPoint base(Round(p2.x() - 7 * ux), Round(p2.y() - 7 * uy));
    const QPoint offset(Round(7 * uy), Round(-7 * ux));
    return Arrowhead{base + offset, base - offset};
}

QPolygon TConnectionGeometry::SelfLoop(const QRect& bounds)
{
    const int right = bounds.left() + bounds.width();
    const int reach = 20;
    // Over the top right corner, or under the bottom one where the top lies too near the
    // diagram's top edge for the loop to stay inside it.
    if (bounds.top() >= reach) {
        const int top = bounds.top();
        return QPolygon({QPoint(right, top + 10), QPoint(right + reach, top + 10),
                         QPoint(right + reach, top - reach), QPoint(right - 30, top - reach),
                         QPoint(right - 30, top)});
    }
    const int bottom = bounds.top() + bounds.height();
    return QPolygon({QPoint(right, bottom - 10), QPoint(right + reach, bottom - 10),
                     QPoint(right + reach, bottom + reach), QPoint(right - 30, bottom + reach),
                     QPoint(right - 30, bottom)});
}
