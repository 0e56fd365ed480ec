#pragma once

#include "core/AnsiString.h"
#include "core/client/TClientCursor.h"

// What the user is told of a result whose rows stopped coming before its last one: the rows the
// grid holds, that the rest was not read, and what became of the statement's work. A stopped
// statement's changes are undone with it: that is told only of a statement that may have changed
// something (mayChange), never of a query that changes nothing.
class TResultNotes
{
  public:
    // Why a result still streaming was left.
    enum class TLeftBy {
        // The next statement of its own window replaced it.
        NextStatement,
        // Its transaction ended (Commit, Rollback) or another began.
        TransactionEnd,
    };

    // Empty when there is nothing to tell: the statement had run to its end and only rows
    // nobody asked to see were not read.
    static AnsiString Left(TLeftBy by, int rows, const TLeftEnd& end, bool mayChange);
    // The session closed while the rows came.
    static AnsiString Dropped(int rows);
    // The user stopped the read of its rest, which another statement waited for.
    static AnsiString StoppedForNextStatement(int rows, bool mayChange);
    // The user stopped the read of the rows (Ctrl+End's box): the statement was stopped.
    static AnsiString ReadStopped(int rows, bool mayChange);
    // The rest could not be read: why says why.
    static AnsiString Unread(const AnsiString& why);
    // Added to the error of a read that failed part-way.
    static AnsiString RowsKept(int rows);
};
