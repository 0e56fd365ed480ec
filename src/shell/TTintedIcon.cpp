#include "shell/TTintedIcon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

void TTintedIcon::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
}

QPixmap TTintedIcon::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap TTintedIcon::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                  qreal scale)
{
    QPixmap picture = shape_.pixmap(size, scale, QIcon::Normal, state);
    if (picture.isNull())
        return picture;
    const QPalette::ColorGroup group =
        mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), picture.deviceIndependentSize().toSize()),
                     QGuiApplication::palette().color(group, QPalette::ButtonText));
    return picture;
}

QSize TTintedIcon::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return shape_.actualSize(size, mode, state);
}

QString TTintedIcon::key() const
{
    return "TTintedIcon";
}

QIconEngine* TTintedIcon::clone() const
{
    return new TTintedIcon(*this);
}
