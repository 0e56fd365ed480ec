/*
 * Computes the rows a grid should show through a staged job: filter the kept rows, filter the
 * added rows, copy the sort keys, sort, done. Step runs these stages on the caller's thread within
 * a time budget, and resumes each one from saved counters (filtered_, ends_.size()). A stage
 * finished within one call lets the next stage start in the same call. The sort itself runs on
 * sorter_ and reads only kept_, added_ and the copied keys, never the model. It reports completion
 * through sorted_, and stop_ lets the destructor cut it short. Finish does every remaining stage
 * synchronously.
 */
#include "childwin/TGridArrangement.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <optional>
#include <string_view>
#include <utility>

#include <QAbstractItemModel>
#include <QElapsedTimer>

#include "core/data/TCellOrder.h"

namespace
{

// Rows read between two looks at the clock.
constexpr std::size_t RowsBetweenLooks = 64;
// Comparisons between two looks at whether the order is still wanted.
constexpr unsigned ComparesBetweenLooks = 4096;

// Thrown from the comparison to unwind std::stable_sort or std::merge when stop_ is set. The
// sorter thread catches it.
struct TStopped {
};

// A cell's whole text as the grid's editor reads it; none for NULL.
std::optional<std::string> SortText(const QAbstractItemModel& source, int row, int column)
{
    const QVariant value = source.data(source.index(row, column), Qt::EditRole);
    if (value.isNull())
        return std::nullopt;
    return value.toString().toStdString();
}

std::optional<std::string_view> View(const std::optional<std::string>& text)
{
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

} // namespace

TGridArrangement::TGridArrangement(const QAbstractItemModel& source, TAsked asked,
                                   std::vector<int> kept, bool checkKept, bool sortKept,
                                   std::vector<int> added)
    : source_(source), asked_(std::move(asked)), kept_(std::move(kept)), added_(std::move(added)),
      sortKept_(sortKept),
      stage_(checkKept && !asked_.Filter.isEmpty() ? TStage::FilterKept : TStage::FilterAdded)
{
}

TGridArrangement::~TGridArrangement()
{
    // With stop_ set, the sorter throws at its next 4096th comparison, so the join returns without
    // waiting for the whole sort.
    stop_ = true;
    if (sorter_.joinable())
        sorter_.join();
}

bool TGridArrangement::Step(int budgetMs)
{
    // An unset CellsReadable means the model is always readable. The Sorting and Done stages never
    // read the model, so they go on regardless.
    if (stage_ != TStage::Sorting && stage_ != TStage::Done && CellsReadable && !CellsReadable())
        return false;
    QElapsedTimer clock;
    clock.start();
    // The same deadline is shared by all stages in this call. Filtered and KeysRead look at it
    // before their first row, so a stage reached after the budget has run out returns at once.
    const auto due = [&clock, budgetMs] { return clock.elapsed() >= budgetMs; };
    if (stage_ == TStage::FilterKept && Filtered(kept_, passing_, due))
        stage_ = TStage::FilterAdded;
    if (stage_ == TStage::FilterAdded && Filtered(added_, passing_, due))
        stage_ = TStage::Keys;
    if (stage_ == TStage::Keys && KeysRead(due))
        StartSorting();
    // sorted_ is the thread's last write, so this join waits only for the thread to end.
    if (stage_ == TStage::Sorting && sorted_) {
        sorter_.join();
        stage_ = TStage::Done;
    }
    return stage_ == TStage::Done;
}

void TGridArrangement::Finish()
{
    const auto never = [] { return false; };
    if (stage_ == TStage::FilterKept)
        Filtered(kept_, passing_, never);
    // The stages are compared by their enum order, so every stage not yet done is run in turn.
    if (stage_ <= TStage::FilterAdded)
        Filtered(added_, passing_, never);
    if (stage_ <= TStage::Keys) {
        KeysRead(never);
        // Finish runs Arrange on this thread instead of starting the sorter. A job already in the
        // Sorting stage is only joined below.
        Arrange(stop_);
    }
    if (sorter_.joinable())
        sorter_.join();
    stage_ = TStage::Done;
}

double TGridArrangement::Share() const
{
    // The 1 added to rows avoids dividing by zero. For example, in FilterAdded with 100 kept and
    // 100 added rows and filtered_ at 50, the share is 0.25 + 0.25 × 50 / 201, about 0.31.
    const double rows = double(kept_.size() + added_.size()) + 1;
    switch (stage_) {
    case TStage::FilterKept:
        return 0.25 * double(filtered_) / rows;
    case TStage::FilterAdded:
        return 0.25 + 0.25 * double(filtered_) / rows;
    case TStage::Keys:
        return 0.5 + 0.25 * double(ends_.size()) / rows;
    case TStage::Sorting:
        return 0.75;
    case TStage::Done:
        break;
    }
    return 1.0;
}

bool TGridArrangement::Filtered(std::vector<int>& rows, std::vector<int>& passing,
                                const std::function<bool()>& due)
{
    if (asked_.Filter.isEmpty())
        return true;
    // The loop resumes at filtered_ and looks at the deadline at rows 0, 64, 128 and so on.
    for (; filtered_ < rows.size(); ++filtered_) {
        if (filtered_ % RowsBetweenLooks == 0 && due())
            return false;
        if (Passes(source_, rows[filtered_], asked_.Filter))
            passing.push_back(rows[filtered_]);
    }
    // Only once the whole list is done does it become the rows that passed, in their old order.
    // filtered_ is then reset for the next list.
    rows.swap(passing);
    passing.clear();
    filtered_ = 0;
    return true;
}

bool TGridArrangement::KeysRead(const std::function<bool()>& due)
{
    // Keys are needed to sort the rows kept, or to find the places of the rows added.
    if (asked_.Column < 0 || (!sortKept_ && added_.empty()))
        return true;
    const std::size_t count = kept_.size() + added_.size();
    // Keys are read by position, kept first and then added, and ends_.size() is where reading
    // resumes. For example, keys "ab", NULL and "c" give bytes_ "abc", ends_ 2, 2, 3 and nulls_
    // false, true, false.
    for (std::size_t at = ends_.size(); at < count; ++at) {
        if (at % RowsBetweenLooks == 0 && due())
            return false;
        const std::optional<std::string> text = SortText(source_, RowOf(int(at)), asked_.Column);
        if (text)
            bytes_ += *text;
        nulls_.push_back(!text);
        ends_.push_back(bytes_.size());
    }
    return true;
}

void TGridArrangement::StartSorting()
{
    stage_ = TStage::Sorting;
    sorter_ = std::thread([this] {
        try {
            Arrange(stop_);
        } catch (const TStopped&) {
            // Nobody wants this order any more.
        }
        // sorted_ is set even after a stop, so Step still joins the thread.
        sorted_ = true;
    });
}

int TGridArrangement::RowOf(int at) const
{
    // Positions below kept_.size() are kept rows and the rest are added rows. With 3 kept and 2
    // added rows, position 4 is added_[1].
    return std::size_t(at) < kept_.size() ? kept_[std::size_t(at)]
                                          : added_[std::size_t(at) - kept_.size()];
}

void TGridArrangement::Arrange(const std::atomic<bool>& stop)
{
    const int kept = int(kept_.size());
    const int count = kept + int(added_.size());
    // The sort works on positions rather than model rows, so each position indexes its copied key
    // directly.
    std::vector<int> keptAt(std::size_t(kept), 0);
    std::vector<int> addedAt(added_.size(), 0);
    std::iota(keptAt.begin(), keptAt.end(), 0);
    std::iota(addedAt.begin(), addedAt.end(), kept);
    unsigned compares = 0;
    const auto key = [this](int at) -> std::optional<std::string_view> {
        if (nulls_[std::size_t(at)])
            return std::nullopt;
        // A key starts where the previous key ends. In the example above, position 2 spans bytes 2
        // to 3, "c".
        const std::size_t start = at ? ends_[std::size_t(at) - 1] : 0;
        return std::string_view(bytes_).substr(start, ends_[std::size_t(at)] - start);
    };
    // Without a sort column rows go by their number in the model.
    const auto before = [&](int a, int b) {
        if (asked_.Column < 0)
            return RowOf(a) < RowOf(b);
        // The stop is checked only every 4096 comparisons, to keep the atomic read off most
        // comparisons.
        if (++compares % ComparesBetweenLooks == 0 && stop)
            throw TStopped();
        // Descending swaps the arguments instead of negating the result. Equal keys are then false
        // both ways, which keeps the sorts stable.
        return asked_.Descending ? TCellOrder::Compare(asked_.Type, key(b), key(a)) < 0
                                 : TCellOrder::Compare(asked_.Type, key(a), key(b)) < 0;
    };
    if (sortKept_)
        std::stable_sort(keptAt.begin(), keptAt.end(), before);
    std::stable_sort(addedAt.begin(), addedAt.end(), before);
    // Equal keys: the rows kept first.
    std::vector<int> merged;
    merged.reserve(std::size_t(count));
    // std::merge takes from its first range when neither element is before the other, and the
    // first range holds the kept rows.
    std::merge(keptAt.begin(), keptAt.end(), addedAt.begin(), addedAt.end(),
               std::back_inserter(merged), before);
    shown_.resize(merged.size());
    std::transform(merged.begin(), merged.end(), shown_.begin(),
                   [this](int at) { return RowOf(at); });
    // The keys are dropped here because only the sort needs them.
    bytes_ = {};
    ends_ = {};
    nulls_ = {};
}

bool TGridArrangement::Passes(const QAbstractItemModel& source, int row, const QString& filter)
{
    if (filter.isEmpty())
        return true;
    // A NULL cell reads as empty text, and empty text never contains a non-empty filter.
    for (int column = 0; column < source.columnCount(); ++column)
        if (source.data(source.index(row, column), Qt::EditRole)
                .toString()
                .contains(filter, Qt::CaseInsensitive))
            return true;
    return false;
}

bool TGridArrangement::Before(const QAbstractItemModel& source, const TAsked& asked, int a, int b)
{
    if (asked.Column < 0)
        return a < b;
    if (asked.Descending)
        std::swap(a, b);
    // Reads the model directly instead of copied keys, so it works outside any running
    // arrangement. It is called on the model's thread.
    return TCellOrder::Compare(asked.Type, View(SortText(source, a, asked.Column)),
                               View(SortText(source, b, asked.Column))) < 0;
}
