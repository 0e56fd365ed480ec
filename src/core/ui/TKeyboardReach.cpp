#include "core/ui/TKeyboardReach.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

TKeyboardReach::TKeyboardReach(QObject* parent) : QObject(parent) {}

void TKeyboardReach::Install()
{
    static TKeyboardReach* installed = nullptr;
    if (installed)
        return;
    installed = new TKeyboardReach(qApp);
    qApp->installEventFilter(installed);
}

bool TKeyboardReach::TakesTab(const QWidget* control)
{
    if (const auto* view = qobject_cast<const QAbstractItemView*>(control))
        return view->tabKeyNavigation();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(control))
        return !text->tabChangesFocus() && !text->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(control))
        return !text->tabChangesFocus() && !text->isReadOnly();
    // QScintilla's editors are scroll areas that keep Tab in their own event handling.
    return control->inherits("QsciScintillaBase");
}

bool TKeyboardReach::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Polish) {
        ReachBarButton(watched);
        return false;
    }
    if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
        return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    auto* control = static_cast<QWidget*>(watched);
    if (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier)
        return OpenContextMenu(control);
    return LeaveControl(control, key);
}

// A button a bar made is polished as it first shows, after the bar took its focus away. The
// bar's "»", made with the bar, follows its buttons in the Tab order as it does on the screen.
void TKeyboardReach::ReachBarButton(QObject* widget)
{
    auto* button = qobject_cast<QToolButton*>(widget);
    auto* bar = button ? qobject_cast<QToolBar*>(button->parentWidget()) : nullptr;
    if (!bar)
        return;
    button->setFocusPolicy(Qt::TabFocus);
    auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button", Qt::FindDirectChildrenOnly);
    if (more && more != button)
        QWidget::setTabOrder(button, more);
}

// As the platform passes on the Menu key: at the text cursor, or where the control says its
// current place is.
bool TKeyboardReach::OpenContextMenu(QWidget* control)
{
    const QPoint at = control->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &menu);
    return true;
}

bool TKeyboardReach::LeaveControl(QWidget* control, const QKeyEvent& key)
{
    const bool forward = key.key() == Qt::Key_Tab && key.modifiers() == Qt::ControlModifier;
    const bool backward = key.key() == Qt::Key_Backtab &&
                          key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
    if ((!forward && !backward) || !qobject_cast<QDialog*>(control->window()) || !TakesTab(control))
        return false;
    // The dialog moves the keyboard on as for a Tab its control had let pass.
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
    QApplication::sendEvent(control->window(), &tab);
    return true;
}
