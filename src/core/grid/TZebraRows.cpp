#include "core/grid/TZebraRows.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QPalette>

#include "core/settings/TConfig.h"
#include "core/settings/TEnvironmentChanges.h"
#include "core/text/ColorContrast.h"
#include "core/text/ColorValues.h"

namespace
{
// Set on a view that takes its colour again at every change of the settings or the theme.
constexpr const char* FollowingProperty = "zebraRowsFollow";

void Colour(QAbstractItemView* view)
{
    const TColor chosen = TConfig::Instance()
                              ->OpenSection("Environment\\Preferences")
                              ->ReadInteger("GridZebraColor", TZebraRows::DefaultColor);
    const QPalette& theme = QGuiApplication::palette();
    // The default is a light grey, which under a dark theme's light text would not read.
    const QColor colour =
        chosen == TZebraRows::DefaultColor && ColorContrast::IsDark(theme.color(QPalette::Base))
            ? theme.color(QPalette::AlternateBase)
            : Colors::ToQColor(chosen);
    // Only that colour of its own: the rest of the view's colours follow the theme.
    QPalette colors;
    colors.setColor(QPalette::AlternateBase, colour);
    view->setPalette(colors);
}
} // namespace

void TZebraRows::Apply(QAbstractItemView* view)
{
    Colour(view);
    view->setAlternatingRowColors(true);
    if (view->property(FollowingProperty).toBool())
        return;
    view->setProperty(FollowingProperty, true);
    QObject::connect(TEnvironmentChanges::Instance(), &TEnvironmentChanges::Changed, view,
                     [view] { Colour(view); });
}
