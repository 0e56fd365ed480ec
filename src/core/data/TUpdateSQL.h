#pragma once

#include <vector>

#include "core/AnsiString.h"

// A way of finding a row by one of its table's keys: taken for a row whose key fields all
// hold a value as read (a unique key's NULL matches nothing).
struct TKeyedSQL {
    // The key's fields, each its name or its position from 1.
    std::vector<AnsiString> KeyFields;
    AnsiString ModifySQL;
    AnsiString DeleteSQL;
};

// The statements that write the cached changes of an editable query. A parameter names a
// field, for its new value, or "OLD_" + field for the value as read; the field is its name or
// its position from 1: "update t set a = :a where id = :OLD_id", or "update t set "a b" = :2
// where id = :OLD_1", which stays valid whatever the columns are called.
struct TUpdateSQL {
    AnsiString ModifySQL;
    AnsiString InsertSQL;
    AnsiString DeleteSQL;
    // Set where ModifySQL and DeleteSQL may find more than one row (the table has no key they
    // could use): counts the rows they would reach, with the same parameters, so that a change
    // that would reach several rows changes none.
    AnsiString CountSQL;
    // Tried before ModifySQL and DeleteSQL, in order: the first whose key fields all hold a
    // value in the row as read finds it.
    std::vector<TKeyedSQL> Keyed;
};
