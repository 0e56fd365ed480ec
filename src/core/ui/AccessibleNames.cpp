/*
 * Walks every widget under a root and names each one that has no accessible name yet, choosing by
 * the widget's kind in NameFor. A button that shows words is left alone, a tool bar's extension
 * button is named after its bar, any other button takes its tool tip, and an item view takes the
 * title of the tab page it sits on. Stripped removes mnemonic markers so that captions read as
 * plain words. An empty result leaves the widget untouched.
 */
#include "core/ui/AccessibleNames.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>

namespace
{
// Removes each "&" not followed by another "&", then trims. "&File" gives "File"; in "A&&B" only
// the second "&" is removed, giving "A&B".
QString Stripped(QString caption)
{
    return caption.remove(QRegularExpression("&(?!&)")).trimmed();
}

// The title of the tab whose page holds the view as its only list or grid.
QString PageTitle(QAbstractItemView* view)
{
    // Treats each ancestor in turn as a candidate page. The first ancestor whose parent is a
    // QStackedWidget inside a QTabWidget settles the answer, whether or not a title is found.
    for (QWidget* page = view->parentWidget(); page && page->parentWidget();
         page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (!tabs)
            continue;
        const int index = tabs->indexOf(page);
        const QList<QAbstractItemView*> views = page->findChildren<QAbstractItemView*>();
        // Header views are item views too, so they are not counted; a grid with its two headers
        // still counts as one.
        const bool alone = std::count_if(views.begin(), views.end(), [](QAbstractItemView* one) {
                               return !qobject_cast<QHeaderView*>(one);
                           }) == 1;
        // indexOf gives -1 for a widget that is not one of the tabs' pages, and then no name is
        // given.
        return index >= 0 && alone ? Stripped(tabs->tabText(index)) : QString();
    }
    return {};
}

// A bar's "»" by its bar's title: a window of several bars has one "»" on each.
QString MoreCommands(const QWidget* button)
{
    const QString bar =
        button->parentWidget() ? Stripped(button->parentWidget()->windowTitle()) : QString();
    // A bar titled "&Edit" gives "More Edit commands"; an untitled bar, or a button with no
    // parent, gives "More commands".
    return bar.isEmpty() ? QString("More commands") : "More " + bar + " commands";
}

QString NameFor(QWidget* control)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        if (!Stripped(button->text()).isEmpty())
            return {};
        // This is the object name Qt gives a tool bar's extension button.
        if (button->objectName() == QLatin1String("qt_toolbar_ext_button"))
            return MoreCommands(button);
        return button->toolTip();
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(control))
        return PageTitle(view);
    return {};
}
} // namespace

void AccessibleNames::Complete(QWidget* root)
{
    // findChildren searches recursively, so controls nested at any depth are reached, and a name
    // set beforehand is kept.
    for (QWidget* control : root->findChildren<QWidget*>()) {
        if (!control->accessibleName().isEmpty())
            continue;
        const QString name = NameFor(control);
        if (!name.isEmpty())
            control->setAccessibleName(name);
    }
}
