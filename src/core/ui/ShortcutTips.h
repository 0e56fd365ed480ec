#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;

// A command's keys named in its tool tip, as desktop programs show them: "Connect (F2)",
// "Executes a given query (Ctrl+E, F5)". Menus show the keys of their items themselves.
namespace ShortcutTips
{

// The tip followed by the keys in brackets; the tip alone when there are none.
QString WithKeys(const QString& tip, const QList<QKeySequence>& keys);
// The action's tool tip gains its own keys and the further keys that also run it.
void Show(QAction* action, const QList<QKeySequence>& furtherKeys = {});

} // namespace ShortcutTips
