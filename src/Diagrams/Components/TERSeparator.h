#pragma once

#include "Diagrams/Components/TERCustomLabel.h"

// The 6-pixel gap between a box's title and its columns; it paints nothing and does not
// widen the box.
class TERSeparator : public TERCustomLabel
{
  public:
    TERSeparator() : TERCustomLabel(nullptr) {}

    int Height() const override { return 6; }
    bool CountsForWidth() const override { return false; }
    void Paint(QPainter&, const QRect&, const TBoxResources*) const override {}
};
