#pragma once

#include <QDateTime>

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"

// How a queued job repeats.
enum class TJobRepeat { Never, Every, At };

// What the job dialog's fields hold.
struct TJobEntries {
    AnsiString Code;
    bool SpecifyNumber = false;
    AnsiString JobNumber;
    QDateTime FirstRun;
    TJobRepeat Repeat = TJobRepeat::Never;
    int Count = 1;
    // "day(s)", "week(s)", "hour(s)", "minute(s)" or "second(s)"; any other text counts days.
    AnsiString Unit = "day(s)";
    QDateTime NextRun;
};

// The call of Oracle's job package that queues the code: SUBMIT with a bind variable for the
// number the server assigns, or ISUBMIT with the user's number. Dates are written digit by
// digit with a fixed format the server is told, so the desktop's language never changes
// them; the code goes in as a literal in which no ":" can be taken for a bind variable.
class TJobStatement
{
  public:
    // Raises with a message for empty code, a job number that is not a whole number, or a
    // server other than Oracle.
    static AnsiString Build(ServerType server, const TJobEntries& entries);
    // TO_DATE('dd-mm-yyyy hh:mi:ss','DD-MM-YYYY HH24:MI:SS'), quotes doubled once more when
    // the date stands inside a literal.
    static AnsiString OracleDate(const QDateTime& when, bool insideLiteral);
};
