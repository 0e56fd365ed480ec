#include "shell/TThemes.h"

#include <tuple>
#include <utility>

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "core/settings/TConfig.h"
#include "core/settings/TEnvironmentChanges.h"
#include "core/text/ColorContrast.h"
#include "shell/TThemeStyle.h"

namespace
{
struct DesktopLook {
    QString Style;
    QPalette Palette;
};

// What the desktop gave before any theme was chosen.
const DesktopLook& Desktop()
{
    static const DesktopLook look{QApplication::style()->name(), QApplication::palette()};
    return look;
}

AnsiString& InForce()
{
    static AnsiString name = "Default";
    return name;
}

QPalette Tinted(QColor window, QColor base, QColor text, QColor highlight,
                QColor alternateBase = {})
{
    QPalette palette(window);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, alternateBase.isValid() ? alternateBase : window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // A disabled control's text halfway to the background, so it reads as disabled.
    const QColor faded((text.red() + window.red()) / 2, (text.green() + window.green()) / 2,
                       (text.blue() + window.blue()) / 2);
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, faded);
    return palette;
}

QPalette PaletteOf(const QString& name, QStyle* fusion)
{
    if (name == "Roma")
        return Tinted(QColor(0xF3, 0xEC, 0xDF), QColor(0xFF, 0xFB, 0xF4), QColor(0x30, 0x20, 0x10),
                      QColor(0xB0, 0x4A, 0x2C));
    if (name == "Aluminum")
        return Tinted(QColor(0xD8, 0xDC, 0xE0), QColor(0xF4, 0xF5, 0xF6), Qt::black,
                      QColor(0x50, 0x6A, 0x85));
    if (name == "Whidbey")
        return Tinted(QColor(0xE3, 0xEC, 0xF7), Qt::white, Qt::black, QColor(0x31, 0x6A, 0xC5));
    if (name == "Xito") {
        // Every second row a shade lighter than the others; links and the selection dark
        // and light enough for their text.
        QPalette dark =
            Tinted(QColor(0x35, 0x35, 0x38), QColor(0x23, 0x23, 0x26), QColor(0xE8, 0xE8, 0xE8),
                   QColor(0x1F, 0x6A, 0xB8), QColor(0x2E, 0x2E, 0x33));
        dark.setColor(QPalette::ToolTipBase, QColor(0x23, 0x23, 0x26));
        dark.setColor(QPalette::Link, QColor(0x8A, 0xB8, 0xF0));
        dark.setColor(QPalette::LinkVisited, QColor(0xC0, 0xA0, 0xF0));
        dark.setColor(QPalette::PlaceholderText, QColor(0xA0, 0xA0, 0xA4));
        dark.setColor(QPalette::BrightText, Qt::white);
        return dark;
    }
    QPalette light = fusion->standardPalette();
    // Fusion's own selection is too light for the white text on it.
    light.setColor(QPalette::Highlight, QColor(0x2A, 0x6F, 0xAE));
    return light;
}

// The ink, as it shows over the first background, made to read on both backgrounds (which
// a theme keeps both light or both dark).
QColor ReadableOnBoth(const QColor& ink, const QColor& first, const QColor& second)
{
    const QColor shown = ColorContrast::Over(ink, first);
    return ColorContrast::Readable(ColorContrast::Readable(shown, first), second);
}

// Whatever palette a theme or the desktop gives, its text reads on its backgrounds: a text
// colour too near its background is made darker or lighter, and so is a selection too light
// for its text.
QPalette Legible(QPalette palette)
{
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::Text, QPalette::Base},
        {QPalette::WindowText, QPalette::Window},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::ToolTipText, QPalette::ToolTipBase}};
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const auto& [text, background] : pairs)
            palette.setColor(group, text,
                             ColorContrast::Readable(palette.color(group, text),
                                                     palette.color(group, background)));
        // Aimed above the least text needs: a small letter's smoothed strokes never show the
        // whole text colour on it.
        palette.setColor(group, QPalette::Highlight,
                         ColorContrast::Readable(palette.color(group, QPalette::Highlight),
                                                 palette.color(group, QPalette::HighlightedText),
                                                 ColorContrast::ReadableText + 1));
        // A grid's "(null)" is drawn in the placeholder colour on the rows of both colours,
        // a link on a window or a list.
        for (const auto& [ink, first, second] :
             {std::tuple{QPalette::PlaceholderText, QPalette::Base, QPalette::AlternateBase},
              std::tuple{QPalette::Link, QPalette::Window, QPalette::Base}})
            palette.setColor(group, ink,
                             ReadableOnBoth(palette.color(group, ink), palette.color(group, first),
                                            palette.color(group, second)));
    }
    return palette;
}

// Draws with the named style and the pictures every theme needs; the style is made anew only
// when its base changes.
void UseStyle(const QString& base)
{
    const auto* shown = qobject_cast<const TThemeStyle*>(QApplication::style());
    if (!shown || shown->BaseName().compare(base, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(new TThemeStyle(base));
}

// A bar's "»" made before the theme's style was in force still shows the old style's picture.
void RefreshOverflowButtons()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* button = qobject_cast<QToolButton*>(widget);
        auto* bar = button ? qobject_cast<QToolBar*>(button->parentWidget()) : nullptr;
        if (bar && button->objectName() == "qt_toolbar_ext_button")
            button->setIcon(QApplication::style()->standardIcon(
                bar->orientation() == Qt::Horizontal ? QStyle::SP_ToolBarHorizontalExtensionButton
                                                     : QStyle::SP_ToolBarVerticalExtensionButton,
                nullptr, button));
    }
}
} // namespace

const QStringList& TThemes::Names()
{
    static const QStringList names{"Default", "OfficeXP", "Roma", "Aluminum", "Whidbey", "Xito"};
    return names;
}

AnsiString TThemes::Current()
{
    return InForce();
}

AnsiString TThemes::Stored(const AnsiString& section)
{
    return TConfig::Instance()->OpenSection(section)->ReadString("Theme", "OfficeXP");
}

void TThemes::Apply(const AnsiString& name)
{
    const QString chosen = QString::fromStdString(name);
    Desktop();
    if (!Names().contains(chosen) || chosen == "Default") {
        UseStyle(Desktop().Style);
        QApplication::setPalette(Legible(Desktop().Palette));
        InForce() = "Default";
    } else {
        UseStyle("Fusion");
        QApplication::setPalette(Legible(PaletteOf(chosen, QApplication::style())));
        InForce() = name;
    }
    RefreshOverflowButtons();
    // Colours the windows took from the theme when they opened (the editors' text, the
    // database bars) are taken again.
    TEnvironmentChanges::Instance()->Announce();
}
