#pragma once

#include <cstdlib>

#include <QColor>
#include <QIcon>
#include <QImage>

// Whether a picture is painted somewhere on what the screen shows: the icon at the size,
// laid over the background it is painted on, found at some place of the shown image.
namespace PaintedPicture
{
// The icon's pixels over the background colour, at the shown image's pixel ratio.
inline QImage Over(const QIcon& icon, QSize size, const QColor& background, qreal ratio)
{
    QImage picture = icon.pixmap(size, ratio).toImage().convertToFormat(QImage::Format_ARGB32);
    QImage laid(picture.size(), QImage::Format_ARGB32);
    laid.fill(background);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor top = picture.pixelColor(x, y);
            const double alpha = top.alphaF();
            laid.setPixelColor(
                x, y,
                QColor::fromRgbF(top.redF() * alpha + background.redF() * (1 - alpha),
                                 top.greenF() * alpha + background.greenF() * (1 - alpha),
                                 top.blueF() * alpha + background.blueF() * (1 - alpha)));
        }
    return laid;
}

inline bool Matches(const QImage& shown, const QImage& picture, int left, int top)
{
    constexpr int tolerance = 24;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor a = shown.pixelColor(left + x, top + y);
            const QColor b = picture.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) > tolerance ||
                std::abs(a.green() - b.green()) > tolerance ||
                std::abs(a.blue() - b.blue()) > tolerance)
                return false;
        }
    return true;
}

// True when the shown image holds the icon at the size, painted over the colour of the shown
// image's top left pixel (the background around the picture).
inline bool Shows(const QImage& shown, const QIcon& icon, QSize size)
{
    const QImage picture = Over(icon, size, shown.pixelColor(0, 0), shown.devicePixelRatio());
    if (picture.isNull())
        return false;
    for (int top = 0; top + picture.height() <= shown.height(); ++top)
        for (int left = 0; left + picture.width() <= shown.width(); ++left)
            if (Matches(shown, picture, left, top))
                return true;
    return false;
}
} // namespace PaintedPicture
