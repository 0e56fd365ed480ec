#include "core/text/ColorValues.h"

#include <array>
#include <optional>

#include <QGuiApplication>
#include <QPalette>

namespace
{
struct SystemColor {
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

// The window system's colour indices, in index order, as the palette roles that play them.
constexpr std::array<std::optional<SystemColor>, 31> SystemColors{{
    SystemColor{QPalette::Active, QPalette::Button},          // 0 scroll bar
    SystemColor{QPalette::Active, QPalette::Dark},            // 1 desktop
    SystemColor{QPalette::Active, QPalette::Highlight},       // 2 active caption
    SystemColor{QPalette::Active, QPalette::Mid},             // 3 inactive caption
    SystemColor{QPalette::Active, QPalette::Window},          // 4 menu
    SystemColor{QPalette::Active, QPalette::Base},            // 5 window
    SystemColor{QPalette::Active, QPalette::Shadow},          // 6 window frame
    SystemColor{QPalette::Active, QPalette::WindowText},      // 7 menu text
    SystemColor{QPalette::Active, QPalette::Text},            // 8 window text
    SystemColor{QPalette::Active, QPalette::HighlightedText}, // 9 caption text
    SystemColor{QPalette::Active, QPalette::Window},          // 10 active border
    SystemColor{QPalette::Active, QPalette::Window},          // 11 inactive border
    SystemColor{QPalette::Active, QPalette::Dark},            // 12 application workspace
    SystemColor{QPalette::Active, QPalette::Highlight},       // 13 highlight
    SystemColor{QPalette::Active, QPalette::HighlightedText}, // 14 highlighted text
    SystemColor{QPalette::Active, QPalette::Button},          // 15 button face
    SystemColor{QPalette::Active, QPalette::Dark},            // 16 button shadow
    SystemColor{QPalette::Disabled, QPalette::Text},          // 17 grey text
    SystemColor{QPalette::Active, QPalette::ButtonText},      // 18 button text
    SystemColor{QPalette::Disabled, QPalette::WindowText},    // 19 inactive caption text
    SystemColor{QPalette::Active, QPalette::Light},           // 20 button highlight
    SystemColor{QPalette::Active, QPalette::Shadow},          // 21 3D dark shadow
    SystemColor{QPalette::Active, QPalette::Midlight},        // 22 3D light
    SystemColor{QPalette::Active, QPalette::ToolTipText},     // 23 info text
    SystemColor{QPalette::Active, QPalette::ToolTipBase},     // 24 info background
    std::nullopt,                                             // 25 unused
    SystemColor{QPalette::Active, QPalette::Link},            // 26 hot light
    SystemColor{QPalette::Active, QPalette::Highlight},       // 27 active caption gradient
    SystemColor{QPalette::Active, QPalette::Mid},             // 28 inactive caption gradient
    SystemColor{QPalette::Active, QPalette::Highlight},       // 29 menu highlight
    SystemColor{QPalette::Active, QPalette::Window},          // 30 menu bar
}};

QColor SystemQColor(unsigned index)
{
    if (index >= SystemColors.size() || !SystemColors[index])
        return QColor(Qt::black);
    const SystemColor& entry = *SystemColors[index];
    return QGuiApplication::palette().color(entry.Group, entry.Role);
}
} // namespace

namespace Colors
{
bool IsSystemColor(TColor color)
{
    return (static_cast<unsigned>(color) & 0xFF000000u) == 0x80000000u;
}

QColor ToQColor(TColor color)
{
    if (color == clNone)
        return QColor();
    const auto bits = static_cast<unsigned>(color);
    if (IsSystemColor(color))
        return SystemQColor(bits & 0x00FFFFFFu);
    return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                  static_cast<int>((bits >> 16) & 0xFF));
}

TColor FromQColor(const QColor& color)
{
    if (!color.isValid())
        return clNone;
    return FromRgb(color.red(), color.green(), color.blue());
}
} // namespace Colors
