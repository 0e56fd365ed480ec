/*
 * Checks conversions between stored TColor values and QColor. Plain values keep red in the lowest
 * byte, then green, then blue, and convert both ways. clNone maps to an invalid QColor and back,
 * and values recognised as system colours are read from the application palette.
 */
#include "core/text/ColorValues.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

namespace
{
// A stored value and the channels it should decode to.
struct RgbCase {
    TColor Stored;
    int Red;
    int Green;
    int Blue;
};

// The syntax colour defaults and the corners of the encoding.
const RgbCase RgbCases[] = {
    {0x000000, 0, 0, 0},      {0xFFFFFF, 255, 255, 255}, {255, 255, 0, 0},
    {32768, 0, 128, 0},       {16711680, 0, 0, 255},     {32896, 128, 128, 0},
    {8421504, 128, 128, 128}, {12632256, 192, 192, 192}, {8388736, 128, 0, 128},
    {128, 128, 0, 0},         {14938338, 226, 240, 227}, {0x00123456, 0x56, 0x34, 0x12},
};
} // namespace

TEST(ColorValues, StoredRgbValuesReadRedFromTheLowestByteAndRoundTrip)
{
    // Each case is checked three ways: decode, re-encode from the QColor, and encode from
    // channels. For example, 0x00123456 gives red 0x56, green 0x34 and blue 0x12.
    for (const RgbCase& c : RgbCases) {
        const QColor color = Colors::ToQColor(c.Stored);
        EXPECT_EQ(color, QColor(c.Red, c.Green, c.Blue)) << std::hex << c.Stored;
        EXPECT_EQ(Colors::FromQColor(color), c.Stored) << std::hex << c.Stored;
        EXPECT_EQ(Colors::FromRgb(c.Red, c.Green, c.Blue), c.Stored) << std::hex << c.Stored;
    }
}

TEST(ColorValues, NoneIsNoColourBothWays)
{
    EXPECT_EQ(Colors::clNone, 536870911);
    // clNone has no colour, and an invalid QColor stores as clNone.
    EXPECT_FALSE(Colors::ToQColor(Colors::clNone).isValid());
    EXPECT_EQ(Colors::FromQColor(QColor()), Colors::clNone);
}

TEST(ColorValues, SystemColoursComeFromThePalette)
{
    const QPalette palette = QGuiApplication::palette();
    const struct {
        TColor Stored;
        QColor Expected;
    } cases[] = {
        {static_cast<TColor>(2147483653u), palette.color(QPalette::Base)}, // window
        {Colors::clWindow, palette.color(QPalette::Base)},
        {Colors::clBtnFace, palette.color(QPalette::Button)},
        {Colors::clAppWorkSpace, palette.color(QPalette::Dark)},
        {static_cast<TColor>(0x8000000Du), palette.color(QPalette::Highlight)},
        {static_cast<TColor>(0x80000008u), palette.color(QPalette::Text)},
        // Indices the window system does not know answer black, as it would.
        {static_cast<TColor>(0x80000019u), QColor(Qt::black)},
        {static_cast<TColor>(0x800000FFu), QColor(Qt::black)},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Colors::IsSystemColor(c.Stored));
        EXPECT_EQ(Colors::ToQColor(c.Stored), c.Expected) << std::hex << c.Stored;
    }
    // Plain RGB values and clNone are not system colours.
    EXPECT_FALSE(Colors::IsSystemColor(0x00FFFFFF));
    EXPECT_FALSE(Colors::IsSystemColor(Colors::clNone));
}

TEST(ColorValues, OtherHighBytesKeepTheLowThreeBytes)
{
    // A high byte of 0x02 is ignored, so 0x020000FF reads as pure red from its low bytes.
    EXPECT_EQ(Colors::ToQColor(0x020000FF), QColor(255, 0, 0));
}
