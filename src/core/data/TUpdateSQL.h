#pragma once

#include "core/AnsiString.h"

// The statements that write the cached changes of an editable query. Parameters are named
// after the fields for the new values and "OLD_" + field name for the values as read:
// "update t set a = :a where id = :OLD_id".
struct TUpdateSQL {
    AnsiString ModifySQL;
    AnsiString InsertSQL;
    AnsiString DeleteSQL;
};
