/*
 * Keeps the last pane of a splitter at a share of its room: a drag or Restore sets the share, or a
 * size to take later, and Apply sets the pane from it.
 */
#include "core/ui/TLastPaneShare.h"

#include <algorithm>

#include <QSplitter>

TLastPaneShare::TLastPaneShare(QSplitter* splitter) : QObject(splitter), splitter_(splitter)
{
    connect(splitter, &QSplitter::splitterMoved, this, [this] {
        share_ = TPaneShare{PaneSize(), TSplitterPanes::Room(*splitter_)};
    });
}

void TLastPaneShare::Restore(std::optional<int> size, std::optional<int> room)
{
    // A size not below its room is no share of it, and is kept as a size alone.
    if (size && room && *size < *room)
        share_ = TPaneShare{*size, *room};
    else
        kept_ = size;
    Apply();
}

void TLastPaneShare::Apply()
{
    const int room = TSplitterPanes::Room(*splitter_);
    if (!splitter_->isVisible() || room <= 0)
        return;
    const int extent =
        splitter_->orientation() == Qt::Horizontal ? splitter_->width() : splitter_->height();
    // Kept 600 in a 900-pixel splitter gives min(600, 300) = 300 in the room it has now.
    if (kept_)
        share_ = TPaneShare{std::min(*kept_, extent / 3), room};
    else if (!share_)
        share_ = TPaneShare{PaneSize(), room};
    kept_.reset();
    TSplitterPanes::SetLast(*splitter_, share_->In(room));
}

TPaneShare TLastPaneShare::Share() const
{
    return share_.value_or(TPaneShare{PaneSize(), TSplitterPanes::Room(*splitter_)});
}

int TLastPaneShare::PaneSize() const
{
    const QWidget* pane = splitter_->widget(splitter_->count() - 1);
    return splitter_->orientation() == Qt::Horizontal ? pane->width() : pane->height();
}
