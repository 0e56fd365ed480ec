#pragma once

#include <vector>

#include <QImage>

#include "support/TWaitWatch.h"

class QTableView;

// Watches a grid reading the rest of its result in the statement wait: at every tick with the
// box on the screen it reads the box's count of rows read ("n rows") and what the grid paints of
// the rows it showed when the watch began, and once the count has grown it stops the read with
// Cancel, as the user would.
class TRowsReadWatch
{
  public:
    explicit TRowsReadWatch(QTableView* grid);
    // Ends the watch once the command that read has returned.
    void End() { watch_.End(); }

    const TWaitWatch& Wait() const { return watch_; }
    // The counts the box showed, in order; -1 for a text that is no count of rows.
    std::vector<long long> Counts;
    // Each time the box was seen, the grid painted the rows it showed before as it did then.
    bool RowsPaintedThroughout = true;

  private:
    QImage Rows() const;

    QTableView* grid_;
    QImage before_;
    TWaitWatch watch_{TStopBy::CancelButton};
};
