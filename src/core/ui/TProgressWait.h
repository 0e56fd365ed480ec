#pragma once

#include <functional>

#include <QString>

class QWidget;

// Long work the user asked for, done a part at a time on the user-interface thread (a large
// file read into an editor or written from one): between two parts the program repaints and
// its timers tick, but no window takes input, so no command starts meanwhile. The busy cursor
// shows; after ShowBoxAfterMs a modal box says what is done and how far it has come, and its
// Cancel (or Esc) stops the work before its next part, as a quit asked from outside does
// (TQuitRequest): the quit then waits until the work has let go.
class TProgressWait
{
  public:
    static constexpr int ShowBoxAfterMs = 500;
    // How long the work goes on between two rounds of the program's events.
    static constexpr int SliceMs = 50;

    // step does the next part and returns false when none is left; share tells how far the work
    // has come, 0 to 1. True when the work came to its end, false when the user cancelled it.
    // What a step raises ends the work and is raised again.
    static bool Run(const QString& what, const std::function<bool()>& step,
                    const std::function<double()>& share);

    // Whether some work runs now.
    static bool Running();

    // Tests see the box at once and the events between every two parts.
    static void SetPace(int showBoxAfterMs, int sliceMs);
};
