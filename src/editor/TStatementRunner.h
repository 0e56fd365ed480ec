#pragma once

#include <functional>
#include <vector>

#include "childwin/IUserPrompt.h"
#include "childwin/TRunPlan.h"
#include "childwin/TStatementScript.h"
#include "core/AnsiString.h"

class EDatabaseError;
class IBaseConnection;
class IBaseQuery;
class TClientConnection;
class TManagedConnection;

// Runs what the user wrote in a SQL editor, as its text was read once (TStatementScript): opens a
// result set, or executes one statement or several inside the user's transaction or one of its
// own, asks the questions a run needs, and decides commit or rollback, each as the statement's
// run plan says (TRunPlan). Knows no window: the window hands in its hooks.
class TStatementRunner
{
  public:
    struct THooks {
        // The values of the named parameters, as the user gave them, become the query's.
        std::function<void(const std::vector<AnsiString>& names)> BindParameters;
        // A new result drops the grid's local filters and sort.
        std::function<void()> ResetGridFilters;
        // The run proper starts now (after a question was answered).
        std::function<void()> RestartClock;
        // The statement has run; the window shows the time it took.
        std::function<void()> ShowElapsedTime;
        // The server says the error lies at this line of the text sent (from 1, as the editor
        // shows its lines); a column below 1 means the column is unknown.
        std::function<void(int line, int column)> ShowErrorAt;
    };

    struct TOutcome {
        enum TKind { Cancelled, ResultSet, Executed };
        TKind Kind = Cancelled;
        // Status panel 0 after an executed run (may be empty: a committed DDL statement), and
        // after a result set of a statement that changed data (RETURNING).
        AnsiString Status;
        // The text that ran: all of it, or of several statements the text up to the end of the
        // last one sent (a rest that is no statement ran as none).
        AnsiString Ran;
        // The result shown can be fetched again without changing anything (Refresh).
        bool Refetchable = false;
    };

    TStatementRunner(TManagedConnection& connection, IBaseQuery& query, IUserPrompt& prompt,
                     THooks hooks);

    // The whole run of a text: as a script of statements when it holds several and scripts are
    // run so, else as one statement. Failures leave with their type kept (a database error's
    // codes, position and lost connection), after the run's own transaction has been rolled
    // back.
    TOutcome Run(const TStatementScript& script, bool multiProcess);
    // The run of one statement (a plan of the text, which is no script).
    TOutcome Run(const TStatement& statement);

  private:
    using TRoad = TRunPlan::TRoad;

    // Where a statement runs now: outside a transaction, in the user's, or as typed.
    TRoad Road();
    TOutcome RunCommand(const TStatement& statement);
    // Opens (exec false) or executes the statement on the query; a database error shows where it
    // lies, rolls back when asked, and is raised again as the server told it.
    void ExecuteSQL(const TStatement& statement, bool exec, bool rollbackOnError);
    // Several statements; false when the user declined. rows := the sum of rows affected;
    // usersTransaction := the script holds transaction commands of its own, so it ran in no
    // transaction or savepoint of the runner's.
    bool ExecuteMulti(const TStatementScript& script, int& rows, bool& usersTransaction);
    // Sends one statement of a script, on the worker of the script's wait: its count, none for a
    // command.
    int SendInScript(const TStatement& statement);
    // The window's own step for a plain transaction command; empty where the command runs as
    // typed.
    std::function<void()> CommandStep(const TStatement::TCommand& command);
    // Executes a statement that changes data, or a program unit, or reads a MariaDB procedure's
    // rows whole; the rows it changed.
    int ExecuteChanging(const TStatement& statement, const TRunPlan& plan, bool rollbackOnError);
    // Runs a statement that changes data opened, so that the rows it answers with (RETURNING)
    // are shown: they are read whole first, as the server counts what it changed at its end. A
    // program unit's source goes as it is, executed. The rows it changed as its server counts
    // them.
    int RunChanging(const TStatement& statement, const TRunPlan& plan, bool rollbackOnError);
    // The count of a statement whose rows were all read (TRunPlan's table).
    int CountAfterRows();
    // Reads the rest of the rows just opened; Cancel stops the read, and the statement with it.
    void ReadAnswerWhole(bool rollbackOnError);
    void RunTransactionCommand(const TStatement& statement);
    // Runs a command, noting what it does to the table locks the user holds.
    void Tracked(const TStatement::TCommand& command, const std::function<void()>& run);
    // What the user made of the session (table locks, autocommit off) would be undone by a
    // transaction of the window's: statements run as typed.
    bool SessionRunsAsTyped();
    // The status of the session's state added to what a run tells.
    AnsiString SessionNote();
    // The status panel's text after a transaction command.
    AnsiString TransactionStatus();
    // The statement as sent: where the server takes no parameters, the values of the parameters
    // stand in its markers as literals.
    TStatement WithValues(const TStatement& statement);
    TOutcome RunSingle(const TStatement& statement);
    // The statement in a transaction of its own, or on the session as it stands or in the
    // user's transaction; rows := the rows it changed. True when the rows it answered with are
    // its answer (a statement that changes no data), shown and its own transaction committed.
    bool RunInOwnTransaction(const TStatement& statement, const TRunPlan& plan, int& rows);
    bool RunInUsersFrame(const TStatement& statement, const TRunPlan& plan, int& rows);
    bool RowsAreItsAnswer(const TStatement& statement) const;
    // Opens the statement on the query, streamed on the user's session.
    void OpenInUsersTransaction(const TStatement& statement);
    // The statement just opened answered with rows (a row description), even none.
    bool AnsweredWithRows() const;
    // Of a statement just opened that answered without rows: its count, its result closed, as
    // one executed leaves none; 0 while its rows are open.
    int CountWithoutRows();
    // Commits or rolls back a run that started its own transaction, as the user says; the
    // status panel's text.
    AnsiString Finish(const TRunPlan& plan, int rows);
    // Moves the caret to where the server says the error lies in the statement, which began at
    // line firstLine (from 0) of the text run.
    void ShowWhere(const EDatabaseError& error, int firstLine);
    // A step on the window's connection (start, commit, roll back), run in the wait.
    static void OnConnection(const std::function<void()>& step);
    void RollbackQuietly();
    // Runs work inside the user's open transaction behind a savepoint (TSavepointRun).
    void ProtectUserTransaction(const std::function<void()>& work,
                                const char* undoneNote = nullptr);
    IBaseConnection& Connection();
    TClientConnection& Session();

    TManagedConnection& connection_;
    IBaseQuery& query_;
    IUserPrompt& prompt_;
    THooks hooks_;
};
