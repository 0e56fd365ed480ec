#pragma once

#include <cstdint>

#include <QPolygon>

class TERBox;

// Pen of a connection line: thin dotted, 2 px solid, or thin solid.
enum class TkelConnectionStyle : std::uint8_t { csThin, csNormal, csThinDash };
// Arrowhead at the line's end: an open V or a closed white triangle.
enum class TkelConnectionArrowStyle : std::uint8_t { asEmptyOpen, asEmptyClosed };

// A line between two boxes of the panel; the arrowhead sits at ToControl. Boxes not owned.
struct TConnection {
    TERBox* FromControl = nullptr;
    TERBox* ToControl = nullptr;
    TkelConnectionStyle Style = TkelConnectionStyle::csThinDash;
    TkelConnectionArrowStyle ArrowStyle = TkelConnectionArrowStyle::asEmptyOpen;
    // The line as laid out, from its end on FromControl through its bends to its end on
    // ToControl; none for a straight line.
    QPolygon Bends;
};
