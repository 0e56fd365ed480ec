#pragma once

#include <functional>

#include <QTimer>

class QWidget;

// The "Running..." box of the statement wait while it is shown; nothing otherwise.
QWidget* ShownRunningBox();

// How the user stops the statement in the box.
enum class TStopBy { CancelButton, EscKey };

// Watches one wait: a 50 ms timer ticks through it, and as soon as the "Running..." box is on
// the screen the watch stops the statement from it as the user would. When the box comes and how
// many ticks a wait gets are load's to decide; that any came shows the window lived on. The waited
// statement must last until it is stopped (a lock another session holds, or far longer than any
// load could delay the box).
class TWaitWatch
{
  public:
    explicit TWaitWatch(TStopBy stop);
    // Ends the watch once the waited-for command has returned.
    void End();

    // Called with the box when it is first seen, before the statement is stopped.
    std::function<void(QWidget& box)> OnBox;
    // Asked with the box at every tick from the first one that sees it; the statement is
    // stopped once it says so. Unset: at once.
    std::function<bool(QWidget& box)> StopWhen;
    int Ticks = 0;
    // The box came up (and, without StopWhen, the user stopped the statement from it).
    bool BoxSeen = false;
    // The user stopped the statement from the box.
    bool Stopped = false;

  private:
    void Tick();

    TStopBy stop_;
    QTimer ticker_;
};
