#pragma once

#include <optional>

#include <QTimer>

class QWidget;

// The "Running..." box of the statement wait while it is shown; nothing otherwise.
QWidget* ShownRunningBox();

// How the user stops the statement in the box.
enum class TStopBy { CancelButton, EscKey };

// Watches one wait: counts the ticks of a 50 ms timer, and a second into it stops the
// statement from the box as the user would (or lets it run when nothing is to be stopped).
// How many ticks a wait gets is load's to decide; that any came shows the window lived on.
class TWaitWatch
{
  public:
    explicit TWaitWatch(std::optional<TStopBy> stop);
    // Ends the watch once the waited-for command has returned.
    void End();

    int Ticks = 0;
    bool BoxSeen = false;
    bool Stopped = false;

  private:
    QTimer ticker_;
};
