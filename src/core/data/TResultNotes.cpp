/*
 * Builds the English messages shown when a result stopped before its last row, each giving the row
 * count through Rows. Left picks its wording from how the statement ended and whether the next
 * statement or the end of a transaction left the result. The other builders cover a closed
 * connection, a stop by the user, a read that could not go on, and a suffix for a failed read's
 * error.
 */
#include "core/data/TResultNotes.h"

#include <string>

namespace
{

AnsiString Rows(int rows)
{
    // 1 gives "1 row"; 0 and 3 give "0 rows" and "3 rows".
    return std::to_string(rows) + (rows == 1 ? " row" : " rows");
}

// What a statement stopped after rows were read left: the rows shown, the rest unread, and its
// changes undone where it may have made any.
AnsiString StoppedRest(bool mayChange)
{
    // The clause about undone changes appears only when mayChange is true; otherwise the sentence
    // just ends.
    return AnsiString(": the rows read are shown, the rest was not read") +
           (mayChange ? ", and what the statement changed was undone." : ".");
}

} // namespace

AnsiString TResultNotes::Left(TLeftBy by, int rows, const TLeftEnd& end, bool mayChange)
{
    const bool next = by == TLeftBy::NextStatement;
    switch (end.Kind) {
    case TLeftEnd::Stopped:
        // NextStatement, Stopped, 3 rows and no changes give "The previous statement was stopped
        // after 3 rows: the rest of its rows was not read."
        return next ? "The previous statement was stopped after " + Rows(rows) +
                          ": the rest of its rows was not read" +
                          (mayChange ? ", and what it changed was undone." : ".")
                    : "The statement was stopped after " + Rows(rows) +
                          " as its transaction ended" + StoppedRest(mayChange);
    case TLeftEnd::Failed:
        // The failure reason in end.Why is appended after the row count as given.
        return (next ? "The previous statement failed after " : "The statement failed after ") +
               Rows(rows) + ": " + end.Why;
    case TLeftEnd::RanToItsEnd:
        break;
    }
    // A statement that ran to its end yields an empty note when the next statement left it. An
    // ending transaction still reports how many rows are shown.
    return next ? AnsiString()
                : "The rest of the result was not read as its transaction ended: the first " +
                      Rows(rows) + " are shown.";
}

AnsiString TResultNotes::Dropped(int rows)
{
    return "The connection was closed while the result was read: the first " + Rows(rows) +
           " are shown, the rest was not read.";
}

AnsiString TResultNotes::StoppedForNextStatement(int rows, bool mayChange)
{
    return "The statement was stopped after " + Rows(rows) +
           ", so that the next statement could run on its session" + StoppedRest(mayChange);
}

AnsiString TResultNotes::ReadStopped(int rows, bool mayChange)
{
    return "The statement was stopped after " + Rows(rows) + StoppedRest(mayChange);
}

AnsiString TResultNotes::Unread(const AnsiString& why)
{
    return "The rest of the result could not be read: " + why;
}

AnsiString TResultNotes::RowsKept(int rows)
{
    // Begins with a newline so that, added to an error, it starts on its own line.
    return "\nThe first " + Rows(rows) + " of the result are shown; the rest was not read.";
}
