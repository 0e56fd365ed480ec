/*
 * Keeps keys from changing a closed combo box's entry: moving and printable keys open its list and
 * go to it, and other chords with Alt, Ctrl or Meta are dropped.
 */
#include "core/ui/TListChoiceKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

TListChoiceKeys::TListChoiceKeys(QComboBox* box) : QObject(box), box_(box)
{
    box_->installEventFilter(this);
}

bool TListChoiceKeys::Moves(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

bool TListChoiceKeys::Searches(const QKeyEvent& key)
{
    // Space is no search letter; it passes on to the box.
    return !key.text().isEmpty() && key.text().front().isPrint() && key.key() != Qt::Key_Space;
}

bool TListChoiceKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Once the list is open it takes the keys itself, so the filter steps aside.
    if (watched != box_ || event->type() != QEvent::KeyPress || box_->view()->isVisible())
        return false;
    auto& key = *static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers held =
        key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    const bool opens =
        held == Qt::AltModifier && (key.key() == Qt::Key_Up || key.key() == Qt::Key_Down);
    // Only Alt+Up and Alt+Down pass here, and the next test returns false for them so the box
    // opens its list itself.
    if (held && !opens)
        return true;
    if (held || !(Moves(key) || Searches(key)))
        return false;
    OpenListWith(key);
    return true;
}

// The list opens on the box's entry and takes the key, as it would have once open.
void TListChoiceKeys::OpenListWith(const QKeyEvent& key)
{
    box_->showPopup();
    QAbstractItemView* list = box_->view();
    if (Moves(key)) {
        // Shift is dropped too, so Shift+Down moves the list's current row as Down would.
        QKeyEvent moved(QEvent::KeyPress, key.key(), Qt::NoModifier);
        QApplication::sendEvent(list, &moved);
    } else {
        list->keyboardSearch(key.text());
    }
}
