#include "core/ui/TFixedDialogSize.h"

#include <QEvent>
#include <QWidget>

void TFixedDialogSize::Keep(QWidget* dialog)
{
    dialog->installEventFilter(new TFixedDialogSize(dialog));
}

void TFixedDialogSize::Resize(QWidget* dialog, QSize size)
{
    if (dialog->minimumSize() == dialog->maximumSize())
        dialog->setFixedSize(size);
    else
        dialog->resize(size);
}

TFixedDialogSize::TFixedDialogSize(QWidget* dialog) : QObject(dialog), dialog_(dialog) {}

// The show event comes before the window is mapped, so the window manager sees the fixed
// size from the start; a layout asking for more room while shown grows the dialog.
bool TFixedDialogSize::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dialog_ && (event->type() == QEvent::Show ||
                               (event->type() == QEvent::LayoutRequest && dialog_->isVisible())))
        Fix();
    return false;
}

void TFixedDialogSize::Fix()
{
    const QSize size = dialog_->size().expandedTo(dialog_->minimumSizeHint());
    if (dialog_->minimumSize() != size || dialog_->maximumSize() != size)
        dialog_->setFixedSize(size);
}
