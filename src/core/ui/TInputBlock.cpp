#include "core/ui/TInputBlock.h"

#include <QApplication>
#include <QEvent>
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

TInputBlock::TInputBlock(const QWidget* allowed) : allowed_(allowed)
{
    qApp->installEventFilter(this);
}

TInputBlock::~TInputBlock()
{
    qApp->removeEventFilter(this);
}

bool TInputBlock::Allowed(QObject* target) const
{
    if (auto* window = qobject_cast<QWindow*>(target))
        return allowed_->windowHandle() == window;
    auto* widget = qobject_cast<QWidget*>(target);
    return widget && (widget == allowed_ || allowed_->isAncestorOf(widget));
}

bool TInputBlock::eventFilter(QObject* target, QEvent* event)
{
    return IsUserInput(*event) && !Allowed(target);
}
