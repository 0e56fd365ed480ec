#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "core/client/TClientCursor.h"
#include "core/data/IDataSetObserver.h"
#include "core/data/TFieldDefs.h"
#include "core/data/TFieldList.h"
#include "core/data/TFields.h"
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

    bool UpdatesPending() const { return cache_.Pending(); }
    // Writes every pending change through ApplyRecord, in order; a change written is
    // marked applied, so a failure part-way leaves the rest pending.
    void ApplyUpdates();
    void CommitUpdates() { cache_.Commit(); }
    void CancelUpdates();
    void RestoreUpdates() { cache_.Restore(); }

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

    // Open fetches the whole result when true; otherwise only the first FetchMore. A fetch
    // failing inside Open closes the data set again.
    bool FetchOnOpen = true;
    // The statement is a plain query whose rows the server keeps and hands over in pages:
    // other statements run on the connection while the rest is still to be read.
    bool PagedOnServer = false;
    // Fetches up to count more rows; false when the result has no more. A failed fetch ends
    // the result where it failed and raises; the rows read and the pending changes stay.
    bool FetchMore(int count);
    void FetchAll();
    bool AllFetched() const { return !cursor_; }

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
    // Writes one cached change; the data set without a server has none to write to.
    virtual void ApplyRecord(const TCachedUpdate& update);
    // The value of a cell of a stored row, typed as its field.
    TValue RowValue(TRowStore::Row row, int column) const;
    // The change's new row as the server stored it (one cell per field): shown from now on.
    void ShowStored(const TCachedUpdate& update, const std::vector<TValue>& cells);

  private:
    void CreateFields();
    void CheckActive() const;
    void CheckBrowseMode();
    void CheckNotEmpty() const;
    void StartEditing(TDataSetState state, int position);
    TRowStore::Row CurrentRow() const;
    TRowStore::Row StoreEditBuffer();
    bool EditBufferChanged() const;
    void MoveTo(int index);
    void NotifyAppended(int first);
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
    std::vector<TCellRef> fetchBuffer_;
    TUpdateCache cache_;
    std::vector<TValue> editBuffer_;
    // The cells set while editing the current record.
    std::vector<bool> entered_;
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
