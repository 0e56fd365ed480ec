#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/client/TClientCursor.h"
#include "core/client/TClientSavepoint.h"
#include "core/data/IDataSetObserver.h"
#include "core/data/TFieldDefs.h"
#include "core/data/TFieldList.h"
#include "core/data/TFields.h"
#include "core/data/TResultNotes.h"
#include "core/data/TRowList.h"
#include "core/data/TRowStore.h"
#include "core/data/TUpdateCache.h"

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// Rows with named, typed fields and a current record. A data set fed from a server streams
// its rows from the driver's cursor into compact storage (TRowStore); one without a cursor
// is an empty in-memory table over its FieldDefs. With CachedUpdates, every posted change
// is kept in a cache until it is applied (ApplyUpdates) and committed (CommitUpdates).
class TDataSet
{
  public:
    TDataSet() = default;
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool active);
    void Open();
    void Close();
    // Closes the data set of a window that goes: what becomes of a result still streaming is
    // told to nobody from now on.
    void CloseUntold();
    TDataSetState State() const { return state_; }

    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    // Rows fetched so far.
    int RecordCount() const { return rows_.Size(); }
    // 1-based number of the current record; 0 when there is none.
    int RecNo() const { return rows_.Empty() ? 0 : current_ + 1; }
    bool IsEmpty() const { return rows_.Empty() && state_ != dsInsert; }

    TFields& Fields() { return fields_; }
    const TFields& Fields() const { return fields_; }
    TFieldList& FieldList() { return fieldList_; }
    TFieldDefs& FieldDefs() { return fieldDefs_; }
    void SetFieldDefs(const TFieldDefs& defs) { fieldDefs_.Assign(defs); }
    int FieldCount() const { return fields_.Count(); }
    TField& FieldByName(const AnsiString& name) const { return fields_.FieldByName(name); }
    TField* FindField(const AnsiString& name) const { return fields_.FindField(name); }

    bool ReadOnly = false;
    bool CachedUpdates = false;
    void Edit();
    // A new record before the current one; Append puts it after the last.
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // Inserts and posts a record with the values in field order.
    void InsertRecord(const std::vector<TValue>& values);
    // The current record is a new one not applied yet.
    bool CurrentRecordNew() const;
    // A cell of the new record being edited is not given after all: the server fills it as
    // it fills a cell never entered (its default, or NULL).
    void LeaveCurrentCellToServer(int column);

    bool UpdatesPending() const { return cache_.Pending(); }
    // Writes every pending change through ApplyRecord, in order; a change written is
    // marked applied, so a failure part-way leaves the rest pending. A change that found its
    // row changed since it was read raises EChangedElsewhere naming it.
    void ApplyUpdates();
    // The applied changes are on the server: the rows they wrote show as the server stored
    // them from now on.
    void CommitUpdates();
    void CancelUpdates();
    // The applied changes were not kept (their transaction was rolled back): pending again,
    // the rows showing as before.
    void RestoreUpdates();
    // A row the last Apply wrote could not be read again as the server stored it: it shows as
    // it was typed until the rows are read anew.
    bool StoredRowsUnread() const { return storedRowsUnread_; }
    // A change that found its row changed by another user (EChangedElsewhere) is made again
    // on the row as the server now holds it (every stored cell): an edit keeps the cells the
    // user changed and takes the others from it, a delete deletes it as it is.
    void RebaseChange(std::size_t change, const std::vector<TValue>& current);
    // A change whose row is gone from the server (EChangedElsewhere without the row) is given
    // up, and the row leaves the data set; the other changes stay pending.
    void DropChange(std::size_t change);
    // The changes waiting to be applied.
    int PendingChanges() const { return cache_.PendingCount(); }

    // The current record's position as text.
    AnsiString GetBookmark() const;
    // Raises EDatabaseError "Record not found" for a bookmark of no record.
    void GotoBookmark(const AnsiString& bookmark);

    // While controls are disabled the observers are told nothing; enabling them tells what
    // happened meanwhile: rows appended alone as those rows, anything else as one change.
    void DisableControls() { ++disabled_; }
    void EnableControls();
    bool ControlsDisabled() const { return disabled_ > 0; }
    void AddObserver(IDataSetObserver* observer);
    void RemoveObserver(IDataSetObserver* observer);

    // Direct access for views: no copy; valid until the row changes or the set closes.
    int RowCount() const { return RecordCount(); }
    std::string_view Cell(int row, int column) const;
    bool CellIsNull(int row, int column) const;

    // The result's last columns, kept with each row to find it on the server again (the
    // instant of a time the session reads in its own zone) and never made fields; set before
    // Open. A row's stored cells are its fields', then these.
    int LocatingColumns = 0;
    int LocatingCount() const { return int(locating_.size()); }
    int StoredColumnCount() const { return fields_.Count() + LocatingCount(); }

    // Open fetches the whole result when true; otherwise only the first FetchMore. A fetch
    // failing inside Open closes the data set again, unless the rows had all come before their
    // statement failed (EDatabaseError::AfterRows): they stay open with the failure raised.
    bool FetchOnOpen = true;
    // The statement runs in the open transaction behind this savepoint, released once its rows
    // have been read (TClientConnection::OpenInSavepoint); none when its Set is empty.
    TClientSavepoint Savepoint;
    // A table's or a view's rows (the tables window's), which hold nothing of the user's work:
    // the user's stop of their read leaves the rest to be read.
    bool RelationRows = false;
    // Relation rows read in the order of a key, set before Open: they are never read to their
    // end for another call, nor left as their transaction ends; their read is stopped instead,
    // and taken up again when more rows are asked for, at the row after the last one read by
    // that key, so that what other sessions or the user changed meanwhile neither hides a row
    // nor shows one twice. Key: the fields that hold the key, by name, in its order (none: the
    // rows are read as any result's); After: the statement that reads the rows after a row,
    // its parameters (Parameter(1), ...) that row's key values; Savepoint: what keeps its
    // failure from ending the transaction the session is in then, if any.
    struct TReadOn {
        std::vector<AnsiString> Key;
        AnsiString After;
        TClientSavepoint Savepoint;
        static AnsiString Parameter(int index) { return "key" + std::to_string(index); }
    };
    TReadOn ReadOn;
    // Fetches up to count more rows; false when the result has no more. A failed fetch ends
    // the result where it failed and raises; the rows read and the pending changes stay.
    bool FetchMore(int count);
    void FetchAll();
    // Read from any thread.
    bool AllFetched() const { return !cursorOpen_; }
    // The result ended before its last row (a fetch failed, or the server stopped it): the
    // rows held are only part of it.
    bool EndedEarly() const { return endedEarly_; }

    // Fetching on another thread while the views go on reading the rows they were told of:
    // FetchAside, on that thread, fetches up to count more rows (fewer once stop is set) and
    // keeps them aside, changing nothing the views read and telling no one; TakeFetched, on the
    // views' thread, adds the rows kept aside so far and tells the views. Nothing else changes
    // the data set meanwhile. A failed fetch ends the result there and raises; the rows fetched
    // before it are kept aside.
    void FetchAside(int count, const std::atomic<bool>& stop);
    void TakeFetched();
    // The user stopped the read of the rows: the result ends with those read, its statement
    // stopped on the server, and the views are told so; a relation's rows stay to be read.
    void StopRead();
    // Rows fetched so far, those kept aside included; on the views' thread.
    int RowsFetched() const { return RecordCount() + asideCount_; }
    // A result whose rows may still be arriving meets, over its life:
    //   its own reads (a view scrolling, Ctrl+End)  rows are fetched; a failure ends the result
    //                                               there and is raised to the reader, the rows
    //                                               read staying;
    //   the session lost meanwhile                  the same, the error saying that the next
    //                                               statement runs on a new session;
    //   Close (the next statement of its window, a  the statement is stopped on the server, never
    //   table chosen, the window closed)            read; how it ended is told once known (a
    //                                               failure, or its work undone), unless the
    //                                               data set is gone by then;
    //   the user's stop of its read (Cancel in     the result ends with the rows read, its
    //   the box of Ctrl+End, a sort, a count)       statement stopped, told; a relation's rows
    //                                               stay to be read, their statement going on;
    //   another window's statement of the user's   the rest is read now (DealWithRest), on that
    //                                               call's thread, kept aside and shown after its
    //                                               wait; the user's stop there ends it as a
    //                                               Close does, told; rows read in a key's order
    //                                               (ReadOn) are stopped instead, untold;
    //   a window opening on the session, a list     nothing of it is read: they wait for its end
    //   read for the program's own use              (TOpeningReads), or go without (TOwnRead);
    //   its transaction ending or a new one begun   stopped on the server, never read, told; rows
    //                                               read in a key's order are stopped, untold;
    //   more rows asked for after such a stop       the rows after the last one read by the key,
    //                                               in its order (OpenCursorAfter), read as its
    //                                               own reads are; a statement whose columns are
    //                                               no longer those read fails there;
    //   the session closed (Disconnect)             the rest goes with it, told.
    // Everything told reaches the views once, as ResultCutShort, on their thread.
    void DealWithRest(TRestWanted wanted);

    // Bytes held for the rows.
    std::size_t MemoryUsed() const;

    // The current record as its fields read and write it.
    std::string_view CurrentCell(int column) const;
    bool CurrentCellIsNull(int column) const;
    std::string_view OldCell(int column) const;
    bool OldCellIsNull(int column) const;
    void SetCurrentCell(int column, const TValue& value);
    // A field the user may write; one the server computes is shown only.
    virtual bool FieldWritable(int column) const { return !ReadOnly && column >= 0; }

  protected:
    // The result a server-fed data set opens; none makes an empty in-memory table.
    virtual std::unique_ptr<TClientCursor> OpenCursor() { return nullptr; }
    // The rows of ReadOn.After for the key values given (typed as their fields), or for none
    // the rows from the first one; none by default.
    virtual std::unique_ptr<TClientCursor> OpenCursorAfter(const std::vector<TValue>& key);
    // Whether the text of the statement opened tells that running it changes nothing (a query of
    // tables and routines known to change nothing): its stop then undoes nothing, and is not
    // told to. Asked once it has opened.
    virtual bool ChangesNothing() const { return false; }
    // Writes one cached change; the data set without a server has none to write to.
    virtual void ApplyRecord(const TCachedUpdate& update);
    // The value of a stored cell of a row (a field's or a locating one), typed as its column.
    TValue RowValue(TRowStore::Row row, int column) const;
    // The change's new row as the server stored it (every stored cell): shown once the
    // changes are committed.
    void ShowStored(const TCachedUpdate& update, const std::vector<TValue>& cells);
    // The change's row could not be read again as the server stored it.
    void StoredRowUnread() { storedRowsUnread_ = true; }

  private:
    void CreateFields();
    void CheckActive() const;
    void CheckBrowseMode();
    void CheckNotEmpty() const;
    void StartEditing(TDataSetState state, int position);
    TRowStore::Row CurrentRow() const;
    TRowStore::Row StoreEditBuffer();
    TRowStore::Row StoreValues(const std::vector<TValue>& cells);
    // The place of a row in the list; -1 when it is not there.
    int IndexOfRow(TRowStore::Row row) const;
    bool EditBufferChanged() const;
    void MoveTo(int index);
    void NotifyAppended(int first);
    void EndCursor();
    // Leaves the cursor before its end: its statement is stopped, and what became of it told.
    void LeaveCursor(TResultNotes::TLeftBy by);
    // Leaves the cursor, its rest unread; told hears how its statement ended (unset: nobody).
    void EndCursorEarly(std::function<void(const TLeftEnd&)> told);
    void ReadRestForSession();
    // The fields of ReadOn's key, each found by its very name; none when one is missing.
    std::vector<int> KeyCells() const;
    bool ReadsOn() const { return !keyCells_.empty(); }
    // Rows read in a key's order: the cursor is left, to be followed (ReadOnAfterStop) by the
    // rows after the last one read when more are asked for.
    void StopToReadOn();
    void ReadOnAfterStop();
    // The values of the row's key cells, typed as their fields.
    std::vector<TValue> KeyOf(TRowStore::Row row) const;
    // The key cells of a row as one text, the cells kept apart.
    std::string KeyText(TRowStore::Row row) const;
    std::string KeyText(const std::vector<TCellRef>& cells) const;
    // The keys of the rows the applied changes wrote, while the rows are still being read.
    void NoteWrittenKeys();
    // The cursor of the read taken up again has the columns of the rows read.
    void CheckSameColumns() const;
    // On any thread: note is told to the views once they take the rows read.
    void NoteCutShort(const AnsiString& note);
    // On the views' thread: tells them what was noted.
    void TellCutShort();
    // Nothing reaches the data set any more from the ends of cursors it left.
    void Unlink();
    void NotifyRecordChanged(int row);
    void Notify(void (IDataSetObserver::*event)());
    template <class... Args> void Notify(void (IDataSetObserver::*event)(Args...), Args... args);

    TDataSetState state_ = dsInactive;
    TFieldDefs fieldDefs_;
    TFields fields_;
    TFieldList fieldList_;
    TRowStore store_;
    TRowList rows_{store_};
    std::unique_ptr<TClientCursor> cursor_;
    std::atomic<bool> cursorOpen_ = false;
    // The stored cells of ReadOn's key; the last row a cursor gave; whether a read stopped
    // waits to be taken up again after it.
    std::vector<int> keyCells_;
    TRowStore::Row lastRead_ = nullptr;
    bool readOnWaits_ = false;
    // The keys of the rows the user's changes wrote since the read began: those rows stand where
    // the user put them, and the same rows read later are not shown again.
    std::unordered_set<std::string> writtenKeys_;
    std::atomic<bool> endedEarly_ = false;
    // The statement may have changed something: told of its stop.
    bool mayChange_ = true;
    std::vector<TCellRef> fetchBuffer_;
    // The rows fetched aside and not taken yet, laid out to follow the rows taken.
    std::mutex asideLock_;
    TRowList aside_{store_};
    std::atomic<int> asideCount_ = 0;
    // Why the result ended before its last row, learnt on another call's thread; told when the
    // rows read are taken.
    AnsiString cutShort_;
    // How a left cursor's end reaches its data set, which may be gone by then.
    struct TLink {
        explicit TLink(TDataSet* owner) : Owner(owner) {}
        std::mutex Mutex;
        TDataSet* Owner;
    };
    std::shared_ptr<TLink> link_ = std::make_shared<TLink>(this);
    TUpdateCache cache_;
    // The types of the locating columns.
    std::vector<TFieldType> locating_;
    // Rows the server stored for the changes being applied: (the row written, as stored).
    std::vector<std::pair<TRowStore::Row, TRowStore::Row>> storedRows_;
    bool storedRowsUnread_ = false;
    std::vector<TValue> editBuffer_;
    // The cells set while editing the current record, and those of a new one left to the
    // server after all.
    std::vector<bool> entered_;
    std::vector<bool> withdrawn_;
    int editPosition_ = 0;
    int current_ = 0;
    bool bof_ = true;
    bool eof_ = true;
    int disabled_ = 0;
    // What happened while controls were disabled: nothing, only rows appended from
    // heldFirst_ on, or anything else.
    enum class THeld { None, Appended, Changed };
    THeld held_ = THeld::None;
    int heldFirst_ = 0;
    std::vector<IDataSetObserver*> observers_;
};
