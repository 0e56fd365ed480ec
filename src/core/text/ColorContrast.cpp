#include "core/text/ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace
{
double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
} // namespace

double ColorContrast::Luminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

double ColorContrast::Ratio(const QColor& one, const QColor& other)
{
    const double a = Luminance(one) + 0.05;
    const double b = Luminance(other) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

bool ColorContrast::IsDark(const QColor& color)
{
    return Ratio(color, Qt::white) > Ratio(color, Qt::black);
}

QColor ColorContrast::Readable(const QColor& ink, const QColor& background, double least)
{
    if (Ratio(ink, background) >= least)
        return ink;
    // Towards white on a dark background, towards black on a light one, in small steps of
    // the HSL lightness so that the hue stays.
    // A little beyond the least, which the colours' rounding to whole pixels could miss.
    const double aim = least + 0.1;
    const bool lighter = IsDark(background);
    QColor shifted = ink.toHsl();
    for (int step = 0; step < 256 && Ratio(shifted, background) < aim; ++step) {
        const int lightness = shifted.lightness() + (lighter ? 4 : -4);
        if (lightness < 0 || lightness > 255)
            return lighter ? QColor(Qt::white) : QColor(Qt::black);
        shifted.setHsl(shifted.hslHue(), shifted.hslSaturation(), lightness, ink.alpha());
    }
    return shifted.toRgb();
}

QColor ColorContrast::Over(const QColor& ink, const QColor& background)
{
    const double cover = ink.alphaF();
    const auto mixed = [cover](double top, double bottom) {
        return top * cover + bottom * (1 - cover);
    };
    return QColor::fromRgbF(float(mixed(ink.redF(), background.redF())),
                            float(mixed(ink.greenF(), background.greenF())),
                            float(mixed(ink.blueF(), background.blueF())));
}
