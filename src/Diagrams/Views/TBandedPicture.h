#pragma once

#include <functional>

#include <QImage>

class QPainter;

// A picture of a diagram in the few colours a file keeps (8 bits with a palette, or one bit),
// painted band by band: the full-colour painting takes one band's memory, however large the
// diagram, and each band goes straight into the picture. In 8 bits the colours the diagram
// paints keep their exact values as far as the palette holds them (a diagram paints few; of a
// band's new colours those covering the most pixels go first), the rest (the edges of smoothed
// text) take the nearest of an even spread of colours; in one bit light colours become white
// and the others black.
class TBandedPicture
{
  public:
    // paint is called once per band, with the painter clipped to the band; it paints every
    // pixel of the band (the band is white only before the first).
    static QImage Paint(QSize size, QImage::Format format,
                        const std::function<void(QPainter&)>& paint);

  private:
    explicit TBandedPicture(QImage& picture);
    // Gives the band's new colours their places in the palette, before its rows are stored.
    void AdmitColors(const QImage& band, int rows);
    // One row of the band into the picture.
    void StoreColors(const QRgb* from, int row);
    void StoreBits(const QRgb* from, int row);
    uchar IndexOf(QRgb color);
    QList<QRgb> Palette() const;

    QImage& picture_;
    // Exact colours in the order they were met; the palette's even spread follows them.
    QList<QRgb> exact_;
    std::vector<std::pair<QRgb, uchar>> found_; // open addressing by colour
    std::size_t foundCount_ = 0;
};
