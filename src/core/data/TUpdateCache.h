#pragma once

#include <unordered_map>
#include <vector>

#include "core/data/TRowList.h"

enum TUpdateKind { ukModify, ukInsert, ukDelete };

// One change waiting to be written: the row as it was read (none for an insert) and as it
// is now (none for a delete).
struct TCachedUpdate {
    TUpdateKind Kind = ukModify;
    TRowStore::Row OldRow = nullptr;
    TRowStore::Row NewRow = nullptr;
    // An insert's cells the user entered, one per field: the others are left to the server.
    std::vector<bool> Entered{};
    bool Applied = false;
    bool Dropped = false; // an insert deleted again before it was applied
};

// The cached updates of a data set: one entry per changed row, in the order the rows were
// first changed (further changes of a row not yet applied merge into its entry), and the
// exact steps taken on the row list so that cancelling restores the rows as read.
class TUpdateCache
{
  public:
    using Row = TRowStore::Row;

    // entered: the cells set in the change, which an insert not yet applied adds to its own;
    // withdrawn: those it leaves to the server after all.
    void Modified(TRowList& rows, int index, Row newRow, const std::vector<bool>& entered,
                  const std::vector<bool>& withdrawn);
    void Inserted(TRowList& rows, int index, Row newRow, std::vector<bool> entered);
    void Deleted(TRowList& rows, int index);
    // The row at index as the server stored it, for the change it is the new row of: shown in
    // its place from now on.
    void Stored(TRowList& rows, int index, Row stored);

    std::vector<TCachedUpdate>& Entries() { return entries_; }
    bool Pending() const;
    int PendingCount() const;
    // The row as read for a row of the list (nullptr for an inserted one).
    Row Original(Row row) const;
    // A row of the list inserted and not applied yet.
    bool Inserted(Row row) const;
    // The change is made again from a row as read anew (oldRow), its new row becoming newRow
    // (none for a delete): cancelling then restores oldRow.
    void Rebase(TRowList& rows, std::size_t entry, Row oldRow, Row newRow);
    // The change is given up: its row is gone from the server, so it leaves the list too
    // (cancelling brings it back as read, as it does a row whose change was committed).
    void Drop(TRowList& rows, std::size_t entry);

    // Every applied entry becomes pending again (their transaction was rolled back).
    void Restore();
    // Drops the applied entries: they are on the server now.
    void Commit();
    // Undoes every step on rows and forgets all changes.
    void Cancel(TRowList& rows);
    void Clear();

  private:
    enum TStepKind { skReplace, skInsert, skRemove };
    struct TStep {
        TStepKind Kind;
        int Index;
        Row Before;
    };

    TCachedUpdate* OpenEntryOf(Row row);
    void Index(Row row, std::size_t entry) { byRow_[row] = entry; }

    std::vector<TCachedUpdate> entries_;
    std::unordered_map<Row, std::size_t> byRow_; // current row -> its entry
    std::vector<TStep> steps_;
};
