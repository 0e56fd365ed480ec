/*
 * Keeps shown_, the source rows in display order, and fromSource_, its inverse, or passes rows
 * through unchanged while identity_ holds. sort and SetFilterText store a request in asked_, and
 * Arrange compares it with shownBy_, the request the list was built for. Start then places a few
 * rows at once or hands larger work to a TGridArrangement job, which the timer steps in SliceMs
 * slices. ShowArranged swaps the result in with one layout change, and source resets, inserts and
 * edits keep the list in step.
 */
#include "childwin/TDataGridProxy.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "childwin/TDataSetTableModel.h"
#include "core/data/TDataSet.h"

namespace
{

// Edited rows checked one by one for their place; rows told changed by the hundreds are the
// rows redrawn after a statement, whose values are as they were.
constexpr int RowsCheckedForPlace = 256;
// The pause between two slices of arranging, while the sort thread works.
constexpr int PauseMs = 5;

} // namespace

TDataGridProxy::TDataGridProxy(TDataSetTableModel* source, QObject* parent)
    : QAbstractProxyModel(parent), source_(source)
{
    setSourceModel(source);
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
            &TDataGridProxy::SourceAboutToBeReset);
    connect(source, &QAbstractItemModel::modelReset, this, &TDataGridProxy::SourceReset);
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            &TDataGridProxy::SourceRowsAboutToBeInserted);
    connect(source, &QAbstractItemModel::rowsInserted, this, &TDataGridProxy::SourceRowsInserted);
    connect(source, &QAbstractItemModel::dataChanged, this, &TDataGridProxy::SourceDataChanged);
    connect(source, &QAbstractItemModel::headerDataChanged, this,
            &QAbstractItemModel::headerDataChanged);
    // Each tick runs one slice of at most SliceMs, with PauseMs between slices for the event loop.
    steps_.setInterval(PauseMs);
    connect(&steps_, &QTimer::timeout, this, &TDataGridProxy::ArrangeStep);
}

TDataGridProxy::~TDataGridProxy() = default;

QModelIndex TDataGridProxy::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex TDataGridProxy::parent(const QModelIndex&) const
{
    return {};
}

int TDataGridProxy::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return identity_ ? source_->rowCount() : int(shown_.size());
}

int TDataGridProxy::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : source_->columnCount();
}

QVariant TDataGridProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && !identity_) {
        if (section < 0 || section >= int(shown_.size()))
            return {};
        section = shown_[std::size_t(section)];
    }
    return source_->headerData(section, orientation, role);
}

QModelIndex TDataGridProxy::mapToSource(const QModelIndex& proxy) const
{
    if (!proxy.isValid() || proxy.model() != this || proxy.row() >= rowCount())
        return {};
    return source_->index(identity_ ? proxy.row() : shown_[std::size_t(proxy.row())],
                          proxy.column());
}

QModelIndex TDataGridProxy::mapFromSource(const QModelIndex& source) const
{
    if (!source.isValid())
        return {};
    if (identity_)
        return index(source.row(), source.column());
    const std::size_t row = std::size_t(source.row());
    // -1 marks a source row hidden by the filter or not yet arranged.
    return row < fromSource_.size() && fromSource_[row] >= 0
               ? index(fromSource_[row], source.column())
               : QModelIndex();
}

void TDataGridProxy::sort(int column, Qt::SortOrder order)
{
    const bool descending = order == Qt::DescendingOrder;
    // The same column and direction again, or no sort twice, does nothing; unsorting ignores the
    // direction.
    if (column == asked_.Column && (column < 0 || descending == asked_.Descending))
        return;
    // When the user stops the read, the rows read are sorted.
    if (column >= 0)
        ReadWholeResult();
    const TDataSet* data = source_->DataSet();
    asked_.Column = column;
    asked_.Descending = descending;
    asked_.Type = data && column >= 0 && column < data->FieldCount()
                      ? data->Fields()[column].DataType()
                      : ftUnknown;
    Arrange();
}

void TDataGridProxy::SetFilterText(const QString& text, QWidget* keysFor)
{
    if (text == asked_.Filter)
        return;
    // When the user stops the read, the rows read are filtered. The keys typed meanwhile, given
    // back after it, ask for a later text: that one stands.
    const int asking = ++filtersAsked_;
    if (!text.isEmpty())
        ReadWholeResult(keysFor);
    // Example: the user types a, then b; the read for a delivers the b key, whose nested call
    // takes number 2 and applies ab, so this call, holding 1, returns.
    if (asking != filtersAsked_)
        return;
    asked_.Filter = text;
    Arrange();
}

bool TDataGridProxy::ReadWholeResult(QWidget* keysFor) const
{
    // True without reading when nothing is active or every fetched row is already in RowCount.
    TDataSet* data = source_->DataSet();
    // Rows another call read for its session count once shown.
    return !data || !data->Active() ||
           (data->AllFetched() && data->RowsFetched() == data->RowCount()) ||
           source_->FetchRest(keysFor);
}

bool TDataGridProxy::CatchUp(int budgetMs)
{
    // Rows told are arranged at once or by a job started for them.
    if (!job_)
        source_->TellMoreRows();
    if (job_ && job_->Step(budgetMs))
        TakeArrangement();
    return !job_ && !source_->RowsUntold();
}

double TDataGridProxy::CaughtUp() const
{
    const TDataSet* data = source_->DataSet();
    const int held = data && data->Active() ? data->RowCount() : 0;
    if (held == 0)
        return job_ ? job_->Share() : 1.0;
    // Example: 100000 rows held and a job over 80000 of them, halfway through, gives 40000 /
    // 100000 = 0.4.
    const double done = job_ ? jobLooked_ * job_->Share() : looked_;
    return std::min(done / held, 1.0);
}

void TDataGridProxy::Arrange()
{
    job_.reset();
    steps_.stop();
    const int rows = source_->rowCount();
    if (Unarranged()) {
        if (!identity_)
            Show({}, true);
        shownBy_ = asked_;
        looked_ = rows;
        emit Arranged();
        return;
    }
    // In identity every source row already shows, so all of them count as looked at.
    const int looked = identity_ ? rows : looked_;
    const bool filterChanged = asked_.Filter != shownBy_.Filter;
    // A filter that only grew longer hides rows, and shows none that it hid.
    const bool narrowed = filterChanged && !shownBy_.Filter.isEmpty() &&
                          asked_.Filter.contains(shownBy_.Filter, Qt::CaseInsensitive);
    std::vector<int> added;
    // A filter that changed other than by growing may show rows it hid, so the hidden rows looked
    // at are offered again.
    if (filterChanged && !narrowed && !identity_)
        for (int row = 0; row < looked; ++row)
            if (fromSource_[std::size_t(row)] < 0)
                added.push_back(row);
    // Rows that came in since the list was built are new.
    for (int row = looked; row < rows; ++row)
        added.push_back(row);
    const bool sortChanged = asked_.Column != shownBy_.Column ||
                             (asked_.Column >= 0 && asked_.Descending != shownBy_.Descending);
    // The rows shown now are kept, rechecked only if the filter changed and resorted only if the
    // order did.
    Start(ShownRows(), filterChanged, sortChanged, std::move(added));
}

void TDataGridProxy::Start(std::vector<int> kept, bool checkKept, bool sortKept,
                           std::vector<int> added)
{
    job_.reset();
    steps_.stop();
    jobLooked_ = source_->rowCount();
    // While the data set's controls are disabled no cells are read here, so even small work goes
    // to the job.
    const bool readable = !source_->DataSet() || !source_->DataSet()->ControlsDisabled();
    // At most PlacedAtOnce new rows going into an unchanged list are merged in without a job.
    if (readable && !checkKept && !sortKept && added.size() <= std::size_t(PlacedAtOnce)) {
        ShowArranged(Placed(std::move(kept), std::move(added)));
        return;
    }
    const std::size_t work = kept.size() + added.size();
    job_ = std::make_unique<TGridArrangement>(*source_, asked_, std::move(kept), checkKept,
                                              sortKept, std::move(added));
    job_->CellsReadable = [this] {
        return !source_->DataSet() || !source_->DataSet()->ControlsDisabled();
    };
    // Up to ArrangedAtOnce rows, kept and added together, finish here before returning.
    if (readable && work <= std::size_t(ArrangedAtOnce)) {
        job_->Finish();
        TakeArrangement();
        return;
    }
    // Larger work goes one slice per timer tick while the grid shows the old list.
    steps_.start();
}

std::vector<int> TDataGridProxy::Placed(std::vector<int> kept, std::vector<int> added) const
{
    std::erase_if(
        added, [this](int row) { return !TGridArrangement::Passes(*source_, row, asked_.Filter); });
    const auto before = [this](int a, int b) {
        return TGridArrangement::Before(*source_, asked_, a, b);
    };
    std::stable_sort(added.begin(), added.end(), before);
    std::vector<int> shown;
    shown.reserve(kept.size() + added.size());
    // kept must already follow the asked order, since upper_bound halves it.
    auto from = kept.begin();
    // Example: kept keys 10, 20 and an added row of key 20 give 10, 20, then the added 20.
    for (const int row : added) {
        // After the rows of equal key.
        const auto place = std::upper_bound(from, kept.end(), row, before);
        shown.insert(shown.end(), from, place);
        shown.push_back(row);
        from = place;
    }
    shown.insert(shown.end(), from, kept.end());
    return shown;
}

void TDataGridProxy::ArrangeStep()
{
    if (job_ && job_->Step(SliceMs))
        TakeArrangement();
}

void TDataGridProxy::TakeArrangement()
{
    steps_.stop();
    // job_ is emptied first, so Arranging reports false and an Arrange from ShowArranged can start
    // a new job.
    const std::unique_ptr<TGridArrangement> job = std::move(job_);
    ShowArranged(job->Shown());
}

void TDataGridProxy::ShowArranged(std::vector<int> shown)
{
    shownBy_ = asked_;
    looked_ = jobLooked_;
    Show(std::move(shown), false);
    // Rows that came in meanwhile take their places too.
    if (looked_ < source_->rowCount())
        Arrange();
    else
        emit Arranged();
}

std::vector<int> TDataGridProxy::ShownRows() const
{
    if (!identity_)
        return shown_;
    std::vector<int> rows(std::size_t(source_->rowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

void TDataGridProxy::Show(std::vector<int> shown, bool identity)
{
    // Rows only reordered leave the columns' captions alone.
    const QAbstractItemModel::LayoutChangeHint hint =
        !identity && !identity_ && shown.size() == shown_.size()
            ? QAbstractItemModel::VerticalSortHint
            : QAbstractItemModel::NoLayoutChangeHint;
    emit layoutAboutToBeChanged({}, hint);
    // Persistent indexes are taken to source rows before the lists change and mapped back after,
    // so they follow their rows; a row no longer shown maps to an invalid index.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList sources;
    sources.reserve(before.size());
    for (const QModelIndex& index : before)
        sources.append(mapToSource(index));
    shown_ = std::move(shown);
    identity_ = identity;
    fromSource_.clear();
    if (!identity_) {
        // Every source row starts hidden (-1); each shown row then records its position.
        fromSource_.assign(std::size_t(source_->rowCount()), -1);
        for (std::size_t row = 0; row < shown_.size(); ++row)
            fromSource_[std::size_t(shown_[row])] = int(row);
    }
    QModelIndexList after;
    after.reserve(sources.size());
    for (const QModelIndex& source : sources)
        after.append(mapFromSource(source));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, hint);
}

void TDataGridProxy::SourceAboutToBeReset()
{
    // The job's row numbers belong to the data going away, so it is dropped first.
    job_.reset();
    steps_.stop();
    beginResetModel();
}

void TDataGridProxy::SourceReset()
{
    shownBy_ = {};
    looked_ = 0;
    identity_ = true;
    shown_.clear();
    fromSource_.clear();
    endResetModel();
    // A sort or filter still asked for is applied to the new data from scratch.
    if (!Unarranged())
        Arrange();
}

void TDataGridProxy::SourceRowsAboutToBeInserted(const QModelIndex& parent, int first, int last)
{
    if (identity_ && !parent.isValid())
        beginInsertRows({}, first, last);
}

void TDataGridProxy::SourceRowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    // The rows arranged are known by their numbers: rows put before them renumber them.
    const bool renumbered = last + 1 < source_->rowCount();
    if (identity_) {
        endInsertRows();
        // A job working from old row numbers starts over when rows went in before the end.
        if (job_ && renumbered)
            Arrange();
        return;
    }
    // Rows put in the middle shift every later source row, which shown_ cannot follow, so the view
    // resets; SourceReset ends the reset begun here.
    if (renumbered) {
        beginResetModel();
        SourceReset();
        return;
    }
    // Rows appended at the end are placed now; with a job running, ShowArranged picks them up
    // later.
    if (!job_)
        Arrange();
}

void TDataGridProxy::SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                       const QList<int>& roles)
{
    if (identity_) {
        emit dataChanged(index(topLeft.row(), topLeft.column()),
                         index(bottomRight.row(), bottomRight.column()), roles);
        return;
    }
    // One dataChanged spans the first to the last proxy row showing a changed row, with any
    // unchanged rows between them included.
    int first = rowCount();
    int last = -1;
    int checked = 0;
    std::vector<int> misplaced;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const int at = std::size_t(row) < fromSource_.size() ? fromSource_[std::size_t(row)] : -1;
        if (at >= 0) {
            first = std::min(first, at);
            last = std::max(last, at);
        }
        // Rows are checked only when no job runs, up to RowsCheckedForPlace of them; a hidden row
        // is checked only under a filter, since without one it is hidden just for not being
        // arranged yet.
        if (!job_ && (at >= 0 || !asked_.Filter.isEmpty()) && checked++ < RowsCheckedForPlace &&
            !StillFits(row))
            misplaced.push_back(row);
    }
    if (last >= 0)
        emit dataChanged(index(first, topLeft.column()), index(last, bottomRight.column()), roles);
    if (misplaced.empty())
        return;
    // Taken out, and put in their places again as rows coming into view.
    std::vector<int> kept = shown_;
    // misplaced comes out ascending, the order binary_search needs.
    std::erase_if(kept, [&misplaced](int row) {
        return std::binary_search(misplaced.begin(), misplaced.end(), row);
    });
    // Neither rechecked nor resorted, the misplaced rows are placed as new, and Placed drops those
    // that now fail the filter.
    Start(std::move(kept), false, false, std::move(misplaced));
}

bool TDataGridProxy::StillFits(int row) const
{
    const int at = std::size_t(row) < fromSource_.size() ? fromSource_[std::size_t(row)] : -1;
    // A row shown but now failing the filter, or hidden but now passing it, is out of place.
    if (TGridArrangement::Passes(*source_, row, asked_.Filter) != (at >= 0))
        return false;
    if (at < 0 || asked_.Column < 0)
        return true;
    const std::size_t place = std::size_t(at);
    // The row fits if no neighbour belongs on its other side: with keys 5, 8, 12, editing 8 to 3
    // sorts it before 5, so it does not fit.
    return !(place > 0 && TGridArrangement::Before(*source_, asked_, row, shown_[place - 1])) &&
           !(place + 1 < shown_.size() &&
             TGridArrangement::Before(*source_, asked_, shown_[place + 1], row));
}
