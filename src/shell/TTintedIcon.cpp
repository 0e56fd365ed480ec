#include "shell/TTintedIcon.h"

#include <algorithm>

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "core/text/ColorContrast.h"

namespace
{
// Aimed above the least a picture needs (3:1), as its edges are smoothed into what is behind.
constexpr double SeenAim = ColorContrast::SeenOutline + 1;
// On a button, higher still: its face is a gradient lighter than its colour, and a default
// button's has the selection colour mixed in.
constexpr double SeenOnButtonAim = ColorContrast::SeenOutline + 2;

// How much the part of the picture that stands out most does so from the background.
double MostContrast(const QImage& picture, const QColor& background)
{
    double most = 1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            most = std::max(
                most, ColorContrast::Ratio(
                          ColorContrast::Over(picture.pixelColor(x, y), background), background));
    return most;
}

// Every colour of the picture moved the share of the way to black or to white.
QImage Moved(QImage picture, double share, bool toWhite)
{
    const auto move = [&](int channel) {
        return int(toWhite ? channel + (255 - channel) * share : channel * (1 - share));
    };
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor shown = picture.pixelColor(x, y);
            picture.setPixelColor(
                x, y,
                QColor(move(shown.red()), move(shown.green()), move(shown.blue()), shown.alpha()));
        }
    return picture;
}

// The picture made darker or lighter, away from the background, by the least step that makes
// it stand out.
QPixmap Deepened(const QPixmap& picture, const QColor& background)
{
    const QImage shown = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    const bool toWhite = ColorContrast::IsDark(background);
    for (double share = 0.05; share < 1; share += 0.05) {
        const QImage moved = Moved(shown, share, toWhite);
        if (MostContrast(moved, background) >= SeenAim) {
            QPixmap deepened = QPixmap::fromImage(moved);
            deepened.setDevicePixelRatio(picture.devicePixelRatio());
            return deepened;
        }
    }
    return picture;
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
    const QPalette colors = QGuiApplication::palette();
    if (tint_ == TTint::Deepened) {
        const QPixmap kept = shape_.pixmap(size, scale, mode, state);
        if (kept.isNull() ||
            MostContrast(kept.toImage(), colors.color(QPalette::Window)) >= SeenAim)
            return kept;
        return Deepened(kept, colors.color(QPalette::Window));
    }
    // A tinted picture is drawn from the shape alone: only one kept in its colours is asked for
    // in the mode shown.
    QPixmap picture = shape_.pixmap(size, scale, QIcon::Normal, state);
    if (picture.isNull())
        return picture;
    if (tint_ == TTint::WhereUnseen &&
        MostContrast(picture.toImage(), colors.color(QPalette::Button)) >= SeenOnButtonAim)
        return shape_.pixmap(size, scale, mode, state);
    const QPalette::ColorGroup group =
        mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), picture.deviceIndependentSize().toSize()),
                     colors.color(group, QPalette::ButtonText));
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
