#pragma once

#include "Diagrams/Components/TERCustomLabel.h"

// A column line: the key icon, the name in a cell 110 pixels wide, then the caption.
class TVisibilityLabel : public TERCustomLabel
{
  public:
    using TERCustomLabel::TERCustomLabel;

    // Where the caption starts, left of it the icon and the name cell.
    static constexpr int CaptionLeft = 120;

    // The caption whole right of the name cell: a type text is never cut ("VARCHAR(100").
    int WidthNeeded() const override { return CaptionLeft + TERCustomLabel::WidthNeeded(); }
    void Paint(QPainter& painter, const QRect& rect, const TBoxResources* resources) const override;

    AnsiString NameText;
};
