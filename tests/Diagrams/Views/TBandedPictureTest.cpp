#include "Diagrams/Views/TBandedPicture.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace
{

// Taller than one band holds rows of at this width: the picture is painted in two bands, and
// the shapes below cross the seam between them. More colours than the palette keeps exactly.
constexpr int Width = 4000;
constexpr int Height = 1000;

void PaintShapes(QPainter& painter)
{
    painter.fillRect(0, 0, Width, Height, Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(0, 0, Width - 1, Height - 1);
    painter.drawLine(100, 10, 100, Height - 10);
    painter.setPen(QPen(QColor(0, 128, 0), 2));
    painter.drawPolyline(QPolygon({QPoint(300, 20), QPoint(900, 980), QPoint(1500, 30)}));
    for (int i = 0; i < 120; ++i)
        painter.fillRect(200 + 30 * i, 480 + (i % 5) * 10, 20, 60,
                         QColor::fromHsv(i * 3, 200, 100 + i));
    painter.setPen(Qt::black);
    painter.setFont(QFont("Sans", 12));
    for (int y = 500; y < 560; y += 7)
        painter.drawText(2000, y, "customer_id INTEGER");
}

QImage PaintedWhole()
{
    QImage whole(Width, Height, QImage::Format_RGB32);
    QPainter painter(&whole);
    PaintShapes(painter);
    return whole;
}

// Pixels of the picture unlike the painted whole's at or next to them, beyond a channel
// difference: a line that crosses the seam between two bands at a slant may start its steps
// one pixel apart there.
int Unlike(const QImage& whole, const QImage& picture, int difference)
{
    const QImage got = picture.convertToFormat(QImage::Format_RGB32);
    const auto near = [difference](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= difference &&
               std::abs(qGreen(a) - qGreen(b)) <= difference &&
               std::abs(qBlue(a) - qBlue(b)) <= difference;
    };
    int unlike = 0;
    for (int y = 0; y < Height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(got.constScanLine(y));
        const auto* painted = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
        for (int x = 0; x < Width; ++x) {
            bool found = near(painted[x], row[x]);
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = whole.rect().contains(x + dx, y + dy) &&
                            near(whole.pixel(x + dx, y + dy), row[x]);
            unlike += !found;
        }
    }
    return unlike;
}

QPoint FirstOf(const QImage& image, QRgb color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color)
                return {x, y};
    return {};
}

TEST(TBandedPictureTest, EightBitBandsJoinIntoThePictureAsPaintedWhole)
{
    const QImage whole = PaintedWhole();
    const QImage picture =
        TBandedPicture::Paint(whole.size(), QImage::Format_Indexed8, PaintShapes);
    ASSERT_EQ(picture.format(), QImage::Format_Indexed8);
    ASSERT_EQ(picture.size(), whole.size());
    // Colours beyond the exact ones take the nearest of six levels a channel, 51 apart.
    EXPECT_EQ(Unlike(whole, picture, 26), 0);
    EXPECT_EQ(picture.pixel(100, 524), qRgb(0, 0, 0)) << "a black line across the seam";
    const QPoint green = FirstOf(whole, qRgb(0, 128, 0));
    ASSERT_FALSE(green.isNull());
    EXPECT_EQ(picture.pixel(green), qRgb(0, 128, 0)) << "green kept exactly";
    EXPECT_EQ(picture.pixel(205, 500), whole.pixel(205, 500)) << "the first colour square";
}

// A diagram's own colour covers far more pixels than each shade of a smoothed edge, even where
// more shades than the palette keeps exactly are met before it.
TEST(TBandedPictureTest, AColourCoveringManyPixelsStaysExactAfterManyShadesMetFirst)
{
    const QRgb area = qRgb(10, 100, 200);
    const auto paint = [area](QPainter& painter) {
        painter.fillRect(0, 0, Width, Height, Qt::white);
        for (int i = 0; i < 100; ++i)
            painter.fillRect(i, 0, 1, 1, QColor(i, 200, 100));
        painter.fillRect(500, 100, 100, 100, QColor(area));
    };
    const QImage picture = TBandedPicture::Paint({Width, Height}, QImage::Format_Indexed8, paint);
    EXPECT_EQ(picture.pixel(550, 150), area);
    EXPECT_EQ(picture.pixel(700, 150), qRgb(255, 255, 255));
}

TEST(TBandedPictureTest, OneBitBandsMakeDarkColoursBlackAndLightOnesWhite)
{
    QImage whole = PaintedWhole();
    const QImage picture = TBandedPicture::Paint(whole.size(), QImage::Format_Mono, PaintShapes);
    ASSERT_EQ(picture.format(), QImage::Format_Mono);
    for (int y = 0; y < Height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(whole.scanLine(y));
        for (int x = 0; x < Width; ++x)
            row[x] = qGray(row[x]) < 224 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    EXPECT_EQ(Unlike(whole, picture, 0), 0);
    EXPECT_EQ(picture.pixel(100, 524), qRgb(0, 0, 0)) << "a black line across the seam";
    EXPECT_EQ(picture.pixel(50, 524), qRgb(255, 255, 255));
}

} // namespace
