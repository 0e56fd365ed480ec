/*
 * Holds a result's rows in a row store, and walks, edits and caches changes to them for views that
 * follow it as observers. Open splits the cursor's trailing locating columns from the fields. Rows
 * are then fetched in batches: FetchAside puts them in aside_ under asideLock_, and TakeFetched
 * moves them into rows_ and tells the observers. Open asks the cursor to call DealWithRest when
 * another call wants its session, which reads the rest, stops and later reads on after the last
 * key, or drops it. Edits pass through an edit buffer; Post logs them in cache_ when CachedUpdates
 * is set, and ApplyUpdates hands each logged change to ApplyRecord.
 */
#include "core/data/TDataSet.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

#include "core/EDatabaseError.h"
#include "core/data/EChangedElsewhere.h"
#include "core/data/TRestRead.h"

namespace
{

// Rows fetched at a time when a view walks past the rows fetched so far.
constexpr int kFetchBatch = 1000;
// Rows fetched aside are handed over this many at a time.
constexpr std::size_t kAsideBatch = 256;

} // namespace

TDataSet::~TDataSet()
{
    // Unlinking first means that a LeaveCursor callback running after destruction finds no owner
    // to write its note on.
    Unlink();
    TRestRead::Forget(*this);
}

void TDataSet::Unlink()
{
    // link_ is shared with the callbacks LeaveCursor hands to the cursor; clearing Owner under its
    // mutex keeps such a callback from using this data set once it is gone.
    const std::lock_guard lock(link_->Mutex);
    link_->Owner = nullptr;
}

void TDataSet::CloseUntold()
{
    // Because the data set is unlinked before closing, the close writes no cut-short note on it.
    Unlink();
    Close();
}

void TDataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void TDataSet::Open()
{
    if (Active())
        return;
    std::unique_ptr<TClientCursor> cursor = OpenCursor();
    // Passed into the notes written when the read is stopped or left.
    mayChange_ = !ChangesNothing();
    locating_.clear();
    if (cursor) {
        std::vector<TColumnInfo> columns = cursor->Columns();
        // The last LocatingColumns columns are not fields but are stored with each row. With 7
        // columns and LocatingColumns 2, columns 0 to 4 become fields and locating_ holds the
        // types of columns 5 and 6. A negative count counts as 0, and a count above the number of
        // columns leaves no fields.
        const std::size_t fields =
            columns.size() - std::min(std::size_t(std::max(LocatingColumns, 0)), columns.size());
        for (std::size_t i = fields; i < columns.size(); ++i)
            locating_.push_back(columns[i].Type);
        columns.resize(fields);
        fieldDefs_.AssignColumns(columns);
    }
    CreateFields();
    store_.Reset(StoredColumnCount());
    rows_.Clear();
    cache_.Clear();
    storedRows_.clear();
    storedRowsUnread_ = false;
    // A cursor is kept only when there are fields to read; otherwise cursor.reset() below destroys
    // it.
    cursor_ = fields_.Count() ? std::move(cursor) : nullptr;
    cursorOpen_ = cursor_ != nullptr;
    // Key cells exist only for RelationRows; the list is empty otherwise, or when a key name is
    // not among the fields.
    keyCells_ = RelationRows ? KeyCells() : std::vector<int>();
    lastRead_ = nullptr;
    readOnWaits_ = false;
    writtenKeys_.clear();
    endedEarly_ = false;
    cursor.reset();
    // From here on, the cursor may call DealWithRest before another call on its session.
    if (cursor_)
        cursor_->WhenSessionWanted([this](TRestWanted wanted) { DealWithRest(wanted); },
                                   !ReadsOn());
    state_ = dsBrowse;
    current_ = 0;
    Notify(&IDataSetObserver::LayoutChanged);
    try {
        // FetchOnOpen reads every row now; otherwise only the first batch of 1000 is read.
        if (FetchOnOpen)
            FetchAll();
        else
            FetchMore(kFetchBatch);
    } catch (const EDatabaseError& error) {
        // Rows that came whole before their statement failed stand beside the failure.
        if (error.AfterRows) {
            // The data set stays open with those rows, positioned at the start, and the error
            // still reaches the caller.
            bof_ = true;
            eof_ = rows_.Empty();
            throw;
        }
        Close();
        throw;
    } catch (...) {
        // An open that fails opened nothing: its caller has no result to go on with.
        Close();
        throw;
    }
    bof_ = true;
    eof_ = rows_.Empty();
}

void TDataSet::Close()
{
    if (!Active())
        return;
    // The cursor is left before the rows it fed are cleared, with the next statement named as what
    // left it.
    LeaveCursor(TResultNotes::TLeftBy::NextStatement);
    TRestRead::Forget(*this);
    {
        // These are the members that fetching and noting write under asideLock_, so they are
        // cleared under it too.
        const std::lock_guard lock(asideLock_);
        aside_.Clear();
        asideCount_ = 0;
        cutShort_.clear();
    }
    state_ = dsInactive;
    editBuffer_.clear();
    fieldList_.Clear();
    fields_.Clear();
    rows_.Clear();
    store_.Reset(0);
    cache_.Clear();
    storedRows_.clear();
    locating_.clear();
    current_ = 0;
    bof_ = eof_ = true;
    Notify(&IDataSetObserver::LayoutChanged);
}

std::vector<int> TDataSet::KeyCells() const
{
    std::vector<int> cells;
    // Each key name maps to its field index, in key order. A single name not among the fields
    // gives no key at all: key (id, part) with no field named part gives {}.
    for (const AnsiString& name : ReadOn.Key) {
        int cell = 0;
        while (cell < fields_.Count() && fields_.Fields(cell).FieldName() != name)
            ++cell;
        if (cell == fields_.Count())
            return {};
        cells.push_back(cell);
    }
    return cells;
}

void TDataSet::CreateFields()
{
    fieldList_.Clear();
    fields_.Clear();
    for (int i = 0; i < fieldDefs_.Count(); ++i) {
        fields_.Add(std::make_unique<TField>(*this, i, fieldDefs_.Items(i)));
        fieldList_.Add(&fields_.Fields(i));
    }
}

bool TDataSet::FetchMore(int count)
{
    // A stop flag that never turns true, so FetchMore reads until count rows or the cursor's end.
    static const std::atomic<bool> never = false;
    const int first = RecordCount();
    try {
        FetchAside(count, never);
    } catch (...) {
        // Rows fetched aside before a failure still reach rows_ and the views before the error
        // goes on.
        TakeFetched();
        throw;
    }
    TakeFetched();
    // True only when rows were added; FetchAll and Next stop on false.
    return RecordCount() > first;
}

void TDataSet::FetchAside(int count, const std::atomic<bool>& stop)
{
    // A read that was stopped for the session resumes here, opening a cursor after the last key
    // read before it fetches.
    if (!cursor_ && readOnWaits_)
        ReadOnAfterStop();
    if (!cursor_)
        return;
    fetchBuffer_.resize(size_t(StoredColumnCount()));
    std::vector<std::uint64_t> fetched;
    // Reserves at most one handover batch of 256; a count of zero or less reserves nothing and
    // reads nothing.
    fetched.reserve(std::min(std::size_t(std::max(count, 0)), kAsideBatch));
    // Each call hands the rows fetched since the last call to aside_ under asideLock_, so at most
    // 256 rows wait in fetched.
    const auto putAside = [&] {
        const std::lock_guard lock(asideLock_);
        aside_.StartAfter(rows_.Size());
        aside_.AppendPlaces(fetched);
        asideCount_ = aside_.Size();
        fetched.clear();
    };
    try {
        for (int n = 0; n < count && !stop.load(std::memory_order_relaxed);) {
            if (!cursor_->Fetch(fetchBuffer_)) {
                EndCursor();
                break;
            }
            // A row whose key the user already wrote is that same row again: it is skipped and
            // does not count toward count.
            if (!writtenKeys_.empty() && writtenKeys_.count(KeyText(fetchBuffer_)))
                continue;
            ++n;
            // lastRead_ follows the last row stored; ReadOnAfterStop reads on after its key.
            lastRead_ = store_.Add(fetchBuffer_);
            fetched.push_back(store_.PlaceOf(lastRead_));
            if (fetched.size() == kAsideBatch)
                putAside();
        }
    } catch (EDatabaseError& error) {
        // The cursor is unusable after a failed fetch (a lost connection, a server error), but
        // the rows read so far and the user's pending changes stay: they can still be applied.
        // A failure after the last row ends nothing early.
        endedEarly_ = cursorOpen_.load() && !error.AfterRows;
        EndCursor();
        putAside();
        // A lost connection's message gains the count of rows kept; other errors go on unchanged.
        if (error.ConnectionLost)
            throw error.WithMessage(error.Message() + TResultNotes::RowsKept(RowsFetched()));
        throw;
    } catch (...) {
        // Any other failure counts as ending early if the cursor was still open.
        endedEarly_ = cursorOpen_.load();
        EndCursor();
        putAside();
        throw;
    }
    putAside();
}

// However many rows were fetched aside, taking them hands blocks of them over: the views' thread
// is not held up in proportion to the rows read.
void TDataSet::TakeFetched()
{
    const int first = RecordCount();
    {
        const std::lock_guard lock(asideLock_);
        rows_.TakeAppended(aside_);
        asideCount_ = 0;
    }
    NotifyAppended(first);
    // Views told nothing meanwhile learn it as they are told the rest.
    if (!disabled_)
        TellCutShort();
}

void TDataSet::TellCutShort()
{
    AnsiString cutShort;
    {
        const std::lock_guard lock(asideLock_);
        // Swapped out under the lock, so each note is told once; a note written later waits for
        // the next tell.
        cutShort.swap(cutShort_);
    }
    // Observers are told from a copy of the list, so one that removes itself while being told does
    // not disturb the loop.
    if (!cutShort.empty())
        for (IDataSetObserver* observer : std::vector<IDataSetObserver*>(observers_))
            observer->ResultCutShort(cutShort);
}

void TDataSet::DealWithRest(TRestWanted wanted)
{
    // Read: a data set that reads on stops and reads on by key later, and any other reads its rest
    // now. Stop: one that reads on stops the same way, and any other leaves its cursor, noting the
    // end of the transaction. Drop: an open cursor ends with a dropped note.
    switch (wanted) {
    case TRestWanted::Read:
        if (ReadsOn())
            StopToReadOn();
        else
            ReadRestForSession();
        return;
    case TRestWanted::Stop:
        if (ReadsOn())
            StopToReadOn();
        else
            LeaveCursor(TResultNotes::TLeftBy::TransactionEnd);
        return;
    case TRestWanted::Drop:
        if (!cursorOpen_)
            return;
        EndCursorEarly({});
        NoteCutShort(TResultNotes::Dropped(RowsFetched()));
        return;
    }
}

// Stopped on the server at the session's next call; nothing is lost that cannot come again.
void TDataSet::StopToReadOn()
{
    if (!cursor_)
        return;
    // A no-op leave callback, so this stop writes no note.
    cursor_->WhenLeft([](const TLeftEnd&) {});
    // cursorOpen_ stays true, so the result still counts as having rows to come, and the next
    // FetchAside reopens it.
    readOnWaits_ = true;
    cursor_.reset();
}

// Whatever changed meanwhile, the rows after the last one read by the key are those not shown
// yet; before any row was read, every row is.
void TDataSet::ReadOnAfterStop()
{
    // Cleared first, so a failed reopen is not tried again on every fetch.
    readOnWaits_ = false;
    try {
        // A null lastRead_ means no row has been read yet, and the empty key asks for every row.
        cursor_ = OpenCursorAfter(lastRead_ ? KeyOf(lastRead_) : std::vector<TValue>());
        // No cursor, as the base OpenCursorAfter gives, ends the read: no more rows come.
        if (!cursor_) {
            EndCursor();
            return;
        }
        // A table whose columns changed throws here, and the catch ends the cursor.
        CheckSameColumns();
    } catch (...) {
        EndCursor();
        throw;
    }
    // The new cursor is registered again, as Open registered the first.
    cursor_->WhenSessionWanted([this](TRestWanted wanted) { DealWithRest(wanted); }, !ReadsOn());
}

std::vector<TValue> TDataSet::KeyOf(TRowStore::Row row) const
{
    std::vector<TValue> key;
    for (int cell : keyCells_)
        key.push_back(RowValue(row, cell));
    return key;
}

std::string TDataSet::KeyText(TRowStore::Row row) const
{
    // Only the key cells are filled; the other refs stay default, since the overload below reads
    // key cells alone.
    std::vector<TCellRef> cells(static_cast<std::size_t>(StoredColumnCount()));
    for (int cell : keyCells_) {
        const std::string_view text = store_.Cell(row, cell);
        cells[std::size_t(cell)] = {text.data(), std::uint32_t(text.size()),
                                    store_.IsNull(row, cell)};
    }
    return KeyText(cells);
}

std::string TDataSet::KeyText(const std::vector<TCellRef>& cells) const
{
    std::string text;
    for (int cell : keyCells_) {
        const TCellRef& ref = cells[std::size_t(cell)];
        // Each key cell is written as "N" for NULL, or as its length, ":" and its bytes: "ab" then
        // NULL gives "2:abN". The length keeps ("a","bc"), written "1:a2:bc", apart from
        // ("ab","c"), written "2:ab1:c".
        text += ref.IsNull ? "N" : std::to_string(ref.Size) + ":";
        if (!ref.IsNull)
            text.append(ref.Data, ref.Size);
    }
    return text;
}

// A table changed in its columns since its first rows were read (by the user in another
// window): its rows no longer fit those held.
void TDataSet::CheckSameColumns() const
{
    const std::vector<TColumnInfo>& columns = cursor_->Columns();
    // The columns must match in count, the fields in type and name, and the locating columns in
    // type only.
    bool same = int(columns.size()) == StoredColumnCount();
    for (int i = 0; same && i < StoredColumnCount(); ++i) {
        const TColumnInfo& column = columns[std::size_t(i)];
        same = i < fields_.Count() ? column.Type == fieldDefs_.Items(i).DataType &&
                                         column.Name == fieldDefs_.Items(i).Name
                                   : column.Type == locating_[std::size_t(i - fields_.Count())];
    }
    if (!same)
        throw EDatabaseError("The columns of the rows changed since the first rows were read: "
                             "the rest cannot be shown beside them. Refresh the data to read "
                             "the rows anew.");
}

void TDataSet::ReadRestForSession()
{
    static const std::atomic<bool> never = false;
    const TRestRead reading(*this);
    try {
        // Reads every remaining row, with no stop flag of its own.
        FetchAside(std::numeric_limits<int>::max(), never);
    } catch (const std::exception& error) {
        // A failure not caused by a stop is noted as the reason the rest went unread.
        if (!reading.Stopped())
            NoteCutShort(TResultNotes::Unread(error.what()));
    }
    // A stop may end the rows without an error (a server that ends the result quietly).
    if (reading.Stopped())
        NoteCutShort(TResultNotes::StoppedForNextStatement(RowsFetched(), mayChange_));
}

void TDataSet::StopRead()
{
    // A relation's rows can still come: its statement goes on, read as the rest of any result
    // is, or stopped and taken up again by its key, when another call wants the session.
    if (!cursorOpen_ || RelationRows)
        return;
    EndCursorEarly({});
    NoteCutShort(TResultNotes::ReadStopped(RowsFetched(), mayChange_));
}

void TDataSet::LeaveCursor(TResultNotes::TLeftBy by)
{
    if (!cursor_) {
        EndCursor();
        return;
    }
    EndCursorEarly(
        [link = link_, by, rows = RowsFetched(), mayChange = mayChange_](const TLeftEnd& end) {
            const AnsiString note = TResultNotes::Left(by, rows, end, mayChange);
            const std::lock_guard lock(link->Mutex);
            if (link->Owner && !note.empty())
                link->Owner->NoteCutShort(note);
        });
}

void TDataSet::EndCursorEarly(std::function<void(const TLeftEnd&)> told)
{
    // Set even when there is no cursor.
    endedEarly_ = true;
    if (cursor_)
        cursor_->WhenLeft(told ? std::move(told) : [](const TLeftEnd&) {});
    EndCursor();
}

void TDataSet::NoteCutShort(const AnsiString& note)
{
    {
        const std::lock_guard lock(asideLock_);
        // A newer note replaces one not yet told.
        cutShort_ = note;
    }
    TRestRead::AwaitShow(*this);
}

void TDataSet::EndCursor()
{
    // Clears every trace of the cursor: it is no longer open and no read-on waits.
    cursor_.reset();
    cursorOpen_ = false;
    readOnWaits_ = false;
}

void TDataSet::NotifyAppended(int first)
{
    if (RecordCount() <= first)
        return;
    // While controls are disabled, appends are folded together. The first one sets heldFirst_ and
    // later ones keep it, so enabling tells a single RowsAppended; with a change already held,
    // appends fold into its DataChanged. Example: appends at row 100 and row 300 while disabled,
    // then 500 rows at enable, give RowsAppended(100, 400).
    if (disabled_ && held_ != THeld::Changed) {
        if (held_ == THeld::None)
            heldFirst_ = first;
        held_ = THeld::Appended;
        return;
    }
    Notify(&IDataSetObserver::RowsAppended, first, RecordCount() - first);
}

void TDataSet::FetchAll()
{
    // Fetches batches of 64000 until a batch adds nothing.
    while (FetchMore(kFetchBatch * 64)) {
    }
}

std::size_t TDataSet::MemoryUsed() const
{
    return store_.MemoryUsed() + rows_.MemoryUsed();
}

void TDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckNotEmpty() const
{
    if (rows_.Empty())
        throw EDatabaseError("Cannot perform this operation on an empty dataset");
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert)
        Post();
}

void TDataSet::MoveTo(int index)
{
    // Clamped into the rows: -3 gives 0, one past the end gives the last row, and an empty data
    // set gives 0.
    current_ = std::clamp(index, 0, std::max(RecordCount() - 1, 0));
    bof_ = eof_ = false;
}

void TDataSet::First()
{
    CheckBrowseMode();
    MoveTo(0);
    bof_ = true;
    eof_ = rows_.Empty();
}

void TDataSet::Next()
{
    CheckBrowseMode();
    // At the last fetched row, another batch is fetched before eof_ is set.
    if (current_ + 1 < RecordCount() || FetchMore(kFetchBatch))
        MoveTo(current_ + 1);
    else
        eof_ = true;
}

void TDataSet::Prior()
{
    CheckBrowseMode();
    if (current_ > 0)
        MoveTo(current_ - 1);
    else
        bof_ = true;
}

void TDataSet::Last()
{
    CheckBrowseMode();
    // Every row is fetched first, so the last row is the result's true last.
    FetchAll();
    MoveTo(RecordCount() - 1);
    eof_ = true;
    bof_ = rows_.Empty();
}

TRowStore::Row TDataSet::CurrentRow() const
{
    return rows_.Empty() ? nullptr : rows_.At(current_);
}

std::string_view TDataSet::CurrentCell(int column) const
{
    // In edit or insert mode the edit buffer answers, and it holds the fields only.
    if (state_ == dsEdit || state_ == dsInsert)
        return editBuffer_[size_t(column)].Text;
    const TRowStore::Row row = CurrentRow();
    return row ? store_.Cell(row, column) : std::string_view();
}

bool TDataSet::CurrentCellIsNull(int column) const
{
    if (state_ == dsEdit || state_ == dsInsert)
        return editBuffer_[size_t(column)].IsNull;
    const TRowStore::Row row = CurrentRow();
    return !row || store_.IsNull(row, column);
}

std::string_view TDataSet::OldCell(int column) const
{
    // The row as read before any cached change, taken from cache_; an inserted record has none and
    // reads as NULL.
    const TRowStore::Row row = state_ == dsInsert ? nullptr : cache_.Original(CurrentRow());
    return row ? store_.Cell(row, column) : std::string_view();
}

bool TDataSet::OldCellIsNull(int column) const
{
    const TRowStore::Row row = state_ == dsInsert ? nullptr : cache_.Original(CurrentRow());
    return !row || store_.IsNull(row, column);
}

void TDataSet::SetCurrentCell(int column, const TValue& value)
{
    if (state_ != dsEdit && state_ != dsInsert)
        throw EDatabaseError("Dataset not in edit or insert mode");
    editBuffer_[size_t(column)] = value;
    entered_[size_t(column)] = true;
}

std::string_view TDataSet::Cell(int row, int column) const
{
    return store_.Cell(rows_.At(row), column);
}

bool TDataSet::CellIsNull(int row, int column) const
{
    return store_.IsNull(rows_.At(row), column);
}

TValue TDataSet::RowValue(TRowStore::Row row, int column) const
{
    // Field cells take the field's type; later cells take the locating column's type.
    const TFieldType type = column < fields_.Count()
                                ? fieldDefs_.Items(column).DataType
                                : locating_.at(std::size_t(column - fields_.Count()));
    if (!row || store_.IsNull(row, column))
        return TValue::Null(type);
    return TValue::Of(type, AnsiString(store_.Cell(row, column)));
}

void TDataSet::StartEditing(TDataSetState state, int position)
{
    CheckActive();
    if (ReadOnly)
        throw EDatabaseError("Cannot modify a read-only dataset");
    // A record still being edited is posted first.
    if (state_ == dsEdit || state_ == dsInsert)
        Post();
    // An insert starts with every field NULL and of unknown type; an edit copies the current row's
    // fields.
    editBuffer_.assign(size_t(fields_.Count()), TValue{});
    entered_.assign(size_t(fields_.Count()), false);
    withdrawn_.assign(size_t(fields_.Count()), false);
    if (state == dsEdit)
        for (int i = 0; i < fields_.Count(); ++i)
            editBuffer_[size_t(i)] = RowValue(CurrentRow(), i);
    editPosition_ = position;
    state_ = state;
}

void TDataSet::Edit()
{
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    // Editing an empty data set inserts instead.
    if (rows_.Empty())
        Insert();
    else
        StartEditing(dsEdit, current_);
}

void TDataSet::Insert()
{
    StartEditing(dsInsert, rows_.Empty() ? 0 : current_);
}

void TDataSet::Append()
{
    CheckActive();
    // All rows are fetched first, so the new record goes after the result's true last row.
    FetchAll();
    StartEditing(dsInsert, RecordCount());
}

// A record edited keeps the locating cells of the row as read: they find that row.
TRowStore::Row TDataSet::StoreEditBuffer()
{
    std::vector<TCellRef> cells(static_cast<std::size_t>(StoredColumnCount()));
    for (size_t i = 0; i < editBuffer_.size(); ++i)
        cells[i] = {editBuffer_[i].Text.data(), std::uint32_t(editBuffer_[i].Text.size()),
                    editBuffer_[i].IsNull};
    const TRowStore::Row edited = state_ == dsEdit ? CurrentRow() : nullptr;
    // An insert has no row to take locating cells from.
    for (int i = fields_.Count(); i < StoredColumnCount(); ++i)
        if (edited && !store_.IsNull(edited, i)) {
            const std::string_view cell = store_.Cell(edited, i);
            cells[size_t(i)] = {cell.data(), std::uint32_t(cell.size()), false};
        }
    return store_.Add(cells);
}

TRowStore::Row TDataSet::StoreValues(const std::vector<TValue>& cells)
{
    std::vector<TCellRef> refs;
    for (const TValue& cell : cells)
        refs.push_back({cell.Text.data(), std::uint32_t(cell.Text.size()), cell.IsNull});
    // Padded or cut to the stored width; missing cells are default refs.
    refs.resize(std::size_t(StoredColumnCount()));
    return store_.Add(refs);
}

int TDataSet::IndexOfRow(TRowStore::Row row) const
{
    // Searches from the last row backward; -1 when the row is not in rows_.
    int index = RecordCount() - 1;
    while (index >= 0 && rows_.At(index) != row)
        --index;
    return index;
}

bool TDataSet::EditBufferChanged() const
{
    const TRowStore::Row row = CurrentRow();
    for (int i = 0; i < fields_.Count(); ++i) {
        const TValue& value = editBuffer_[size_t(i)];
        // A difference in NULL-ness or text counts; a cell set to the same text is no change.
        if (value.IsNull != store_.IsNull(row, i) ||
            (!value.IsNull && value.Text != store_.Cell(row, i)))
            return true;
    }
    return false;
}

void TDataSet::Post()
{
    CheckActive();
    const TDataSetState state = state_;
    if (state != dsEdit && state != dsInsert)
        return;
    // An edit that changed nothing is cancelled and logs nothing.
    if (state == dsEdit && !EditBufferChanged()) {
        Cancel();
        return;
    }
    const TRowStore::Row row = StoreEditBuffer();
    state_ = dsBrowse;
    editBuffer_.clear();
    TUpdateCache scratch; // without caching, changes are steps nobody undoes
    // Without CachedUpdates the change is logged in a scratch cache that is dropped on return, so
    // ApplyUpdates and CancelUpdates find nothing of it.
    TUpdateCache& log = CachedUpdates ? cache_ : scratch;
    if (state == dsEdit) {
        log.Modified(rows_, current_, row, entered_, withdrawn_);
        NotifyRecordChanged(current_);
        return;
    }
    log.Inserted(rows_, editPosition_, row, entered_);
    // The cursor moves to the position where the record was inserted.
    MoveTo(editPosition_);
    Notify(&IDataSetObserver::DataChanged);
}

void TDataSet::Cancel()
{
    if (state_ == dsEdit || state_ == dsInsert) {
        state_ = dsBrowse;
        editBuffer_.clear();
    }
}

void TDataSet::Delete()
{
    CheckActive();
    // Deleting an unposted insert only drops it.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    // Pending edits are discarded, not posted, before the delete.
    Cancel();
    CheckNotEmpty();
    if (ReadOnly)
        throw EDatabaseError("Cannot modify a read-only dataset");
    TUpdateCache scratch;
    (CachedUpdates ? cache_ : scratch).Deleted(rows_, current_);
    // Clamped again, so the cursor stays on a row after the delete.
    MoveTo(current_);
    eof_ = rows_.Empty();
    Notify(&IDataSetObserver::DataChanged);
}

void TDataSet::InsertRecord(const std::vector<TValue>& values)
{
    Insert();
    // Values past the field count are ignored, and fields given no value stay NULL.
    for (size_t i = 0; i < values.size() && int(i) < fields_.Count(); ++i)
        fields_.Fields(int(i)).SetValue(values[i]);
    Post();
}

bool TDataSet::CurrentRecordNew() const
{
    return state_ == dsInsert || (state_ != dsInactive && cache_.Inserted(CurrentRow()));
}

void TDataSet::LeaveCurrentCellToServer(int column)
{
    if (state_ != dsEdit && state_ != dsInsert)
        throw EDatabaseError("Dataset not in edit or insert mode");
    editBuffer_[size_t(column)] = TValue::Null(fieldDefs_.Items(column).DataType);
    entered_[size_t(column)] = false;
    withdrawn_[size_t(column)] = true;
}

void TDataSet::ShowStored(const TCachedUpdate& update, const std::vector<TValue>& cells)
{
    // Kept only when the cells cover every stored column; CommitUpdates then shows the stored row
    // in place of the written one.
    if (update.NewRow && cells.size() == std::size_t(StoredColumnCount()))
        storedRows_.emplace_back(update.NewRow, StoreValues(cells));
}

// A row the user wrote stands as the server stored it where the user put it; a row of its key
// that a read taken up again (or a cursor that sees rows written after it began) meets later
// is that row again.
void TDataSet::NoteWrittenKeys()
{
    // Only a read that can still bring rows needs the written keys.
    if (!ReadsOn() || !cursorOpen_)
        return;
    for (const TCachedUpdate& update : cache_.Entries()) {
        if (!update.Applied || update.Dropped || !update.NewRow)
            continue;
        const auto stored =
            std::find_if(storedRows_.begin(), storedRows_.end(),
                         [&](const auto& row) { return row.first == update.NewRow; });
        // Uses the key as the server stored the row when that is known, and the key as the user
        // wrote it otherwise.
        writtenKeys_.insert(KeyText(stored == storedRows_.end() ? update.NewRow : stored->second));
    }
}

void TDataSet::CommitUpdates()
{
    // Keys are noted before the stored rows replace the written ones, while NewRow still matches
    // storedRows_.
    NoteWrittenKeys();
    for (const auto& [written, stored] : storedRows_) {
        const int index = IndexOfRow(written);
        // A written row that is no longer shown is skipped.
        if (index < 0)
            continue;
        cache_.Stored(rows_, index, stored);
        NotifyRecordChanged(index);
    }
    storedRows_.clear();
    cache_.Commit();
}

void TDataSet::RestoreUpdates()
{
    storedRows_.clear();
    storedRowsUnread_ = false;
    cache_.Restore();
}

void TDataSet::RebaseChange(std::size_t change, const std::vector<TValue>& current)
{
    TCachedUpdate& update = cache_.Entries().at(change);
    const TRowStore::Row now = StoreValues(current);
    TRowStore::Row rebased = nullptr;
    if (update.NewRow) {
        std::vector<TValue> cells;
        for (int i = 0; i < StoredColumnCount(); ++i) {
            // A cell keeps the user's value only when it is a field the change altered, that is,
            // where old and new differ. Every other cell, the locating ones included, takes the
            // server's current value. Example: read (1, 2), the user set the second cell to 5, and
            // the server now holds (7, 2): the rebased row is (7, 5).
            const bool changed =
                i < fields_.Count() && update.OldRow &&
                (store_.IsNull(update.OldRow, i) != store_.IsNull(update.NewRow, i) ||
                 store_.Cell(update.OldRow, i) != store_.Cell(update.NewRow, i));
            cells.push_back(RowValue(changed ? update.NewRow : now, i));
        }
        rebased = StoreValues(cells);
    }
    // Found before Rebase, while rows_ still holds NewRow.
    const int index = update.NewRow ? IndexOfRow(update.NewRow) : -1;
    cache_.Rebase(rows_, change, now, rebased);
    if (index >= 0)
        NotifyRecordChanged(index);
}

void TDataSet::DropChange(std::size_t change)
{
    cache_.Drop(rows_, change);
    MoveTo(current_);
    eof_ = rows_.Empty();
    Notify(&IDataSetObserver::DataChanged);
}

// No read-on by default, so ReadOnAfterStop ends the cursor.
std::unique_ptr<TClientCursor> TDataSet::OpenCursorAfter(const std::vector<TValue>&)
{
    return nullptr;
}

void TDataSet::ApplyRecord(const TCachedUpdate&)
{
    throw EDatabaseError("The dataset has no statements to apply its updates with");
}

void TDataSet::ApplyUpdates()
{
    CheckBrowseMode();
    storedRows_.clear();
    storedRowsUnread_ = false;
    std::vector<TCachedUpdate>& entries = cache_.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TCachedUpdate& update = entries[i];
        // Applied and dropped changes are skipped, so calling again after a failure starts at the
        // change that failed.
        if (update.Applied || update.Dropped)
            continue;
        try {
            ApplyRecord(update);
        } catch (EChangedElsewhere& e) {
            // The conflict carries its change's index, which RebaseChange and DropChange take.
            e.Change = i;
            throw;
        }
        // Marked only after ApplyRecord returns; after a failure the change is applied again on
        // the next call.
        update.Applied = true;
    }
}

void TDataSet::CancelUpdates()
{
    Cancel();
    cache_.Cancel(rows_);
    if (Active())
        MoveTo(current_);
    Notify(&IDataSetObserver::DataChanged);
}

AnsiString TDataSet::GetBookmark() const
{
    // A bookmark is the row's index as text, and empty when the data set is closed or has no rows.
    return Active() && !rows_.Empty() ? std::to_string(current_) : AnsiString();
}

void TDataSet::GotoBookmark(const AnsiString& bookmark)
{
    CheckBrowseMode();
    int index = -1;
    const auto [end, ec] =
        std::from_chars(bookmark.data(), bookmark.data() + bookmark.size(), index);
    // Anything but a whole number within the rows is not found: "3x", "-1" or a blank.
    if (ec != std::errc() || end != bookmark.data() + bookmark.size() || index < 0 ||
        index >= RecordCount())
        throw EDatabaseError("Record not found");
    MoveTo(index);
}

void TDataSet::EnableControls()
{
    // Nested disables count down, and only the last enable tells the views.
    if (disabled_ == 0 || --disabled_ > 0)
        return;
    const THeld held = std::exchange(held_, THeld::None);
    // Appends held alone are told as one RowsAppended from heldFirst_; any other held event is
    // told as DataChanged.
    if (held == THeld::Appended && RecordCount() > heldFirst_)
        Notify(&IDataSetObserver::RowsAppended, heldFirst_, RecordCount() - heldFirst_);
    else if (held != THeld::None)
        Notify(&IDataSetObserver::DataChanged);
    // A view painted meanwhile drew what it could not read: every row is drawn again.
    Notify(&IDataSetObserver::RowsReadable);
    TellCutShort();
}

void TDataSet::NotifyRecordChanged(int row)
{
    // While controls are disabled the views read nothing: the rows they draw again when
    // controls are enabled include this one.
    if (!disabled_)
        Notify(&IDataSetObserver::RecordChanged, row);
}

void TDataSet::AddObserver(IDataSetObserver* observer)
{
    // An observer added twice is told only once.
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void TDataSet::RemoveObserver(IDataSetObserver* observer)
{
    std::erase(observers_, observer);
}

void TDataSet::Notify(void (IDataSetObserver::*event)())
{
    // While controls are disabled, every event of any kind is held as Changed and told as one
    // DataChanged on enable.
    if (disabled_) {
        held_ = THeld::Changed;
        return;
    }
    // Observers are told from a copy of observers_, so an observer may add or remove observers
    // while being told.
    for (IDataSetObserver* observer : std::vector(observers_))
        (observer->*event)();
}

template <class... Args>
void TDataSet::Notify(void (IDataSetObserver::*event)(Args...), Args... args)
{
    // Held the same way as in the overload above.
    if (disabled_) {
        held_ = THeld::Changed;
        return;
    }
    for (IDataSetObserver* observer : std::vector(observers_))
        (observer->*event)(args...);
}
