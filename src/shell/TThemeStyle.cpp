#include "shell/TThemeStyle.h"

#include <QAbstractItemView>
#include <QPainter>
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
// How Fusion draws an outline: in the window colour made darker by this much (a radio
// button's circle darker still), on the window or on a list's base colour; a focused or
// default one in the selection colour made darker by less. Each is aimed above the least the
// guidelines ask: the edges are smoothed into their background and a check box's drawn a
// shade lighter; a radio button's thin circle is smoothed all along, and shows its colour
// nowhere whole.
using TOutline = TThemeStyle::TOutline;
constexpr TOutline Outline{140, ColorContrast::SeenOutline + 1};
constexpr TOutline RadioOutline{150, ColorContrast::SeenOutline + 3};
constexpr int FocusOutlineDarker = 125;

// The colour whose darker shade stands out from both backgrounds.
QColor OutlineSource(const QColor& source, const TOutline& outline, const QPalette& around)
{
    const QColor shown = source.darker(outline.Darker);
    const QColor wanted = ColorContrast::Readable(
        ColorContrast::Readable(shown, around.color(QPalette::Window), outline.Aim),
        around.color(QPalette::Base), outline.Aim);
    return wanted == shown ? source : wanted.lighter(outline.Darker);
}

// A check box in a selected cell of a list has the selection around it, not the window or
// the list.
QPalette WithSeenOutlines(QPalette palette, bool onSelection, const TOutline& outline)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setCurrentColorGroup(group);
        QPalette around = palette;
        if (onSelection)
            for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
                around.setColor(group, role, palette.color(group, QPalette::Highlight));
        palette.setColor(group, QPalette::Window,
                         OutlineSource(around.color(QPalette::Window), outline, around));
        palette.setColor(group, QPalette::Highlight,
                         OutlineSource(around.color(QPalette::Highlight),
                                       {FocusOutlineDarker, outline.Aim}, around));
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

// Whether the widget is an area the user types text into: an editor or a text box.
bool IsTextArea(const QWidget* widget)
{
    return widget && (widget->inherits("QsciScintillaBase") || widget->inherits("QTextEdit") ||
                      widget->inherits("QPlainTextEdit"));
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

bool TThemeStyle::DrawsWithFusion() const
{
    return BaseName().compare(QStringLiteral("Fusion"), Qt::CaseInsensitive) == 0;
}

template <class Draw>
void TThemeStyle::Outlined(const QStyleOption* option, Draw draw, bool onSelection,
                           const TOutline& outline) const
{
    if (OutliningNow() || !option || !DrawsWithFusion()) {
        draw();
        return;
    }
    // The option is the caller's own, made for this drawing: lent for it and given back.
    auto* lent = const_cast<QStyleOption*>(option);
    const QPalette kept = lent->palette;
    lent->palette = WithSeenOutlines(kept, onSelection, outline);
    OutliningNow() = true;
    draw();
    OutliningNow() = false;
    lent->palette = kept;
}

void TThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const
{
    const auto base = [&] { QProxyStyle::drawPrimitive(element, option, painter, widget); };
    switch (element) {
    case PE_FrameLineEdit:
    case PE_PanelButtonCommand:
    case PE_IndicatorCheckBox:
        Outlined(option, base, false, Outline);
        break;
    case PE_Frame:
        // The edge of an area the user types into, as a field's: its paper is a shade off the
        // window.
        if (IsTextArea(widget))
            Outlined(option, base, false, Outline);
        else
            base();
        break;
    case PE_IndicatorRadioButton:
        DrawRadioCircle(option, painter, widget);
        break;
    case PE_IndicatorItemViewItemCheck:
        Outlined(option, base, option && (option->state & State_Selected), Outline);
        break;
    case PE_FrameFocusRect:
        // A tree view asks for its focused row's frame for no widget.
        if (DrawsWithFusion() && option &&
            (!widget || qobject_cast<const QAbstractItemView*>(widget)))
            DrawItemFocus(*option, painter);
        else
            base();
        break;
    default:
        base();
    }
}

void TThemeStyle::DrawItemFocus(const QStyleOption& option, QPainter* painter) const
{
    // Fusion fills the focused row with a tint of the selection colour, over its text and check
    // boxes: the frame alone shows the focus, and leaves them as they read.
    if (!(option.state & State_KeyboardFocusChange))
        return;
    QColor frame = option.palette.color(QPalette::Highlight).darker(125);
    frame.setAlpha(80);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->translate(0.5, 0.5);
    painter->setPen(frame.darker(120));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(option.rect.adjusted(0, 0, -1, -1), 1, 1);
    painter->restore();
}

void TThemeStyle::DrawRadioCircle(const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button || !DrawsWithFusion()) {
        QProxyStyle::drawPrimitive(PE_IndicatorRadioButton, option, painter, widget);
        return;
    }
    // Fusion's focused circle is the selection colour made darker and never lighter than a
    // mid tone, which a dark window swallows: the circle keeps its outline, and the focus shows
    // in the frame around the button's text.
    QStyleOptionButton unfocused = *button;
    unfocused.state &= ~State_HasFocus;
    Outlined(
        &unfocused,
        [&] { QProxyStyle::drawPrimitive(PE_IndicatorRadioButton, &unfocused, painter, widget); },
        false, RadioOutline);
}

void TThemeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* painter, const QWidget* widget) const
{
    const auto base = [&] { QProxyStyle::drawComplexControl(control, option, painter, widget); };
    if (control == CC_ComboBox || control == CC_SpinBox)
        Outlined(option, base, false, Outline);
    else
        base();
}
