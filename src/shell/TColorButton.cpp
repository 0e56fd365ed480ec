/*
 * Builds a colour-picking tool button whose icon and menu swatches are painted for the current
 * palette. SetColor is the single path that stores the colour, repaints the icon, sets the tooltip
 * and accessible description, and emits ColorChanged. Menu entries and the "More..." dialog both
 * end in it. A palette change repaints the icon and rebuilds the whole menu, since each swatch's
 * frame depends on the palette.
 */
#include "shell/TColorButton.h"

#include <QColorDialog>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include "core/text/ColorContrast.h"

namespace
{
struct NamedColor {
    const char* Caption;
    TColor Color;
};

const NamedColor BasicColors[] = {
    {"Black", 0x000000},    {"Maroon", 0x000080},  {"Green", 0x008000},       {"Olive", 0x008080},
    {"Navy", 0x800000},     {"Purple", 0x800080},  {"Teal", 0x808000},        {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},   {"Red", 0x0000FF},     {"Lime", 0x00FF00},        {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},     {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},        {"White", 0xFFFFFF},
    {"Sky blue", 0xF0CAA6}, {"Cream", 0xF0FBFF},   {"Money green", 0xC0DCC0},
};

const NamedColor SystemColors[] = {
    {"Window", Colors::clWindow},
    {"Window text", static_cast<TColor>(0x80000008u)},
    {"Button face", Colors::clBtnFace},
    {"Highlight", static_cast<TColor>(0x8000000Du)},
    {"Highlight text", static_cast<TColor>(0x8000000Eu)},
    {"Application workspace", Colors::clAppWorkSpace},
};

// A swatch's frame stands out from both the window and a list behind it (3:1 and more, as its
// one pixel's edge is what shows where the colour is near the background's).
QColor FrameColor(const QPalette& around)
{
    constexpr double aim = ColorContrast::SeenOutline + 1;
    // The grey is first made readable against the window colour, and that result then against the
    // list's base colour, so one frame serves both backgrounds.
    return ColorContrast::Readable(
        ColorContrast::Readable(QColor(Qt::darkGray), around.color(QPalette::Window), aim),
        around.color(QPalette::Base), aim);
}

QIcon Swatch(TColor color, const QPalette& around)
{
    QPixmap picture(16, 16);
    const QColor shown = Colors::ToQColor(color);
    // A colour with no valid QColor shows as a transparent swatch crossed by a diagonal; with the
    // tooltip "None", this marks no colour.
    picture.fill(shown.isValid() ? shown : QColor(Qt::transparent));
    QPainter painter(&picture);
    painter.setPen(FrameColor(around));
    // With a one-pixel pen, 0..15 is the outermost ring of the 16-pixel picture.
    painter.drawRect(0, 0, 15, 15);
    if (!shown.isValid())
        painter.drawLine(0, 15, 15, 0);
    return QIcon(picture);
}
} // namespace

TColorButton::TColorButton(QWidget* parent) : QToolButton(parent), menu_(new QMenu(this))
{
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setMenu(menu_);
    FillMenu();
    // This first SetColor emits ColorChanged before anyone can have connected to it.
    SetColor(color_);
}

void TColorButton::SetColor(TColor color)
{
    color_ = color;
    setIcon(Swatch(color, palette()));
    const QColor shown = Colors::ToQColor(color);
    setToolTip(shown.isValid() ? shown.name() : QString("None"));
    // A screen reader tells the colour after the name of what it colours.
    setAccessibleDescription(toolTip());
    // Emitted on every call, even when the colour is unchanged.
    emit ColorChanged(color);
}

void TColorButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        setIcon(Swatch(color_, palette()));
        FillMenu();
    }
}

void TColorButton::SetNoneEntry(bool offered)
{
    noneOffered_ = offered;
    FillMenu();
}

void TColorButton::FillMenu()
{
    // Clearing deletes the old menu-owned actions along with their connections, so rebuilding
    // after a palette change or SetNoneEntry does not stack duplicate entries.
    menu_->clear();
    if (noneOffered_) {
        AddEntry("None", Colors::clNone);
        menu_->addSeparator();
    }
    for (const NamedColor& entry : BasicColors)
        AddEntry(entry.Caption, entry.Color);
    menu_->addSeparator();
    for (const NamedColor& entry : SystemColors)
        AddEntry(entry.Caption, entry.Color);
    menu_->addSeparator();
    connect(menu_->addAction("More..."), &QAction::triggered, this, &TColorButton::ChooseMore);
}

void TColorButton::AddEntry(const QString& caption, TColor color)
{
    QAction* entry = menu_->addAction(Swatch(color, palette()), caption);
    connect(entry, &QAction::triggered, this, [this, color] { SetColor(color); });
}

void TColorButton::ChooseMore()
{
    const QColor chosen = QColorDialog::getColor(Colors::ToQColor(color_), this);
    // Cancel gives an invalid colour, which leaves the current one.
    if (chosen.isValid())
        SetColor(Colors::FromQColor(chosen));
}
