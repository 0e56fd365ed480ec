/*
 * Holds a label's caption, font and alignment, measures its size again whenever the caption or
 * font changes, and draws the caption when asked.
 */
#include "Diagrams/Components/TERCustomLabel.h"

#include <QFontMetrics>
#include <QPainter>

TERCustomLabel::TERCustomLabel(TModelEntity* entity) : entity_(entity)
{
    // An empty caption measures as one blank, so a new label is already one line tall.
    AdjustBounds();
}

TERCustomLabel::~TERCustomLabel() = default;

void TERCustomLabel::SetCaption(const AnsiString& caption)
{
    caption_ = caption;
    AdjustBounds();
}

void TERCustomLabel::SetFont(const QFont& font)
{
    font_ = font;
    AdjustBounds();
}

void TERCustomLabel::AdjustBounds()
{
    const QString text = caption_.empty() ? QStringLiteral(" ") : QString::fromStdString(caption_);
    const QRect measured =
        QFontMetrics(font_).boundingRect(QRect(), Qt::TextExpandTabs | Qt::AlignLeft, text);
    width_ = measured.width();
    height_ = measured.height();
}

void TERCustomLabel::Paint(QPainter& painter, const QRect& rect, const TBoxResources*) const
{
    int flags = Qt::AlignTop | Qt::TextExpandTabs | Qt::TextSingleLine;
    // Centre and Right map to Qt's flags; any other alignment falls back to left.
    if (alignment_ == TAlignment::Centre)
        flags |= Qt::AlignHCenter;
    else
        flags |= alignment_ == TAlignment::Right ? Qt::AlignRight : Qt::AlignLeft;
    painter.setFont(font_);
    painter.setPen(color_);
    painter.drawText(rect, flags, QString::fromStdString(caption_));
}
