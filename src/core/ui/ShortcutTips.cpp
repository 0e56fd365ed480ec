/*
 * Appends the names of an action's non-empty shortcuts to its tool tip, in the desktop's own
 * notation.
 */
#include "core/ui/ShortcutTips.h"

#include <QAction>
#include <QStringList>

namespace ShortcutTips
{

QString WithKeys(const QString& tip, const QList<QKeySequence>& keys)
{
    QStringList names;
    for (const QKeySequence& key : keys)
        if (!key.isEmpty())
            names << key.toString(QKeySequence::NativeText);
    if (names.isEmpty())
        return tip;
    // The tip "Executes a given query" with Ctrl+E and F5 gives "Executes a given query (Ctrl+E,
    // F5)".
    return tip + " (" + names.join(", ") + ")";
}

void Show(QAction* action, const QList<QKeySequence>& furtherKeys)
{
    // The action's own shortcuts come first, then furtherKeys, in the order given.
    action->setToolTip(WithKeys(action->toolTip(), action->shortcuts() + furtherKeys));
}

} // namespace ShortcutTips
