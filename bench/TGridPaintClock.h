#pragma once

#include <functional>
#include <optional>
#include <utility>

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTableView>

#include "BenchClock.h"

// Stops a clock when the grid's viewport paints while what is waited for is shown: what the user
// sees, not when the code behind it is done. The viewport paints itself before the clock stops,
// so the time includes the painting.
class TGridPaintClock : public QObject
{
  public:
    TGridPaintClock(QTableView* grid, const QElapsedTimer& clock, std::function<bool()> shown)
        : grid_(grid), clock_(clock), shown_(std::move(shown))
    {
        grid_->viewport()->installEventFilter(this);
    }
    ~TGridPaintClock() override { grid_->viewport()->removeEventFilter(this); }
    TGridPaintClock(const TGridPaintClock&) = delete;
    TGridPaintClock& operator=(const TGridPaintClock&) = delete;

    std::optional<double> Ms() const { return ms_; }

  protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || ms_ || !shown_())
            return false;
        target->event(event);
        ms_ = MsSince(clock_);
        return true;
    }

  private:
    QTableView* grid_;
    const QElapsedTimer& clock_;
    std::function<bool()> shown_;
    std::optional<double> ms_;
};
