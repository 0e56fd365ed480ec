#include "shell/TThemeStyle.h"

#include <QStyleFactory>
#include <QStyleOption>

#include "core/text/ColorContrast.h"
#include "shell/TChevronIcon.h"
#include "shell/TTintedIcon.h"

namespace
{
// How much of a disabled picture shows over its background.
constexpr double DisabledOpacity = 0.4;

QImage Faded(const QPixmap& pixmap)
{
    QImage picture = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, int(qAlpha(line[x]) * DisabledOpacity));
        }
    }
    return picture;
}
// Fusion draws a control's outline in the window colour made darker by this much (a
// focused or default one in the selection colour, less so), and check boxes and fields sit on
// the window or on a list's base colour.
constexpr int OutlineDarker = 140;
constexpr int FocusOutlineDarker = 125;
// Aimed above the least the guidelines ask: the edges are smoothed into their background and
// a check box's drawn a shade lighter.
constexpr double OutlineAim = ColorContrast::SeenOutline + 1;

// The colour whose darker shade stands out from both backgrounds.
QColor OutlineSource(const QColor& source, int darker, const QPalette& around)
{
    const QColor wanted = ColorContrast::Readable(
        ColorContrast::Readable(source.darker(darker), around.color(QPalette::Window), OutlineAim),
        around.color(QPalette::Base), OutlineAim);
    return wanted == source.darker(darker) ? source : wanted.lighter(darker);
}

// A check box in a selected cell of a list has the selection around it, not the window or
// the list.
QPalette WithSeenOutlines(QPalette palette, bool onSelection)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setCurrentColorGroup(group);
        QPalette around = palette;
        if (onSelection)
            for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
                around.setColor(group, role, palette.color(group, QPalette::Highlight));
        palette.setColor(group, QPalette::Window,
                         OutlineSource(around.color(QPalette::Window), OutlineDarker, around));
        palette.setColor(
            group, QPalette::Highlight,
            OutlineSource(around.color(QPalette::Highlight), FocusOutlineDarker, around));
    }
    return palette;
}

// The window buttons of a child window, also where a maximised one shows them in the menu bar.
bool IsWindowButton(QStyle::StandardPixmap icon)
{
    return icon == QStyle::SP_TitleBarMinButton || icon == QStyle::SP_TitleBarMaxButton ||
           icon == QStyle::SP_TitleBarNormalButton || icon == QStyle::SP_TitleBarCloseButton;
}

// The pictures of a dialog's standard buttons (OK, Close, Yes, ...).
bool IsDialogButton(QStyle::StandardPixmap icon)
{
    return (icon >= QStyle::SP_DialogOkButton && icon <= QStyle::SP_DialogNoButton) ||
           (icon >= QStyle::SP_DialogYesToAllButton && icon <= QStyle::SP_RestoreDefaultsButton);
}

// The signs of a message box: information, warning, error, question.
bool IsMessageSign(QStyle::StandardPixmap icon)
{
    return icon >= QStyle::SP_MessageBoxInformation && icon <= QStyle::SP_MessageBoxQuestion;
}

// Whether a drawing of the base style is under way with the outlines' palette already.
bool& OutliningNow()
{
    static bool now = false;
    return now;
}
} // namespace

TThemeStyle::TThemeStyle(const QString& base) : QProxyStyle(QStyleFactory::create(base)) {}

QString TThemeStyle::BaseName() const
{
    return baseStyle()->name();
}

QPixmap TThemeStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                         const QStyleOption* option) const
{
    if (mode != QIcon::Disabled)
        return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
    QPixmap faded = QPixmap::fromImage(Faded(pixmap));
    faded.setDevicePixelRatio(pixmap.devicePixelRatio());
    return faded;
}

QIcon TThemeStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                const QWidget* widget) const
{
    if (icon == SP_ToolBarHorizontalExtensionButton)
        return QIcon(new TChevronIcon(Qt::Horizontal));
    if (icon == SP_ToolBarVerticalExtensionButton)
        return QIcon(new TChevronIcon(Qt::Vertical));
    if (IsWindowButton(icon))
        return QIcon(new TTintedIcon(QProxyStyle::standardIcon(icon, option, widget)));
    if (IsMessageSign(icon))
        return QIcon(
            new TTintedIcon(QProxyStyle::standardIcon(icon, option, widget), TTint::Deepened));
    if (IsDialogButton(icon))
        return QIcon(
            new TTintedIcon(QProxyStyle::standardIcon(icon, option, widget), TTint::WhereUnseen));
    return QProxyStyle::standardIcon(icon, option, widget);
}

template <class Draw>
void TThemeStyle::Outlined(const QStyleOption* option, Draw draw, bool onSelection) const
{
    if (OutliningNow() || !option ||
        BaseName().compare(QStringLiteral("Fusion"), Qt::CaseInsensitive) != 0) {
        draw();
        return;
    }
    // The option is the caller's own, made for this drawing: lent for it and given back.
    auto* lent = const_cast<QStyleOption*>(option);
    const QPalette kept = lent->palette;
    lent->palette = WithSeenOutlines(kept, onSelection);
    OutliningNow() = true;
    draw();
    OutliningNow() = false;
    lent->palette = kept;
}

void TThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const
{
    switch (element) {
    case PE_FrameLineEdit:
    case PE_PanelButtonCommand:
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton:
        Outlined(option, [&] { QProxyStyle::drawPrimitive(element, option, painter, widget); });
        break;
    case PE_IndicatorItemViewItemCheck:
        Outlined(
            option, [&] { QProxyStyle::drawPrimitive(element, option, painter, widget); },
            option && (option->state & State_Selected));
        break;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void TThemeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* painter, const QWidget* widget) const
{
    if (control == CC_ComboBox || control == CC_SpinBox)
        Outlined(option,
                 [&] { QProxyStyle::drawComplexControl(control, option, painter, widget); });
    else
        QProxyStyle::drawComplexControl(control, option, painter, widget);
}
