/*
 * Extends Qt's accessible application object so that its visible menus follow its windows as
 * children. Indexes 0 to n-1 are the n windows Qt reports, and n onward are the menus OpenMenus
 * finds at the moment of the call. childCount, child and indexOfChild each rebuild both lists, so
 * their answers match only while no menu opens or closes between calls.
 */
#include "core/ui/TApplicationAccessible.h"

#include <QApplication>
#include <QMenu>

namespace
{
QAccessibleInterface* Factory(const QString&, QObject* object)
{
    // Only the application object gets this interface; for any other object the factory returns
    // nullptr.
    return object && object == qApp ? new TApplicationAccessible : nullptr;
}
} // namespace

void TApplicationAccessible::Install()
{
    // The flag makes every call after the first do nothing, so the factory is registered once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(Factory);
}

QList<QWidget*> TApplicationAccessible::OpenMenus()
{
    QList<QWidget*> menus;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(window) && window->isVisible())
            menus.append(window);
    return menus;
}

int TApplicationAccessible::childCount() const
{
    return QAccessibleApplication::childCount() + int(OpenMenus().size());
}

int TApplicationAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const int window = QAccessibleApplication::indexOfChild(child);
    if (window >= 0 || !child)
        return window;
    const qsizetype menu = OpenMenus().indexOf(child->object());
    // With 3 windows and the child second in the menu list, the index is 3 + 1 = 4; a child that
    // is neither a window nor an open menu gets -1.
    return menu < 0 ? -1 : QAccessibleApplication::childCount() + int(menu);
}

QAccessibleInterface* TApplicationAccessible::child(int index) const
{
    const int windows = QAccessibleApplication::childCount();
    // Negative indexes also go to the base class.
    if (index < windows)
        return QAccessibleApplication::child(index);
    const QList<QWidget*> menus = OpenMenus();
    // With 3 windows, index 4 is menus[1]; an index past the last open menu gives nullptr.
    return index - windows < menus.size()
               ? QAccessible::queryAccessibleInterface(menus[index - windows])
               : nullptr;
}
