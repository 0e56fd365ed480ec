#include "shell/TThemeStyle.h"

#include <QStyleFactory>
#include <QStyleOption>

#include "shell/TChevronIcon.h"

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
    return QProxyStyle::standardIcon(icon, option, widget);
}
