/*
 * Tracks cached changes in three structures: entries_ holds one entry per changed row, byRow_ maps
 * a row now in the list to its entry, and steps_ journals each edit made to the TRowList.
 * Modified, Inserted and Deleted each edit the list, append a step and merge into an entry or add
 * one; Stored and Rebase swap in rows from the server. Cancel replays steps_ backwards to restore
 * the rows as read. Commit keeps only pending entries and rebuilds byRow_.
 */
#include "core/data/TUpdateCache.h"

#include <algorithm>

TCachedUpdate* TUpdateCache::OpenEntryOf(Row row)
{
    const auto found = byRow_.find(row);
    if (found == byRow_.end())
        return nullptr;
    TCachedUpdate& entry = entries_[found->second];
    // An applied entry takes no further changes, so the row's next change starts an entry of its
    // own.
    return entry.Applied ? nullptr : &entry;
}

void TUpdateCache::Modified(TRowList& rows, int index, Row newRow, const std::vector<bool>& entered,
                            const std::vector<bool>& withdrawn)
{
    const Row before = rows.At(index);
    // The step keeps the replaced row so that Cancel can set it back at index.
    steps_.push_back({skReplace, index, before});
    rows.Set(index, newRow);
    if (TCachedUpdate* entry = OpenEntryOf(before)) {
        // Entered merges over the shorter length: Entered {1,0,0}, entered {0,1,0} and withdrawn
        // {1,0,0} give {0,1,0}.
        entry->NewRow = newRow;
        for (std::size_t i = 0; i < entry->Entered.size() && i < entered.size(); ++i)
            entry->Entered[i] =
                (entry->Entered[i] || entered[i]) && !(i < withdrawn.size() && withdrawn[i]);
        // Read before the erase: the entry keeps its position, now found through newRow.
        const std::size_t position = byRow_[before];
        byRow_.erase(before);
        Index(newRow, position);
        return;
    }
    // The first change of a row as read keeps that row as OldRow.
    entries_.push_back({ukModify, before, newRow});
    Index(newRow, entries_.size() - 1);
}

void TUpdateCache::Inserted(TRowList& rows, int index, Row newRow, std::vector<bool> entered)
{
    // There is no row to keep, so Cancel undoes this by erasing at index.
    steps_.push_back({skInsert, index, nullptr});
    rows.Insert(index, newRow);
    entries_.push_back({ukInsert, nullptr, newRow, std::move(entered)});
    Index(newRow, entries_.size() - 1);
}

void TUpdateCache::Stored(TRowList& rows, int index, Row stored)
{
    // No step is recorded, and a row with no entry is still replaced in the list.
    const Row written = rows.At(index);
    rows.Set(index, stored);
    const auto found = byRow_.find(written);
    if (found == byRow_.end())
        return;
    const std::size_t entry = found->second;
    byRow_.erase(found);
    entries_[entry].NewRow = stored;
    Index(stored, entry);
}

void TUpdateCache::Deleted(TRowList& rows, int index)
{
    const Row before = rows.At(index);
    steps_.push_back({skRemove, index, before});
    rows.Erase(index);
    if (TCachedUpdate* entry = OpenEntryOf(before)) {
        // The row has left the list, so it no longer maps to the entry.
        byRow_.erase(before);
        if (entry->Kind == ukInsert)
            entry->Dropped = true;
        // An insert deleted again is marked Dropped, so it stops counting as pending; either way
        // the entry becomes a delete with no new row.
        entry->Kind = ukDelete;
        entry->NewRow = nullptr;
        return;
    }
    // Not indexed, because a deleted row has no current row in the list.
    entries_.push_back({ukDelete, before, nullptr});
}

namespace
{

bool IsPending(const TCachedUpdate& entry)
{
    return !entry.Applied && !entry.Dropped;
}

} // namespace

bool TUpdateCache::Pending() const
{
    return std::any_of(entries_.begin(), entries_.end(), IsPending);
}

int TUpdateCache::PendingCount() const
{
    return int(std::count_if(entries_.begin(), entries_.end(), IsPending));
}

TUpdateCache::Row TUpdateCache::Original(Row row) const
{
    const auto found = byRow_.find(row);
    // A row with no entry is the row as read; an inserted row's entry gives nullptr.
    return found == byRow_.end() ? row : entries_[found->second].OldRow;
}

bool TUpdateCache::Inserted(Row row) const
{
    const auto found = byRow_.find(row);
    if (found == byRow_.end())
        return false;
    const TCachedUpdate& entry = entries_[found->second];
    return entry.Kind == ukInsert && !entry.Applied;
}

void TUpdateCache::Rebase(TRowList& rows, std::size_t entry, Row oldRow, Row newRow)
{
    TCachedUpdate& update = entries_.at(entry);
    // Steps that restored the previous row as read now restore oldRow, so Cancel shows the row
    // read anew.
    for (TStep& step : steps_)
        if (step.Before == update.OldRow)
            step.Before = oldRow;
    if (update.NewRow) {
        // Searched from the end, and only the first match is replaced.
        for (int i = rows.Size() - 1; i >= 0; --i)
            if (rows.At(i) == update.NewRow) {
                rows.Set(i, newRow);
                break;
            }
        byRow_.erase(update.NewRow);
    }
    update.OldRow = oldRow;
    update.NewRow = newRow;
    if (newRow)
        Index(newRow, entry);
}

void TUpdateCache::Drop(TRowList& rows, std::size_t entry)
{
    TCachedUpdate& update = entries_.at(entry);
    update.Dropped = true;
    if (!update.NewRow)
        return;
    for (int i = rows.Size() - 1; i >= 0; --i)
        if (rows.At(i) == update.NewRow) {
            // Recorded as a removal, so Cancel puts the row back before undoing the row's earlier
            // steps.
            steps_.push_back({skRemove, i, update.NewRow});
            rows.Erase(i);
            break;
        }
    byRow_.erase(update.NewRow);
}

void TUpdateCache::Restore()
{
    for (TCachedUpdate& entry : entries_)
        entry.Applied = false;
}

void TUpdateCache::Commit()
{
    std::vector<TCachedUpdate> remaining;
    for (const TCachedUpdate& entry : entries_)
        if (!entry.Applied && !entry.Dropped)
            remaining.push_back(entry);
    const bool stepsStillNeeded = !remaining.empty();
    entries_ = std::move(remaining);
    byRow_.clear();
    // Positions in entries_ shift as applied entries go, so byRow_ is rebuilt; deletes have no
    // current row to index.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].NewRow)
            Index(entries_[i].NewRow, i);
    // With changes left pending, cancelling must still be able to undo them; the committed
    // ones are then undone on screen too, which a re-read corrects. Without any, the rows
    // as they are now become the rows as read.
    if (!stepsStillNeeded)
        steps_.clear();
}

void TUpdateCache::Cancel(TRowList& rows)
{
    // Backwards, because each step's index is the position at the time it was taken. After an
    // insert at 2 and a delete at 5, the delete is undone at 5 first, and then row 2 is erased.
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
        switch (step->Kind) {
        case skReplace:
            rows.Set(step->Index, step->Before);
            break;
        case skInsert:
            rows.Erase(step->Index);
            break;
        case skRemove:
            rows.Insert(step->Index, step->Before);
            break;
        }
    }
    Clear();
}

void TUpdateCache::Clear()
{
    entries_.clear();
    byRow_.clear();
    steps_.clear();
}
