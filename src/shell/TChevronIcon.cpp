/*
 * Draws the chevron as a vector path at whatever size is asked. pixmap and scaledPixmap both paint
 * through paint onto a transparent picture, and the State argument plays no part.
 */
#include "shell/TChevronIcon.h"

#include <algorithm>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

void TChevronIcon::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State)
{
    const QPalette::ColorGroup group =
        mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
    const qreal side = std::min(rect.width(), rect.height());
    // Two arrow heads side by side, in the middle of the rectangle, pointing along the bar.
    const qreal half = side * 0.22;
    const qreal gap = side * 0.25;
    QPainterPath arrows;
    for (const qreal offset : {-gap / 2, gap / 2}) {
        arrows.moveTo(offset - half / 2, -half);
        arrows.lineTo(offset + half / 2, 0);
        arrows.lineTo(offset - half / 2, half);
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(QRectF(rect).center());
    // Rotating the x axis onto the y axis turns the rightward heads downward.
    if (orientation_ == Qt::Vertical)
        painter->rotate(90);
    painter->setPen(QPen(QGuiApplication::palette().color(group, QPalette::ButtonText),
                         std::max(1.5, side / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(arrows);
    painter->restore();
}

QPixmap TChevronIcon::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap TChevronIcon::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                   qreal scale)
{
    QPixmap picture(size * scale);
    // The pixel size is multiplied by the scale while painting stays in logical coordinates, so
    // the path is drawn sharp at high pixel density.
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return picture;
}

QString TChevronIcon::key() const
{
    return "TChevronIcon";
}

QIconEngine* TChevronIcon::clone() const
{
    return new TChevronIcon(*this);
}
