#pragma once

#include <optional>

#include <QPoint>
#include <QPolygon>
#include <QRect>

// Where a connection line meets its boxes and how its arrowhead stands.
class TConnectionGeometry
{
  public:
    // The centre with integer halves: left + width div 2, top + height div 2.
    static QPoint Centre(const QRect& bounds);
    // The point on the border of bounds that faces target, the box scaled to a square.
    static QPoint BorderPoint(const QRect& bounds, const QPoint& target);
    // Whether point lies on the outline of bounds (right and bottom one past the last pixel,
    // as BorderPoint counts them).
    static bool OnBorder(const QRect& bounds, const QPoint& point);

    // A table's reference to itself: a loop out of the right edge over the top right corner,
    // ending on the top edge (under the bottom right corner, ending on the bottom edge, for a
    // box too near the top of the diagram); the last point is where the arrowhead sits.
    static QPolygon SelfLoop(const QRect& bounds);

    struct Arrowhead {
        QPoint Wing1;
        QPoint Wing2;
    };
    // The wings of the arrowhead at p2 of the line p1 to p2; none for a line of no length
    // or one longer than 20000 on an axis.
    static std::optional<Arrowhead> ArrowheadAt(const QPoint& p1, const QPoint& p2);
};
