/*
 * Centres a dialog on its screen's available area when it shows while its owning window is still
 * hidden; eventFilter calls Place on each top-level dialog's Show.
 */
#include "shell/TDialogPlacement.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

bool TDialogPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
            Place(dialog);
    return QObject::eventFilter(watched, event);
}

void TDialogPlacement::Place(QDialog* dialog)
{
    const QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    // Left alone: a dialog with no owner, one whose owner is visible (Qt centres those), or one
    // already placed by code (WA_Moved).
    if (!owner || owner->isVisible() || dialog->testAttribute(Qt::WA_Moved))
        return;
    const QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    dialog->move(frame.topLeft());
}
