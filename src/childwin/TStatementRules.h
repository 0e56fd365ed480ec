#pragma once

#include <cstdint>
#include <vector>

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"

// The texts the SQL editor shows the user about a run, and the rules of each server it runs
// statements by. What it decides about a statement is read once, into TStatement.
class TStatementRules
{
  public:
    // Status panel 0 after a transaction command.
    static constexpr const char* TransactionOpenStatus = "A transaction is open.";
    static constexpr const char* NoTransactionStatus = "No transaction is open.";
    // Added to the status while what the user made of the session would be undone by a
    // transaction of the window's, so that statements run as typed, each committing on its own
    // or in the server's own transaction.
    static constexpr const char* TableLocksNote =
        " Table locks are held: statements run as typed until UNLOCK TABLES.";
    static constexpr const char* AutocommitOffNote =
        " Autocommit is off: statements run as typed, in the server's own transaction.";
    static AnsiString SessionNote(bool tableLocksHeld, bool autocommit);

    // "Do you accept the given query\n\n\"...\"?" with blanks collapsed, outer line breaks
    // removed and a text over 254 characters cut to 251 and " ...".
    static AnsiString AcceptQueryQuestion(const AnsiString& text);
    // "1 row will be affected.\nDo you accept?"; "s" after "row" above one.
    static AnsiString RowsQuestion(int rows);
    // "<n> queries will be proceeded.\nDo you accept?"
    static AnsiString MultiQuestion(int count);
    // "<n> row(s) were affected."
    static AnsiString RowsAffectedStatus(int rows);
    static constexpr const char* CancelledStatus = "No rows were affected. Transaction cancelled.";
    // A run's outcome with what the server said about it (notices, warnings, results not
    // shown) after it, each on a line of its own as the server's client prints them:
    // "1 row(s) were affected.\nNOTICE:  checked".
    static AnsiString WithServerNotes(const AnsiString& status,
                                      const std::vector<AnsiString>& notes);
    // The statements that keep the work before a multi-statement run in the user's own
    // transaction; Release is empty where the server has no such statement.
    struct TSavepointSQL {
        AnsiString Set;
        AnsiString RollbackTo;
        AnsiString Release;
    };
    static TSavepointSQL SavepointSQL(ServerType server);
    // True where one failing statement aborts the whole open transaction (PostgreSQL), so a
    // single statement in the user's transaction needs a savepoint as well.
    static bool ErrorAbortsTransaction(ServerType server) { return server == stype::PostgreSQL; }
    // Added to the message of a failed run in the user's transaction whose server could not keep a
    // savepoint, so the user knows the earlier work of the transaction is gone too.
    static constexpr const char* NoSavepointNote =
        "\nThe server could not set a savepoint: the whole open transaction was rolled back.";
    // Added to the message of a failed or cancelled multi-statement run in a transaction of its
    // own, so the user knows none of the statements that ran before are kept.
    static constexpr const char* ScriptRolledBackNote =
        "\nThe script's transaction was rolled back: none of its statements were kept.";
    // Added to the message of a failed or cancelled multi-statement run in the user's
    // transaction, behind the savepoint the run set.
    static constexpr const char* ScriptUndoneNote =
        "\nThe script was undone back to where it began: none of its statements were kept. Your "
        "transaction stays open, as it was before the script.";
    // Added to the message of a statement the user cancelled, telling what became of its
    // transaction: the run's own one rolled back, or the user's open one kept as it was before
    // the statement or, where one failing statement aborts it, left to be rolled back.
    static constexpr const char* CancelledRolledBackNote =
        "\nIts transaction was rolled back: nothing it changed was kept.";
    static constexpr const char* CancelledKeptOpenNote =
        "\nYour transaction stays open, as it was before the statement.";
    static constexpr const char* CancelledAbortedNote =
        "\nThe server aborted your open transaction: roll it back to go on.";
    static const char* CancelledInTransactionNote(ServerType server)
    {
        return ErrorAbortsTransaction(server) ? CancelledAbortedNote : CancelledKeptOpenNote;
    }

    // "Time: <whole seconds>.<milliseconds, three digits> sec"
    static AnsiString ElapsedText(std::int64_t milliseconds);
};
