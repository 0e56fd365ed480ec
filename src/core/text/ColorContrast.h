#pragma once

#include <QColor>

// How well one colour reads on another, as the accessibility guidelines measure it: the ratio
// of the two colours' relative luminances (each plus 0.05), from 1 (the same) to 21 (black on
// white). Text reads well from 4.5 on.
namespace ColorContrast
{
constexpr double ReadableText = 4.5;

double Luminance(const QColor& color);
double Ratio(const QColor& one, const QColor& other);
// Whether the colour is a dark one: white reads better on it than black.
bool IsDark(const QColor& color);
// The ink made lighter or darker, keeping its hue, as little as it takes to read on the
// background; the ink itself when it reads already.
QColor Readable(const QColor& ink, const QColor& background);
} // namespace ColorContrast
