#include "core/ui/TInputBlock.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace
{

bool IsUserInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        // The window manager's close button, not the program's own closing.
        return event.spontaneous();
    default:
        return false;
    }
}

} // namespace

TInputBlock::TInputBlock(const QWidget* allowed, QWidget* keepKeysOf)
    : allowed_(allowed), keepKeysOf_(keepKeysOf)
{
    qApp->installEventFilter(this);
}

TInputBlock::~TInputBlock()
{
    qApp->removeEventFilter(this);
}

bool TInputBlock::Within(const QWidget* window, QObject* target)
{
    if (auto* handle = qobject_cast<QWindow*>(target))
        return window->windowHandle() == handle;
    auto* widget = qobject_cast<QWidget*>(target);
    return widget && (widget == window || window->isAncestorOf(widget));
}

bool TInputBlock::Allowed(QObject* target) const
{
    if (Within(allowed_, target))
        return true;
    for (const QPointer<QWidget>& box : opened_)
        if (box && Within(box, target))
            return true;
    return false;
}

// A key reaches the window first, which hands it to its focused control.
bool TInputBlock::KeepsKeysOf(QObject* target) const
{
    auto* window = qobject_cast<QWindow*>(target);
    return keepKeysOf_ && window && keepKeysOf_->window()->windowHandle() == window;
}

bool TInputBlock::eventFilter(QObject* target, QEvent* event)
{
    // A modal box opened during the wait (an error, a question) is the user's to answer: the
    // windows it stands over stay blocked by its modality.
    if (event->type() == QEvent::Show) {
        auto* widget = qobject_cast<QWidget*>(target);
        if (widget && widget->isWindow() && widget->isModal() && !Within(allowed_, widget))
            opened_.emplace_back(widget);
        return false;
    }
    if (givingBack_ || !IsUserInput(*event) || Allowed(target))
        return false;
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        KeepsKeysOf(target))
        kept_.emplace_back(static_cast<QKeyEvent*>(event)->clone());
    return true;
}

bool TInputBlock::BoxOpen() const
{
    for (const QPointer<QWidget>& box : opened_)
        if (box && box->isVisible())
            return true;
    return false;
}

void TInputBlock::GiveBackKeys()
{
    givingBack_ = true;
    std::vector<std::unique_ptr<QKeyEvent>> keys;
    keys.swap(kept_);
    for (const std::unique_ptr<QKeyEvent>& key : keys)
        if (keepKeysOf_ && keepKeysOf_->window()->windowHandle())
            QCoreApplication::sendEvent(keepKeysOf_->window()->windowHandle(), key.get());
    givingBack_ = false;
}
