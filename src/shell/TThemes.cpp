#include "shell/TThemes.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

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

QPalette Tinted(QColor window, QColor base, QColor text, QColor highlight)
{
    QPalette palette(window);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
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
        QPalette dark = Tinted(QColor(0x35, 0x35, 0x38), QColor(0x23, 0x23, 0x26),
                               QColor(0xE8, 0xE8, 0xE8), QColor(0x2A, 0x82, 0xDA));
        dark.setColor(QPalette::ToolTipBase, QColor(0x23, 0x23, 0x26));
        return dark;
    }
    return fusion->standardPalette();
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

void TThemes::Apply(const AnsiString& name)
{
    const QString chosen = QString::fromStdString(name);
    Desktop();
    if (!Names().contains(chosen) || chosen == "Default") {
        if (QApplication::style()->name() != Desktop().Style)
            QApplication::setStyle(QStyleFactory::create(Desktop().Style));
        QApplication::setPalette(Desktop().Palette);
        InForce() = "Default";
        return;
    }
    if (QApplication::style()->name().compare("fusion", Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(PaletteOf(chosen, QApplication::style()));
    InForce() = name;
}
