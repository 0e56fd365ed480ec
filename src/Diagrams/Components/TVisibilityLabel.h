#pragma once

#include "Diagrams/Components/TERCustomLabel.h"

// A column line: the key icon, the name in a cell 110 pixels wide, then the caption.
class TVisibilityLabel : public TERCustomLabel
{
  public:
    using TERCustomLabel::TERCustomLabel;

    int WidthNeeded() const override { return Width() + 10; }
    void Paint(QPainter& painter, const QRect& rect, const TBoxResources* resources) const override;

    AnsiString NameText;
};
