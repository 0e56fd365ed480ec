#include "core/grid/TZebraRows.h"

#include <QAbstractItemView>
#include <QPalette>

#include "core/settings/TConfig.h"
#include "core/text/ColorValues.h"

void TZebraRows::Apply(QAbstractItemView* view)
{
    const TColor chosen = TConfig::Instance()
                              ->OpenSection("Environment\\Preferences")
                              ->ReadInteger("GridZebraColor", DefaultColor);
    // A palette with no colour of its own follows the theme, also when it changes later.
    QPalette colors;
    if (chosen != DefaultColor)
        colors.setColor(QPalette::AlternateBase, Colors::ToQColor(chosen));
    view->setPalette(colors);
    view->setAlternatingRowColors(true);
}
