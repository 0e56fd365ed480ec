#pragma once

#include <vector>

#include "core/AnsiString.h"

// One way of finding the changed row by a key, with "OLD_" + field parameters carrying the
// values as read: taken for a row whose key fields all hold a value as read (a unique key's
// NULL matches nothing).
struct TRowCondition {
    // The key's fields, each its position from 1; none for a primary key.
    std::vector<AnsiString> KeyFields;
    AnsiString Condition;
};

// A table the changes are written to, each statement composed for the change at hand: an
// UPDATE sets only the cells that differ from the row as read, an INSERT names only the cells
// the user entered (every other column takes its default, sequence or identity), and a column
// the server computes is never written. An UPDATE or DELETE reaches only a row that holds, in
// every column the server can compare, what the grid read, and exactly one such row: a change
// the server says reached another number of rows fails, and its transaction is not kept.
//
// A parameter is a position from 1 for the new value, "OLD_" + position for the value as read:
// positions up to the field count are fields, beyond them the data set's locating cells.
struct TTableWrites {
    // The table as the statements name it; empty: no table, the fixed statements write.
    AnsiString Table;
    // One per field, in field order: the quoted column the field writes, empty for a field
    // never written (a column the server computes, the hidden row address).
    std::vector<AnsiString> Columns;
    // One per field: the condition that the column holds the value as read ("OLD_"
    // parameters), and that it holds the new value as typed; empty where the server cannot
    // compare it, or computes it from the others.
    std::vector<AnsiString> ReadMatches;
    std::vector<AnsiString> NewMatches;
    // Tried in order: the first whose key fields all hold a value finds the row by its key
    // besides the values; without one, the values alone find it.
    std::vector<TRowCondition> Keyed;
    // What follows "INSERT INTO table " for a row whose cells were all left to the server.
    AnsiString DefaultValues = "DEFAULT VALUES";
    // "SELECT" + the row's cells in field order, then the locating cells, + " FROM " + table:
    // reads a row as the data set holds it.
    AnsiString Select;
    // Where the server hands back the row it wrote: the clause put after an INSERT that
    // returns it (its cells as Select lists them), and whether an UPDATE takes it too.
    AnsiString Returning;
    bool UpdateReturns = false;
    // Where an INSERT returns nothing: the condition Select finds an inserted row by, its
    // primary key's new values (the positions as parameters; where the server says, an
    // auto-numbered column the user left empty by the server's last generated number). Empty
    // where no key finds the row: it is then read again with the whole table.
    AnsiString InsertedRow;
    // The server's count of an UPDATE is not the number of rows it found (MySQL counts the
    // rows it changed; Firebird's RETURNING fails on two): they are counted first, the count
    // followed by LockClause so that none of them changes before the UPDATE.
    bool CountFirst = false;
    AnsiString LockClause;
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
