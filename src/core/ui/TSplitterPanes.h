#pragma once

class QSplitter;

// A pane's share of its splitter as the user set it: its size in a room of that many pixels.
// Kept as the two sizes, not as their quotient, so that a share written and read again, after
// the window went through other sizes, gives the same pixels at the room it was set in.
struct TPaneShare {
    int Size = 0;
    int Room = 0;
    // The pane's size in a room of the given pixels.
    int In(int room) const { return int(double(Size) * room / Room + 0.5); }
};

// Sizes set on a splitter of two panes share out the room the panes have, the splitter less its
// handle; sizes that add up to the whole splitter are scaled down to that room, which moves a
// pane by a pixel or two at every setting.
class TSplitterPanes
{
  public:
    // The pixels both panes share: the splitter's extent less the handle between them when
    // both show.
    static int Room(const QSplitter& splitter);
    // The first or the last pane gets size pixels of the room (at most all of it), the other one
    // the rest.
    static void SetFirst(QSplitter& splitter, int size);
    static void SetLast(QSplitter& splitter, int size);
};
