#include "core/grid/TVirtualGridHeader.h"

#include <QPainter>
#include <QStyleOptionHeader>
#include <qdrawutil.h>

TVirtualGridHeader::TVirtualGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void TVirtualGridHeader::SetStyle(THeaderStyle style)
{
    m_style = style;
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
    const QRect inner = PaintFrame(painter, rect, option.state & QStyle::State_Sunken);
    QStyleOptionHeader label = option;
    label.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this) & inner;
    style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
    if (option.sortIndicator != QStyleOptionHeader::None) {
        QStyleOptionHeader arrow = option;
        arrow.rect = style()->subElementRect(QStyle::SE_HeaderArrow, &option, this);
        style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, painter, this);
    }
    painter->restore();
}

QRect TVirtualGridHeader::PaintFrame(QPainter* painter, const QRect& rect, bool pressed) const
{
    const int width = m_style == hsFlatButtons ? 1 : 2;
    if (m_style == hsThickButtons && pressed)
        qDrawPlainRect(painter, rect, palette().color(QPalette::Dark), 1);
    else
        qDrawShadePanel(painter, rect, palette(), pressed, width);
    return rect.adjusted(width, width, -width, -width);
}
