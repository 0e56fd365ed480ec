#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/AnsiString.h"
#include "core/FieldKind.h"
#include "core/FieldType.h"

struct TColumnInfo {
    AnsiString Name;
    TFieldType Type = ftUnknown;
    TFieldKind Kind = TFieldKind::Plain;
    int Size = 0;      // characters of a text column, bytes of a binary one, 0 when unbounded
    int Precision = 0; // digits of an exact numeric
    int Scale = 0;
    bool Nullable = true;
};

// One cell of the row just fetched. Data points into the client library's own buffers and
// stays valid until the next Fetch or until the cursor is destroyed: readers copy what they
// keep, once, into their own storage.
struct TCellRef {
    const char* Data = nullptr;
    std::uint32_t Size = 0;
    bool IsNull = true;
};

// A result set streaming from the server, one row at a time.
//
// Cells come in one canonical text form whatever the library:
//   integers  decimal digits with an optional "-"
//   ftFloat   C-locale decimal ("." separator), as the server wrote it
//   ftBCD     exact decimal text ("-123.4500")
//   ftBoolean "t"/"f" or "1"/"0"
//   ftDate    "YYYY-MM-DD"; ftTime "HH:MM:SS[.ffffff]"; ftDateTime "YYYY-MM-DD HH:MM:SS[.ffffff]"
//   ftBlob    the raw bytes
//   text      UTF-8
//
// Where the library allows one result per session, the rest of a cursor of Open is read before
// the next command runs on its connection, by whoever said how (WhenSessionWanted), or else
// read away or dropped (its Fetch then raises).
class TClientCursor
{
  public:
    virtual ~TClientCursor() = default;
    virtual const std::vector<TColumnInfo>& Columns() const = 0;
    // Fills row (one cell per column) with the next row; false at the end.
    virtual bool Fetch(std::vector<TCellRef>& row) = 0;
    // Rows still streaming hold their session: before the next call on the connection, read
    // is called on that call's thread to read the rest of them where they are kept. Cursors
    // that leave their session free never call it.
    virtual void WhenSessionWanted(std::function<void()> /*read*/) {}
};
