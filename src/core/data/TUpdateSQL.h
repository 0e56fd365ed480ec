#pragma once

#include <vector>

#include "core/AnsiString.h"

// One way of finding the changed row, with "OLD_" + field parameters carrying the values as
// read: taken for a row whose key fields all hold a value as read (a unique key's NULL
// matches nothing); without key fields, for any row.
struct TRowCondition {
    // The key's fields, each its position from 1.
    std::vector<AnsiString> KeyFields;
    AnsiString Condition;
};

// A table the changes are written to, each statement composed for the change at hand: an
// UPDATE sets only the cells that differ from the row as read, an INSERT names only the cells
// the user entered (every other column takes its default, sequence or identity), and a column
// the server computes is never written. A parameter is the field's position from 1 for its
// new value, "OLD_" + position for the value as read.
struct TTableWrites {
    // The table as the statements name it; empty: no table, the fixed statements write.
    AnsiString Table;
    // One per field, in field order: the quoted column the field writes, empty for a field
    // never written (a column the server computes, the hidden row address).
    std::vector<AnsiString> Columns;
    // Tried in order: the first whose key fields all hold a value finds the row.
    std::vector<TRowCondition> Keyed;
    // Without such a key: every column the server can compare. Counted: such a condition may
    // find twins, so the rows it finds are counted first and a change that would reach
    // several rows changes none.
    AnsiString Condition;
    bool Counted = false;
    // What follows "INSERT INTO table " for a row whose cells were all left to the server.
    AnsiString DefaultValues = "DEFAULT VALUES";
    // Where the server hands back the row it wrote: the clause put after an INSERT or UPDATE
    // that returns it, its cells in field order.
    AnsiString Returning;
    // Elsewhere: a SELECT of the row, its cells in field order, by its key's new values (the
    // positions as parameters); for an inserted row the key's auto-numbered column is taken
    // from the server's last generated number where the user left it empty. Empty where no key
    // finds the row.
    AnsiString ReadBack;
    // Values travel as text the server reads in the column's own type (binary ones as bytes):
    // no conversion of the client's can change a value used to find a row.
    bool ValuesAsText = false;
};

// The statements that write the cached changes of an editable query: the fixed ones set one
// by one ("update t set a = :a where id = :OLD_id", a parameter naming a field or its position
// from 1, "OLD_" before it for the value as read), or the table's writes composed per change.
struct TUpdateSQL {
    AnsiString ModifySQL;
    AnsiString InsertSQL;
    AnsiString DeleteSQL;
    TTableWrites Writes;
};
