#pragma once

#include <QColor>

// Colours as the settings keep them: 0x00BBGGRR (red in the lowest byte), a top byte of 0x80
// naming a system colour by its index (0x80000005 is the window background), 0x1FFFFFFF no
// colour. The only place that turns them into QColor and back.
using TColor = int;

namespace Colors
{
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor SystemColorFlag = static_cast<TColor>(0x80000000u);
constexpr TColor clAppWorkSpace = static_cast<TColor>(0x8000000Cu);
constexpr TColor clWindow = static_cast<TColor>(0x80000005u);
constexpr TColor clCaptionText = static_cast<TColor>(0x80000009u);
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000Fu);

constexpr TColor FromRgb(int red, int green, int blue)
{
    return red | (green << 8) | (blue << 16);
}

bool IsSystemColor(TColor color);
// An invalid QColor for clNone; a system colour from the application's palette (black for an
// index the window system does not know, as it would answer); any other value by its low
// three bytes.
QColor ToQColor(TColor color);
// clNone for an invalid QColor; otherwise 0x00BBGGRR.
TColor FromQColor(const QColor& color);
} // namespace Colors
