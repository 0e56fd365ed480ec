/*
 * Paints a column line in three parts: the key icon, the name clipped to its cell, and the caption
 * from CaptionLeft onwards.
 */
#include "Diagrams/Components/TVisibilityLabel.h"

#include <QPainter>

#include "Diagrams/Components/TBoxResources.h"
#include "Diagrams/Model/TModelEntity.h"

namespace
{
constexpr int NameLeft = 10;
} // namespace

void TVisibilityLabel::Paint(QPainter& painter, const QRect& rect,
                             const TBoxResources* resources) const
{
    // The icon is drawn only when there are resources, an entity and an image for its key kind.
    if (const QPixmap* icon =
            resources && Entity() ? resources->KeyImage(Entity()->Visibility()) : nullptr)
        painter.drawPixmap(rect.left(), rect.top() + 2, *icon);
    painter.save();
    // The name cell runs from 10 to 120, which is 110 pixels, and a longer name is cut off at its
    // edge.
    const QRect nameCell(rect.left() + NameLeft, rect.top(), CaptionLeft - NameLeft, rect.height());
    painter.setClipRect(nameCell, Qt::IntersectClip);
    painter.setFont(Font());
    painter.setPen(Qt::black);
    painter.drawText(nameCell, Qt::AlignTop | Qt::AlignLeft | Qt::TextSingleLine,
                     QString::fromStdString(NameText));
    // Restoring drops the name cell's clip before the caption cell sets its own.
    painter.restore();
    painter.save();
    const QRect captionCell(rect.left() + CaptionLeft, rect.top(),
                            std::max(0, rect.width() - CaptionLeft), rect.height());
    painter.setClipRect(captionCell, Qt::IntersectClip);
    painter.setFont(Font());
    painter.setPen(Color());
    painter.drawText(captionCell, Qt::AlignTop | Qt::AlignLeft | Qt::TextSingleLine,
                     QString::fromStdString(Caption()));
    painter.restore();
}
