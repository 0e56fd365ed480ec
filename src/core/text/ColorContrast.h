#pragma once

#include <QColor>

// How well one colour reads on another, as the accessibility guidelines measure it: the ratio
// of the two colours' relative luminances (each plus 0.05), from 1 (the same) to 21 (black on
// white). Text reads well from 4.5 on, a control's outline or a picture is seen from 3 on.
namespace ColorContrast
{
constexpr double ReadableText = 4.5;
constexpr double SeenOutline = 3;

double Luminance(const QColor& color);
double Ratio(const QColor& one, const QColor& other);
// Whether the colour is a dark one: white reads better on it than black.
bool IsDark(const QColor& color);
// The ink made lighter or darker, keeping its hue, as little as it takes to stand out from the
// background by the least ratio (text by default); the ink itself when it does already.
QColor Readable(const QColor& ink, const QColor& background, double least = ReadableText);
// The colour seen where the ink, as far as it is opaque, covers the background.
QColor Over(const QColor& ink, const QColor& background);
} // namespace ColorContrast
