#include "core/grid/TIconOnFirstUse.h"

#include <algorithm>

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "core/text/ColorContrast.h"

namespace
{
// How strongly the rim around a picture shows on a dark background.
constexpr double RimOpacity = 0.6;

// The pictures are drawn in dark outlines for light windows; on a dark theme a light rim one
// pixel wide around each shape keeps them from sinking into the background.
QPixmap WithRim(const QPixmap& pixmap, const QColor& rim)
{
    const QImage picture = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage rimmed(picture.size(), QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            int alpha = 0;
            for (int dy = std::max(0, y - 1); dy <= std::min(picture.height() - 1, y + 1); ++dy)
                for (int dx = std::max(0, x - 1); dx <= std::min(picture.width() - 1, x + 1); ++dx)
                    alpha = std::max(alpha, qAlpha(picture.pixel(dx, dy)));
            rimmed.setPixel(x, y,
                            qRgba(rim.red(), rim.green(), rim.blue(), int(alpha * RimOpacity)));
        }
    QPainter painter(&rimmed);
    painter.drawImage(0, 0, picture);
    painter.end();
    QPixmap result = QPixmap::fromImage(rimmed);
    result.setDevicePixelRatio(pixmap.devicePixelRatio());
    return result;
}

// A disabled picture stays faded, as the style made it.
QPixmap Shown(const QPixmap& pixmap, QIcon::Mode mode)
{
    const QPalette& theme = QGuiApplication::palette();
    if (mode == QIcon::Disabled || pixmap.isNull() ||
        !ColorContrast::IsDark(theme.color(QPalette::Button)))
        return pixmap;
    return WithRim(pixmap, theme.color(QPalette::ButtonText));
}
} // namespace

void TIconOnFirstUse::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                            QIcon::State state)
{
    const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QPixmap picture = scaledPixmap(rect.size(), mode, state, scale);
    const QSize shown = picture.deviceIndependentSize().toSize();
    painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - shown.width()) / 2,
                                                      (rect.height() - shown.height()) / 2),
                              shown),
                        picture);
}

QPixmap TIconOnFirstUse::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return Shown(Loaded().pixmap(size, mode, state), mode);
}

QPixmap TIconOnFirstUse::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                      qreal scale)
{
    return Shown(Loaded().pixmap(size, scale, mode, state), mode);
}

QSize TIconOnFirstUse::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return Loaded().actualSize(size, mode, state);
}

QList<QSize> TIconOnFirstUse::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return Loaded().availableSizes(mode, state);
}

// Asked by every button and menu entry as it is laid out, long before it is drawn: a picture
// not made yet counts as there (each list names pictures that draw), so laying out a window
// reads none of them.
bool TIconOnFirstUse::isNull()
{
    return icon_ && icon_->isNull();
}

QString TIconOnFirstUse::key() const
{
    return "TIconOnFirstUse";
}

QIconEngine* TIconOnFirstUse::clone() const
{
    return new TIconOnFirstUse(*this);
}

const QIcon& TIconOnFirstUse::Loaded()
{
    if (!icon_)
        icon_ = load_();
    return *icon_;
}
