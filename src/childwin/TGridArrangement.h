#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QString>

#include "core/FieldType.h"

class QAbstractItemModel;

// The rows a sorted and filtered grid shows next, worked out aside while the grid goes on
// showing what it had. The filter and the sort keys are read from the model a slice at a time
// on the model's thread (Step), and the keys, once copied, are sorted on a thread of their own:
// a million rows never stop the window, and no row is moved or removed one at a time.
// The order is the one a stable sort gives, as Qt's sorting proxy keeps it: the rows shown stay
// in the order they had among equal keys (a sort by one column, then by another, keeps the
// first order among equal keys of the second), and rows that come into view (rows read in, a
// filter widened, an edited row) take their place after the rows of equal key, among
// themselves in the model's order. Rows go by the value their column's type gives them
// (TCellOrder: NULL first, 9 before 10); descending is the stable sort the other way round.
// A row passes the filter when the whole text of one of its cells contains the filter's text,
// case aside.
class TGridArrangement
{
  public:
    struct TAsked {
        // The sort column; -1 for the rows in the model's order.
        int Column = -1;
        bool Descending = false;
        TFieldType Type = ftUnknown;
        // Empty: every row is shown.
        QString Filter;
    };

    // kept: the rows shown now, in their order; checked against the filter when checkKept, and
    // put in asked's order when sortKept. added: rows coming into view, in the model's order,
    // checked against the filter and put in their places.
    TGridArrangement(const QAbstractItemModel& source, TAsked asked, std::vector<int> kept,
                     bool checkKept, bool sortKept, std::vector<int> added);
    ~TGridArrangement();
    TGridArrangement(const TGridArrangement&) = delete;
    TGridArrangement& operator=(const TGridArrangement&) = delete;

    // Whether the model's cells may be read now (a statement may be filling its data set);
    // the work waits while not.
    std::function<bool()> CellsReadable;

    // Works for about budgetMs on this thread; true once everything is worked out.
    bool Step(int budgetMs);
    // Works to the end on this thread alone.
    void Finish();
    // How far the work has come, 0 to 1 (the sort on its thread counts as a quarter).
    double Share() const;

    const TAsked& Asked() const { return asked_; }
    // The rows to show, in their order.
    const std::vector<int>& Shown() const { return shown_; }

    // Whether a row passes a filter.
    static bool Passes(const QAbstractItemModel& source, int row, const QString& filter);
    // Whether row a sorts before row b by asked's column and direction.
    static bool Before(const QAbstractItemModel& source, const TAsked& asked, int a, int b);

  private:
    enum class TStage { FilterKept, FilterAdded, Keys, Sorting, Done };

    bool Filtered(std::vector<int>& rows, std::vector<int>& passing,
                  const std::function<bool()>& due);
    bool KeysRead(const std::function<bool()>& due);
    void StartSorting();
    // Puts kept and added in their places (on the sort thread when keys were read).
    void Arrange(const std::atomic<bool>& stop);
    int RowOf(int at) const;

    const QAbstractItemModel& source_;
    const TAsked asked_;
    std::vector<int> kept_;
    std::vector<int> added_;
    bool sortKept_;
    TStage stage_;
    // The rows filtered so far, of the list being filtered, and those that passed.
    std::size_t filtered_ = 0;
    std::vector<int> passing_;
    // The sort keys, copied for kept then added: key i's bytes end at ends_[i] in bytes_.
    std::string bytes_;
    std::vector<std::size_t> ends_;
    std::vector<bool> nulls_;
    std::vector<int> shown_;
    std::atomic<bool> stop_ = false;
    std::atomic<bool> sorted_ = false;
    std::thread sorter_;
};
