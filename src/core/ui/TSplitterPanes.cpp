/*
 * Sets a two-pane splitter in pixels of its room, which is its extent less the handle when both
 * panes show. The given pane is clamped into that room and the other pane gets the rest.
 */
#include "core/ui/TSplitterPanes.h"

#include <algorithm>

#include <QSplitter>

namespace
{
bool BothShown(const QSplitter& splitter)
{
    return splitter.count() == 2 && !splitter.widget(0)->isHidden() &&
           !splitter.widget(1)->isHidden();
}
} // namespace

int TSplitterPanes::Room(const QSplitter& splitter)
{
    const int extent =
        splitter.orientation() == Qt::Horizontal ? splitter.width() : splitter.height();
    return std::max(extent - (BothShown(splitter) ? splitter.handleWidth() : 0), 0);
}

void TSplitterPanes::SetFirst(QSplitter& splitter, int size)
{
    const int room = Room(splitter);
    const int first = std::clamp(size, 0, room);
    splitter.setSizes({first, room - first});
}

void TSplitterPanes::SetLast(QSplitter& splitter, int size)
{
    // With a room of 500, a last pane of 120 makes the first 380, and a size of 900 clamps to 500,
    // leaving the first pane 0.
    SetFirst(splitter, Room(splitter) - std::clamp(size, 0, Room(splitter)));
}
