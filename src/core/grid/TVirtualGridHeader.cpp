/*
 * Paints each header section itself: the theme background, a shaded or plain frame, then the
 * style's label and sort arrow inside it. Captions are cut to the room the frame leaves. A tool
 * tip shows the whole caption only when it was cut, and only if the model supplies no tool tip of
 * its own.
 */
#include "core/grid/TVirtualGridHeader.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <qdrawutil.h>

TVirtualGridHeader::TVirtualGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void TVirtualGridHeader::SetStyle(THeaderStyle style)
{
    m_style = style;
    // Only the viewport repaints; the frame width follows the style, so captions are fitted again
    // on that repaint.
    viewport()->update();
}

QBrush TVirtualGridHeader::ThemeBackground() const
{
    return palette().brush(QPalette::Button);
}

void TVirtualGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;

    painter->save();
    painter->fillRect(rect, ThemeBackground());
    // The frame's inner rectangle clips the label, so caption text never draws over the frame.
    const QRect inner = PaintFrame(painter, rect, option.state & QStyle::State_Sunken);
    QStyleOptionHeader label = option;
    label.rect = CaptionRect(logicalIndex, rect) & inner;
    label.text = FittedCaption(logicalIndex);
    style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
    if (option.sortIndicator != QStyleOptionHeader::None) {
        QStyleOptionHeader arrow = option;
        // The arrow is placed from the full section option, not the clipped label rectangle.
        arrow.rect = style()->subElementRect(QStyle::SE_HeaderArrow, &option, this);
        style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, painter, this);
    }
    painter->restore();
}

QRect TVirtualGridHeader::CaptionRect(int logicalIndex, const QRect& section) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = section;
    return style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
}

QString TVirtualGridHeader::FittedCaption(int logicalIndex) const
{
    const QString caption =
        model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    // The section is measured from the origin at its own width and the header's height, so the
    // tool tip check gets the same fit as painting without a painted rectangle.
    const QRect section(0, 0, sectionSize(logicalIndex), height());
    const int frame = FrameWidth();
    const QRect room =
        CaptionRect(logicalIndex, section) & section.adjusted(frame, frame, -frame, -frame);
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    // Example: 100 pixels of room and a margin of 4 elide the caption to 96 pixels.
    return fontMetrics().elidedText(caption, Qt::ElideRight, room.width() - margin);
}

bool TVirtualGridHeader::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !model())
        return QHeaderView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int logicalIndex = logicalIndexAt(help->pos());
    // A tool tip supplied by the model wins and is shown by the default handling.
    if (logicalIndex < 0 ||
        model()->headerData(logicalIndex, orientation(), Qt::ToolTipRole).isValid())
        return QHeaderView::viewportEvent(event);
    const QString caption = model()->headerData(logicalIndex, orientation()).toString();
    if (FittedCaption(logicalIndex) != caption)
        QToolTip::showText(help->globalPos(), caption, viewport());
    else
        QToolTip::hideText();
    // Returning true stops the base view from handling this tool tip event.
    return true;
}

QRect TVirtualGridHeader::PaintFrame(QPainter* painter, const QRect& rect, bool pressed) const
{
    const int width = FrameWidth();
    // A pressed thick-button section gets a one-pixel dark outline instead of a sunken shade, yet
    // the inner rectangle still shrinks by the full frame width.
    if (m_style == hsThickButtons && pressed)
        qDrawPlainRect(painter, rect, palette().color(QPalette::Dark), 1);
    else
        qDrawShadePanel(painter, rect, palette(), pressed, width);
    return rect.adjusted(width, width, -width, -width);
}
