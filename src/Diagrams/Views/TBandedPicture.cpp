#include "Diagrams/Views/TBandedPicture.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include <QPainter>

#include "core/Exception.h"

namespace
{
// Memory of one full-colour band: large enough that few boxes and lines reach into two bands,
// small enough to stay near the processor while it is painted and stored.
constexpr qsizetype BandBytes = 8 * 1024 * 1024;
// Colours kept exactly; the other 216 entries of the palette are 6 levels of each primary.
constexpr int ExactColors = 40;
constexpr int Levels = 6;
// One bit: a colour at least this light (as gray) is white.
constexpr int WhiteFrom = 224;
// Colours looked up are kept in a table of this many slots, filled to three quarters at most.
constexpr std::size_t FoundSlots = 1024;

int Level(int channel)
{
    return (channel * (Levels - 1) + 127) / 255;
}

// Each run of one colour in a row of pixels: take(color, first, end).
template <class Take> void EachRun(const QRgb* from, int width, Take take)
{
    for (int x = 0; x < width;) {
        const QRgb color = from[x];
        int end = x + 1;
        while (end < width && from[end] == color)
            ++end;
        take(color, x, end);
        x = end;
    }
}
} // namespace

TBandedPicture::TBandedPicture(QImage& picture) : picture_(picture), found_(FoundSlots, {0, 0}) {}

QImage TBandedPicture::Paint(QSize size, QImage::Format format,
                             const std::function<void(QPainter&)>& paint)
{
    QImage picture(size, format);
    if (picture.isNull())
        throw Exception("Out of memory for a picture of " + std::to_string(size.width()) + " x " +
                        std::to_string(size.height()) + " pixels.");
    TBandedPicture bands(picture);
    const bool mono = format == QImage::Format_Mono;
    const int height = static_cast<int>(
        std::clamp<qsizetype>(BandBytes / (4 * qsizetype(size.width())), 1, size.height()));
    QImage band(size.width(), height, QImage::Format_RGB32);
    band.fill(Qt::white);
    for (int top = 0; top < size.height(); top += height) {
        const int rows = std::min(height, size.height() - top);
        {
            QPainter painter(&band);
            painter.setClipRect(0, 0, size.width(), rows);
            painter.translate(0, -top);
            paint(painter);
        }
        if (!mono)
            bands.AdmitColors(band, rows);
        for (int row = 0; row < rows; ++row)
            if (mono)
                bands.StoreBits(reinterpret_cast<const QRgb*>(band.constScanLine(row)), top + row);
            else
                bands.StoreColors(reinterpret_cast<const QRgb*>(band.constScanLine(row)),
                                  top + row);
    }
    picture.setColorTable(bands.Palette());
    return picture;
}

// The colours a band brings, the most pixels first, take the exact places left: the diagram's
// own colours (grounds, lines, text) cover many more pixels than each shade of a smoothed edge,
// which would otherwise fill the places when met first.
void TBandedPicture::AdmitColors(const QImage& band, int rows)
{
    std::unordered_map<QRgb, qsizetype> pixels;
    for (int row = 0; row < rows; ++row)
        EachRun(reinterpret_cast<const QRgb*>(band.constScanLine(row)), band.width(),
                [&pixels](QRgb color, int first, int end) { pixels[color] += end - first; });
    std::vector<std::pair<qsizetype, QRgb>> byPixels;
    for (const auto& [color, count] : pixels)
        byPixels.emplace_back(count, color);
    std::sort(byPixels.begin(), byPixels.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (const auto& [count, color] : byPixels)
        IndexOf(color);
}

void TBandedPicture::StoreColors(const QRgb* from, int row)
{
    uchar* to = picture_.scanLine(row);
    // Runs of one colour, the white ground above all, are found first and stored at once.
    EachRun(from, picture_.width(), [this, to](QRgb color, int first, int end) {
        std::memset(to + first, IndexOf(color), end - first);
    });
}

void TBandedPicture::StoreBits(const QRgb* from, int row)
{
    uchar* to = picture_.scanLine(row);
    const int width = picture_.width();
    for (int x = 0; x < width; x += 8, from += 8) {
        const int count = std::min(8, width - x);
        // Most of a diagram is its white ground.
        QRgb all = 0xFFFFFFFF;
        for (int bit = 0; bit < count; ++bit)
            all &= from[bit];
        uchar bits = 0;
        if (all != 0xFFFFFFFF)
            for (int bit = 0; bit < count; ++bit)
                bits |= uchar(qGray(from[bit]) < WhiteFrom) << (7 - bit);
        to[x >> 3] = bits;
    }
}

uchar TBandedPicture::IndexOf(QRgb color)
{
    color |= 0xFF000000;
    std::size_t slot = (color * 2654435761u) % FoundSlots;
    for (; found_[slot].first != 0; slot = (slot + 1) % FoundSlots)
        if (found_[slot].first == color)
            return found_[slot].second;
    const bool kept = foundCount_ < FoundSlots * 3 / 4;
    uchar index = 0;
    if (kept && exact_.size() < ExactColors) {
        index = static_cast<uchar>(exact_.size());
        exact_.append(color);
    } else {
        index = static_cast<uchar>(ExactColors + Level(qRed(color)) * Levels * Levels +
                                   Level(qGreen(color)) * Levels + Level(qBlue(color)));
    }
    if (kept) {
        found_[slot] = {color, index};
        ++foundCount_;
    }
    return index;
}

QList<QRgb> TBandedPicture::Palette() const
{
    if (picture_.format() == QImage::Format_Mono)
        return {qRgb(255, 255, 255), qRgb(0, 0, 0)};
    QList<QRgb> palette = exact_;
    palette.resize(ExactColors, qRgb(0, 0, 0));
    for (int r = 0; r < Levels; ++r)
        for (int g = 0; g < Levels; ++g)
            for (int b = 0; b < Levels; ++b)
                palette.append(
                    qRgb(r * 255 / (Levels - 1), g * 255 / (Levels - 1), b * 255 / (Levels - 1)));
    return palette;
}
