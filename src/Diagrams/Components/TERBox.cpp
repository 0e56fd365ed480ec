/*
 * Draws one diagram box and keeps its stack of labels. The box starts at 185 x 41 at the origin
 * and changes only through MoveTo and Resize. Paint works in box-local coordinates, drawing a
 * stepped gray and silver shadow, a light header and a white body. It then lays the labels top to
 * bottom, handing each the frame's resources. The hint comes from the entity's short description,
 * and the size helpers sum and compare the labels to fit the box.
 */
#include "Diagrams/Components/TERBox.h"

#include <QPainter>

#include "Diagrams/Components/TERCustomLabel.h"
#include "Diagrams/Model/TModelEntity.h"

namespace
{
const QColor Gray(128, 128, 128);
const QColor Silver(192, 192, 192);

// An outlined and filled rectangle whose right and bottom edges are left out.
void Rectangle(QPainter& painter, int left, int top, int right, int bottom)
{
    // Nothing is drawn for an empty or inverted span.
    if (right - left < 1 || bottom - top < 1)
        return;
    painter.fillRect(QRect(left, top, right - left, bottom - top), painter.brush());
    painter.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void Fill(QPainter& painter, int left, int top, int right, int bottom, const QColor& color)
{
    painter.fillRect(QRect(left, top, right - left, bottom - top), color);
}
} // namespace

TERBox::TERBox(TModelEntity* entity, TBoxResources* frame, TVisibility minimum)
    : entity_(entity), frame_(frame), minVisibility_(minimum), bounds_(0, 0, 185, 41)
{
}

TERBox::~TERBox() = default;

void TERBox::SetMinVisibility(TVisibility minimum)
{
    // The same value again skips RefreshEntities.
    if (minimum == minVisibility_)
        return;
    minVisibility_ = minimum;
    RefreshEntities();
}

AnsiString TERBox::Hint() const
{
    return entity_->Documentation()->ShortDescription();
}

TERCustomLabel* TERBox::AddLabel(std::unique_ptr<TERCustomLabel> label)
{
    labels_.push_back(std::move(label));
    return labels_.back().get();
}

int TERBox::LabelHeights() const
{
    // Beyond the labels, 8 pixels are added; labels of 16 and 14 give 38.
    int sum = 8;
    for (const auto& label : labels_)
        sum += label->Height();
    return sum;
}

int TERBox::WidestLabel() const
{
    int widest = 0;
    // Only labels that count for width are measured; 0 with none.
    for (const auto& label : labels_)
        if (label->CountsForWidth())
            widest = std::max(widest, label->WidthNeeded());
    return widest;
}

void TERBox::Resize(int width, int height)
{
    // The top-left corner stays in place.
    bounds_.setSize({width, height});
}

void TERBox::Paint(QPainter& painter, const QColor& panelColor, const QRect& clip) const
{
    painter.save();
    // After translating, every coordinate is box-local; restore undoes the translation and the pen
    // and brush.
    painter.translate(bounds_.topLeft());
    const int w = bounds_.width();
    const int h = bounds_.height();
    painter.setPen(Gray);
    painter.setBrush(Gray);
    Rectangle(painter, w - 2, 2, w, h);
    Fill(painter, 2, h - 2, w, h, Gray);
    painter.setPen(Silver);
    painter.setBrush(Silver);
    Rectangle(painter, w - 1, 1, w, h);
    Fill(painter, 1, h - 1, w, h, Silver);
    // The panel colour cuts the shadow's two outer corners so it reads as offset down and right.
    Fill(painter, 0, h - 2, 2, h, panelColor);
    Fill(painter, w - 2, 0, w, 2, panelColor);
    painter.setPen(Gray);
    painter.setBrush(QColor(240, 240, 240));
    Rectangle(painter, 0, 0, w - 2, 20);
    painter.setBrush(Qt::white);
    // The body starts at 19, so its outline shares the header's bottom line. For 185 x 41 the
    // header spans y 0 to 20 and the body 19 to 39.
    Rectangle(painter, 0, 19, w - 2, h - 2);
    int top = Inset;
    // The clip is moved into box-local coordinates to match the label rectangles, and labels
    // outside it are skipped.
    const QRect labelClip = clip.translated(-bounds_.topLeft());
    for (const auto& label : labels_) {
        const QRect rect(Inset, top, w - 2 * Inset, label->Height());
        if (rect.intersects(labelClip))
            label->Paint(painter, rect, frame_);
        top += label->Height();
    }
    painter.restore();
}
