/*
 * Builds the texts the SQL editor shows the user about a run and the savepoint statements each
 * server takes. Every function is static and keeps no state: each result is made only from its
 * arguments, and server differences are chosen in a single switch over the server kind.
 */
#include "childwin/TStatementRules.h"

#include <algorithm>

#include "core/text/TextRoutines.h"

AnsiString TStatementRules::SessionNote(bool tableLocksHeld, bool autocommit)
{
    // Each note starts with a blank of its own, so the two can follow each other or a status
    // directly; with no locks held and autocommit on, the result is empty.
    return AnsiString(tableLocksHeld ? TableLocksNote : "") + (autocommit ? "" : AutocommitOffNote);
}

AnsiString TStatementRules::AcceptQueryQuestion(const AnsiString& text)
{
    AnsiString shown = TrimLineBreaks(CollapseSpaces(text));
    // A text of 254 characters stays whole; one of 255 becomes 251 characters and " ...", so a
    // shown text is never longer than 255.
    if (shown.size() > 254)
        shown = shown.substr(0, 251) + " ...";
    return "Do you accept the given query\n\n\"" + shown + "\"?";
}

AnsiString TStatementRules::RowsQuestion(int rows)
{
    return std::to_string(rows) + " row" + (rows > 1 ? "s" : "") +
           " will be affected.\nDo you accept?";
}

AnsiString TStatementRules::MultiQuestion(int count)
{
    return std::to_string(count) + " queries will be proceeded.\nDo you accept?";
}

AnsiString TStatementRules::RowsAffectedStatus(int rows)
{
    return std::to_string(rows) + " row(s) were affected.";
}

AnsiString TStatementRules::WithServerNotes(const AnsiString& status,
                                            const std::vector<AnsiString>& notes)
{
    AnsiString lines = status;
    // An empty status gives no leading line break: "" with notes "A" and "B" becomes "A\nB".
    for (const AnsiString& note : notes)
        lines += (lines.empty() ? "" : "\n") + note;
    return lines;
}

AnsiString TStatementRules::ElapsedText(std::int64_t milliseconds)
{
    AnsiString fraction = std::to_string(milliseconds % 1000);
    // The remainder is padded to three digits: 5007 ms gives "7", then "007", and "Time: 5.007
    // sec".
    fraction.insert(0, 3 - fraction.size(), '0');
    return "Time: " + std::to_string(milliseconds / 1000) + "." + fraction + " sec";
}

TStatementRules::TSavepointSQL TStatementRules::SavepointSQL(ServerType server)
{
    // Every statement of the run uses this one savepoint name, so setting it again replaces the
    // earlier one on the same name.
    const AnsiString n = "quendralith_run";
    switch (server) {
    case stype::MSSQL:
        // SQL Server has no release statement, so Release stays empty here.
        return {"SAVE TRANSACTION " + n, "ROLLBACK TRANSACTION " + n, ""};
    case stype::Oracle:
        return {"SAVEPOINT " + n, "ROLLBACK TO SAVEPOINT " + n, ""};
    case stype::DB2:
        return {"SAVEPOINT " + n + " ON ROLLBACK RETAIN CURSORS", "ROLLBACK TO SAVEPOINT " + n,
                "RELEASE SAVEPOINT " + n};
    default:
        return {"SAVEPOINT " + n, "ROLLBACK TO SAVEPOINT " + n, "RELEASE SAVEPOINT " + n};
    }
}
