#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/AnsiString.h"
#include "core/FieldKind.h"
#include "core/FieldType.h"
#include "core/client/TStreamedRest.h"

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
// How a result left before its end came to its end on the server: what was left of it was
// stopped there (its statement undone), or it had run to its end already (its work kept), or
// it failed before the stop reached it.
struct TLeftEnd {
    enum TKind { RanToItsEnd, Stopped, Failed };
    TKind Kind = RanToItsEnd;
    // The server's message of a failure.
    AnsiString Why;
};

// Where the library allows one result per session, the rest of a cursor of Open is read before
// the next command runs on its connection, by whoever said how (WhenSessionWanted). A cursor
// destroyed before its end is stopped on the server, never read to its end; what is left of it
// on the wire is read away before the connection's next command.
class TClientCursor
{
  public:
    virtual ~TClientCursor() = default;
    virtual const std::vector<TColumnInfo>& Columns() const = 0;
    // Fills row (one cell per column) with the next row; false at the end.
    virtual bool Fetch(std::vector<TCellRef>& row) = 0;
    // Rows still streaming hold their session: before the next call on the connection, deal is
    // called on that call's thread with what that call wants of them (their rest read where
    // they are kept, or the cursor stopped). Cursors that leave their session free never call
    // it. readsRest: deal reads the rest when asked to (TStreamedRest::Hold).
    virtual void WhenSessionWanted(std::function<void(TRestWanted)> /*deal*/, bool /*readsRest*/) {}
    // Destroyed before its end, the cursor's statement is stopped; told learns how it ended
    // once the connection has read away what was left (on the thread of its next call). A
    // cursor whose library ends it without a word to the server says at once that nothing
    // was stopped.
    virtual void WhenLeft(std::function<void(const TLeftEnd&)> told) { told(TLeftEnd{}); }
};
