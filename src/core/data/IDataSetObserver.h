#pragma once

#include "core/AnsiString.h"

// What a view of a data set (a table model) follows. Rows are 0-based indexes into the
// data set's rows.
class IDataSetObserver
{
  public:
    virtual ~IDataSetObserver() = default;
    // Anything may differ, the fields included: read everything again.
    virtual void DataChanged() {}
    // The fields were made anew (open, close).
    virtual void LayoutChanged() {}
    // The values of one row changed.
    virtual void RecordChanged(int row) {}
    // count rows were fetched and added after the last one, the first at index first.
    virtual void RowsAppended(int first, int count) {}
    // The rows may be read again after a time they could not be (controls disabled): what a
    // view drew meanwhile is to be drawn again.
    virtual void RowsReadable() {}
    // The result ended before its last row, for the reason given (the user stopped its read,
    // or the read failed): the rows read stay.
    virtual void ResultCutShort(const AnsiString& /*why*/) {}
};
