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

TInputBlock::TInputBlock(const QWidget* allowed, QWidget* keepKeysOf,
                         std::function<void()> onEscape)
    : allowed_(allowed), keepKeysOf_(keepKeysOf), onEscape_(std::move(onEscape))
{
    qApp->installEventFilter(this);
}

TInputBlock::~TInputBlock()
{
    qApp->removeEventFilter(this);
    // Keys a block left by an exception kept are not given to a later wait's window.
    std::erase_if(Kept(), [this](const TKept& kept) { return kept.Block == this; });
}

std::deque<TInputBlock::TKept>& TInputBlock::Kept()
{
    static std::deque<TKept> kept;
    return kept;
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
        KeepsKeysOf(target)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (onEscape_ && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            if (event->type() == QEvent::KeyPress)
                onEscape_();
        } else {
            Kept().push_back(
                {this, keepKeysOf_->window(), std::unique_ptr<QKeyEvent>(key->clone())});
        }
    }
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
    // One at a time from the front: a wait a key starts gives back what is left, its own after.
    while (!Kept().empty()) {
        const TKept kept = std::move(Kept().front());
        Kept().pop_front();
        if (kept.Window && kept.Window->windowHandle())
            QCoreApplication::sendEvent(kept.Window->windowHandle(), kept.Key.get());
    }
    givingBack_ = false;
}
