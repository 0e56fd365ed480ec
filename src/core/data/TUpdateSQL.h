#pragma once

#include "core/AnsiString.h"

// The statements that write the cached changes of an editable query. A parameter names a
// field, for its new value, or "OLD_" + field for the value as read; the field is its name or
// its position from 1: "update t set a = :a where id = :OLD_id", or "update t set "a b" = :2
// where id = :OLD_1", which stays valid whatever the columns are called.
struct TUpdateSQL {
    AnsiString ModifySQL;
    AnsiString InsertSQL;
    AnsiString DeleteSQL;
};
