/*
 * Gives each QComboBox its own accessible interface through a factory. A reader gets the box's
 * label as its name, the current entry as its value, and the popup list plus any line edit as its
 * children. Both the show-menu and press actions open or close the popup, depending on whether its
 * list is visible. Parts fixes the child order that childCount, child and indexOfChild all share.
 */
#include "core/ui/TComboBoxAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>

namespace
{
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    auto* box = qobject_cast<QComboBox*>(object);
    // Both checks must hold; any other object gets nullptr and is left to other readers.
    if (className == QLatin1String("QComboBox") && box)
        return new TComboBoxAccessible(box);
    return nullptr;
}
} // namespace

// The ComboBox role is fixed here, and Box() later recovers the widget from the base class.
TComboBoxAccessible::TComboBoxAccessible(QComboBox* box)
    : QAccessibleWidget(box, QAccessible::ComboBox)
{
}

void TComboBoxAccessible::Install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(Factory);
}

QComboBox* TComboBoxAccessible::Box() const
{
    // The static_cast holds because the constructor only ever receives a QComboBox.
    return static_cast<QComboBox*>(widget());
}

QString TComboBoxAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return Box()->currentText();
    if (kind == QAccessible::Accelerator)
        return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
    return QAccessibleWidget::text(kind);
}

QAccessible::State TComboBoxAccessible::state() const
{
    QAccessible::State shown = QAccessibleWidget::state();
    shown.expandable = true;
    // expanded follows the popup list's visibility, read afresh on each call.
    shown.expanded = Box()->view()->isVisible();
    shown.editable = Box()->isEditable();
    return shown;
}

QList<QObject*> TComboBoxAccessible::Parts() const
{
    // The list view is always child 0; the line edit, present only in an editable box, is child 1.
    QList<QObject*> parts{Box()->view()};
    if (Box()->lineEdit())
        parts.append(Box()->lineEdit());
    return parts;
}

int TComboBoxAccessible::childCount() const
{
    return int(Parts().size());
}

QAccessibleInterface* TComboBoxAccessible::child(int index) const
{
    const QList<QObject*> parts = Parts();
    if (index < 0 || index >= parts.size())
        return nullptr;
    // The line typed in is read by the box's name, which its label gives the box alone.
    if (QLineEdit* line = Box()->lineEdit();
        line == parts[index] && line->accessibleName().isEmpty())
        line->setAccessibleName(text(QAccessible::Name));
    // The name is copied only while the line edit has none, so once it is set, a later change to
    // the box's name does not reach it.
    return QAccessible::queryAccessibleInterface(parts[index]);
}

int TComboBoxAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Any object other than the list or the line edit gives -1, as does a null child.
    return child ? int(Parts().indexOf(child->object())) : -1;
}

QStringList TComboBoxAccessible::actionNames() const
{
    return {showMenuAction(), pressAction()};
}

void TComboBoxAccessible::doAction(const QString& action)
{
    // Show-menu and press both toggle the popup: a visible list is hidden and a hidden one is
    // shown. Any other action goes to the base class.
    if (action != showMenuAction() && action != pressAction())
        QAccessibleWidget::doAction(action);
    else if (Box()->view()->isVisible())
        Box()->hidePopup();
    else
        Box()->showPopup();
}

QStringList TComboBoxAccessible::keyBindingsForAction(const QString& action) const
{
    if (action == showMenuAction() || action == pressAction())
        return {text(QAccessible::Accelerator)};
    return QAccessibleWidget::keyBindingsForAction(action);
}
