#pragma once

#include <optional>

#include <QObject>

#include "core/ui/TSplitterPanes.h"

class QSplitter;

// The last pane of a splitter of two keeps its share of the room as the window grows or shrinks,
// and a drag of the handle sets it anew. Left with the room the panes had, it comes back to the
// pixel at that size whatever sizes the window passed through before (a maximised window reopened
// while the main window is still small). It lives as long as the splitter; its window applies it
// whenever it shows or changes size.
class TLastPaneShare : public QObject
{
    Q_OBJECT

  public:
    explicit TLastPaneShare(QSplitter* splitter);

    // A size kept with the room it was set in gives the share at once. One kept without it takes
    // the pane once the splitter shows, at most a third of the splitter (kept from a bigger window
    // it would leave the first pane a few lines); none keeps the share the splitter first shows.
    void Restore(std::optional<int> size, std::optional<int> room);
    // Shares out the splitter's room as it is now; nothing while the splitter is hidden.
    void Apply();
    // What is kept of it: the share set, or the pane's size in the room it has.
    TPaneShare Share() const;

  private:
    int PaneSize() const;

    QSplitter* const splitter_;
    std::optional<TPaneShare> share_;
    std::optional<int> kept_;
};
