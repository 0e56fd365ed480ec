#pragma once

#include <algorithm>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// A timer ticking every 20 ms on this thread; the longest time between two ticks, or between
// the last tick and the end, is how long the event loop did not run.
class TUiTicker
{
  public:
    TUiTicker()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, since_.restart()); });
        since_.start();
        timer_.start();
    }
    double LongestGapMs() { return double(std::max(longest_, since_.elapsed())); }

  private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};
