#include "shell/TTintedIcon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "core/text/ColorContrast.h"

namespace
{
// Aimed above the least a picture needs (3:1): a button's face is a gradient around its colour.
constexpr double SeenAim = ColorContrast::SeenOutline + 1;

// Whether some part of the picture stands out from the background as the guidelines ask.
bool StandsOut(const QImage& picture, const QColor& background)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (ColorContrast::Ratio(ColorContrast::Over(picture.pixelColor(x, y), background),
                                     background) >= SeenAim)
                return true;
    return false;
}
} // namespace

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
    if (tint_ == TTint::WhereUnseen &&
        StandsOut(picture.toImage(), QGuiApplication::palette().color(QPalette::Button)))
        return shape_.pixmap(size, scale, mode, state);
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
