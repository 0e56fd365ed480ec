#include "editor/TStatementRunner.h"

#include <algorithm>
#include <optional>

#include "childwin/TSavepointRun.h"
#include "childwin/TStatementRules.h"
#include "core/EDatabaseError.h"
#include "core/TScopeExit.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/client/TClientConnection.h"
#include "core/data/TDataSet.h"
#include "core/data/TParams.h"
#include "core/ui/TQuitRequest.h"
#include "core/ui/TStatementWait.h"
#include "editor/TChangedRows.h"

namespace
{

constexpr const char* QuestionCaption = "Question";

} // namespace

TStatementRunner::TStatementRunner(TManagedConnection& connection, IBaseQuery& query,
                                   IUserPrompt& prompt, THooks hooks)
    : connection_(connection), query_(query), prompt_(prompt), hooks_(std::move(hooks))
{
}

IBaseConnection& TStatementRunner::Connection()
{
    if (!connection_.Connection)
        throw Exception("The window has no connection");
    return *connection_.Connection;
}

TClientConnection& TStatementRunner::Session()
{
    return Connection().GetComponent()->Client();
}

bool TStatementRunner::SessionRunsAsTyped()
{
    return Session().TableLocksHeld() || !Session().Autocommit();
}

AnsiString TStatementRunner::SessionNote()
{
    return TStatementRules::SessionNote(Session().TableLocksHeld(), Session().Autocommit());
}

AnsiString TStatementRunner::TransactionStatus()
{
    return (Connection().InTransaction() ? TStatementRules::TransactionOpenStatus
                                         : TStatementRules::NoTransactionStatus) +
           SessionNote();
}

// What the user made of the session comes first: with autocommit off the server's own
// transaction is open too, and a statement there is run as typed.
TRunPlan::TRoad TStatementRunner::Road()
{
    if (SessionRunsAsTyped())
        return TRoad::AsTyped;
    return Connection().InTransaction() ? TRoad::UsersTransaction : TRoad::Outside;
}

TStatementRunner::TOutcome TStatementRunner::Run(const TStatementScript& script, bool multiProcess)
{
    const bool asScript = multiProcess && script.IsScript();
    hooks_.BindParameters(script.ParameterNames(asScript));
    if (!asScript)
        return RunSingle(script.Whole());
    int rows = 0;
    bool usersTransaction = false;
    const TRoad road = Road();
    if (!ExecuteMulti(script, rows, usersTransaction))
        return {};
    hooks_.ShowElapsedTime();
    const AnsiString ran = script.Text().substr(0, script.Statements().back().End());
    // A script that starts or ends transactions itself leaves them to the user.
    if (usersTransaction)
        return {TOutcome::Executed, TStatementRules::RowsAffectedStatus(rows) + SessionNote(), ran};
    return {TOutcome::Executed,
            Finish(TRunPlan::OfScript(script.Whole(), road), rows) + SessionNote(), ran};
}

TStatementRunner::TOutcome TStatementRunner::Run(const TStatement& statement)
{
    hooks_.BindParameters(statement.ParameterNames());
    return RunSingle(statement);
}

// Whether a statement shows rows is the server's answer: a query word opens a result, and any
// other statement that changes no data is opened too, so that one answering with rows (SHOW,
// EXECUTE, FETCH) shows them; the rest keeps its transaction and its questions.
TStatementRunner::TOutcome TStatementRunner::RunSingle(const TStatement& statement)
{
    const TRunPlan plan = TRunPlan::Of(statement, Road());
    if (plan.Frame == TRunPlan::TFrame::Typed)
        return RunCommand(statement);
    if (statement.Kind() == TStatement::TKind::Query) {
        OpenInUsersTransaction(statement);
        hooks_.ShowElapsedTime();
        return {TOutcome::ResultSet, {}, statement.Text(), plan.Refresh};
    }
    if (plan.AsksBefore && !prompt_.Confirm(TStatementRules::AcceptQueryQuestion(statement.Text()),
                                            QuestionCaption, IUserPrompt::TButtons::YesNo))
        return {};
    int rows = 0;
    const bool answered = plan.Frame == TRunPlan::TFrame::Own
                              ? RunInOwnTransaction(statement, plan, rows)
                              : RunInUsersFrame(statement, plan, rows);
    hooks_.ShowElapsedTime();
    if (answered)
        return {TOutcome::ResultSet, {}, statement.Text(), plan.Refresh};
    // A statement that changed data may have answered with rows (RETURNING): they are shown, and
    // never fetched again.
    const TOutcome::TKind kind = AnsweredWithRows() ? TOutcome::ResultSet : TOutcome::Executed;
    return {kind, Finish(plan, rows) + SessionNote(), statement.Text(), false};
}

bool TStatementRunner::RunInOwnTransaction(const TStatement& statement, const TRunPlan& plan,
                                           int& rows)
{
    hooks_.RestartClock();
    OnConnection([this] { Connection().StartTransaction(); });
    if (plan.Rows != TRunPlan::TRows::Streamed) {
        rows = ExecuteChanging(statement, plan, true);
    } else {
        ExecuteSQL(statement, false, true);
        rows = CountWithoutRows();
    }
    if (!RowsAreItsAnswer(statement))
        return false;
    // Its rows are its answer: read to their end as its transaction commits.
    OnConnection([this] { Connection().Commit(); });
    return true;
}

bool TStatementRunner::RunInUsersFrame(const TStatement& statement, const TRunPlan& plan, int& rows)
{
    if (plan.Rows == TRunPlan::TRows::Streamed) {
        OpenInUsersTransaction(statement);
        rows = CountWithoutRows();
        return RowsAreItsAnswer(statement);
    }
    const auto run = [&] { rows = ExecuteChanging(statement, plan, false); };
    if (plan.Frame == TRunPlan::TFrame::Users &&
        TStatementRules::ErrorAbortsTransaction(connection_.GetServerType()))
        ProtectUserTransaction(run);
    else
        run();
    return RowsAreItsAnswer(statement);
}

bool TStatementRunner::RowsAreItsAnswer(const TStatement& statement) const
{
    return AnsweredWithRows() && !statement.ChangesData();
}

TStatementRunner::TOutcome TStatementRunner::RunCommand(const TStatement& statement)
{
    RunTransactionCommand(statement);
    hooks_.ShowElapsedTime();
    return {TOutcome::Executed, TransactionStatus(), statement.Text()};
}

// A statement without rows leaves no result open, as one executed does.
int TStatementRunner::CountWithoutRows()
{
    if (AnsweredWithRows())
        return 0;
    if (query_.Dataset)
        query_.Dataset->Close();
    return query_.GetRowsAffected();
}

bool TStatementRunner::AnsweredWithRows() const
{
    return query_.Dataset && query_.Dataset->Active() && query_.Dataset->FieldCount() > 0;
}

// The rows stream on the user's session as the server sends them. Where a failing statement
// aborts the whole open transaction, it runs behind a savepoint released once its rows are read.
void TStatementRunner::OpenInUsersTransaction(const TStatement& statement)
{
    const ServerType server = connection_.GetServerType();
    const bool protect = TStatementRules::ErrorAbortsTransaction(server) && query_.Dataset &&
                         Connection().InTransaction();
    if (protect) {
        const TStatementRules::TSavepointSQL savepoint = TStatementRules::SavepointSQL(server);
        query_.Dataset->Savepoint = {savepoint.Set, savepoint.RollbackTo, savepoint.Release};
    }
    const TScopeExit unprotect([&] {
        if (query_.Dataset)
            query_.Dataset->Savepoint = {};
    });
    ExecuteSQL(statement, false, false);
}

AnsiString TStatementRunner::Finish(const TRunPlan& plan, int rows)
{
    if (plan.Frame != TRunPlan::TFrame::Own)
        return TStatementRules::RowsAffectedStatus(rows);
    if (!plan.AsksRows) {
        OnConnection([this] { Connection().Commit(); });
        return {};
    }
    if (prompt_.Confirm(TStatementRules::RowsQuestion(rows), QuestionCaption,
                        IUserPrompt::TButtons::OkCancel)) {
        OnConnection([this] { Connection().Commit(); });
        return TStatementRules::RowsAffectedStatus(rows);
    }
    // Answered by a quit, not by the user: the quit asks about the transaction itself.
    if (TQuitRequest::Pending())
        return TStatementRules::RowsAffectedStatus(rows);
    OnConnection([this] { Connection().Rollback(); });
    return TStatementRules::CancelledStatus;
}

std::function<void()> TStatementRunner::CommandStep(const TStatement::TCommand& command)
{
    using TCommand = TStatement::TCommand;
    if (!command.Plain)
        return {};
    switch (command.Kind) {
    case TCommand::Start:
        // Inside an open transaction the server says what a second start means.
        if (Connection().InTransaction())
            return {};
        return [this] { Connection().StartTransaction(); };
    case TCommand::Commit:
        return [this] { Connection().Commit(); };
    case TCommand::Rollback:
        return [this] { Connection().Rollback(); };
    default:
        return {};
    }
}

void TStatementRunner::RunTransactionCommand(const TStatement& statement)
{
    Tracked(statement.Command(), [&] {
        if (const std::function<void()> step = CommandStep(statement.Command()))
            OnConnection(step);
        else
            ExecuteSQL(statement, true, false);
    });
}

// The server lets go of the table locks held before LOCK TABLES takes new ones, also when it
// fails; UNLOCK TABLES and a start of a transaction release them.
void TStatementRunner::Tracked(const TStatement::TCommand& command,
                               const std::function<void()>& run)
{
    using TCommand = TStatement::TCommand;
    const bool locks = command.Kind == TCommand::LockTables;
    if (locks || command.Kind == TCommand::UnlockTables || command.Kind == TCommand::Start)
        Session().SetTableLocksHeld(false);
    run();
    if (locks)
        Session().SetTableLocksHeld(true);
}

// Each value stands as psql's :'name' puts it, a literal the library quotes by the session's
// rules; a program unit's source goes as it is (it has no markers).
TStatement TStatementRunner::WithValues(const TStatement& statement)
{
    const ServerType server = connection_.GetServerType();
    const std::vector<TParamMark>& marks = statement.Marks();
    if ((server != stype::PostgreSQL && server != stype::MySQL) || !query_.Params ||
        query_.Params->Count() == 0 || marks.empty() || statement.ServerTakesParameters())
        return statement;
    const AnsiString& text = statement.Text();
    AnsiString sent;
    OnConnection([&] {
        std::size_t copied = 0;
        for (const TParamMark& mark : marks) {
            const TValue value = query_.Params->ParamByName(mark.Name).Value();
            sent.append(text, copied, mark.Start - copied);
            sent += value.IsNull ? AnsiString("NULL") : Session().QuotedLiteral(value.Text);
            copied = mark.Start + mark.Length;
        }
        sent.append(text, copied);
    });
    return statement.WithValuesWritten(sent);
}

int TStatementRunner::ExecuteChanging(const TStatement& statement, const TRunPlan& plan,
                                      bool rollbackOnError)
{
    if (plan.Count != TRunPlan::TCount::SessionCounters)
        return RunChanging(statement, plan, rollbackOnError);
    const auto onSession = [&](const std::function<void()>& step) {
        try {
            OnConnection(step);
        } catch (...) {
            if (rollbackOnError)
                RollbackQuietly();
            throw;
        }
    };
    std::optional<TChangedRows> changes;
    onSession([&] { changes.emplace(Session()); });
    RunChanging(statement, plan, rollbackOnError);
    int rows = 0;
    onSession([&] { rows = changes->Changed(); });
    return rows;
}

int TStatementRunner::RunChanging(const TStatement& statement, const TRunPlan& plan,
                                  bool rollbackOnError)
{
    const bool executed = plan.Rows == TRunPlan::TRows::None;
    ExecuteSQL(statement, executed, rollbackOnError);
    if (executed)
        return query_.GetRowsAffected();
    if (!AnsweredWithRows())
        return CountWithoutRows();
    ReadAnswerWhole(rollbackOnError);
    return plan.Count == TRunPlan::TCount::AfterRows ? CountAfterRows() : query_.GetRowsAffected();
}

// PostgreSQL tells the rows a statement changed in its command tag, which comes after its rows;
// MariaDB counts none for a statement that answers with rows, which are the rows it changed.
int TStatementRunner::CountAfterRows()
{
    switch (connection_.GetServerType()) {
    case stype::PostgreSQL:
        return int(Session().RowsAffected());
    case stype::MySQL:
        return query_.Dataset->RecordCount();
    default:
        return query_.GetRowsAffected();
    }
}

void TStatementRunner::ReadAnswerWhole(bool rollbackOnError)
{
    bool whole = false;
    try {
        whole = TStatementWait::ReadRows(*query_.Dataset, TStatementWait::RestOfResult);
    } catch (...) {
        if (rollbackOnError)
            RollbackQuietly();
        throw;
    }
    if (whole)
        return;
    // Cancelled: without all its rows the statement is not told as done, nor are the rows it
    // answered with kept to be read as it is undone.
    query_.Dataset->Close();
    AnsiString message = TStatementWait::CancelledMessage;
    if (rollbackOnError) {
        RollbackQuietly();
        message += TStatementRules::CancelledRolledBackNote;
    } else if (TStatementRules::ErrorAbortsTransaction(connection_.GetServerType())) {
        message += TStatementRules::CancelledKeptOpenNote; // its savepoint is rolled back
    }
    EDatabaseError cancelled(message);
    cancelled.Cancelled = true;
    throw cancelled;
}

void TStatementRunner::ExecuteSQL(const TStatement& statement, bool exec, bool rollbackOnError)
{
    try {
        const TStatement sent = WithValues(statement);
        if (exec) {
            TStatementWait::ExecSQL(query_, sent);
        } else {
            hooks_.ResetGridFilters();
            TStatementWait::Open(query_, sent);
        }
    } catch (const EDatabaseError& error) {
        ShowWhere(error, 0);
        if (rollbackOnError)
            RollbackQuietly();
        if (!error.Cancelled)
            throw;
        if (rollbackOnError)
            throw error.WithMessage(error.Message() + TStatementRules::CancelledRolledBackNote);
        // On a server where a failure aborts the transaction, only the savepoint its rows were
        // read behind kept it open; one run behind a savepoint of its own is told of there.
        const bool keptOpen =
            !TStatementRules::ErrorAbortsTransaction(connection_.GetServerType()) ||
            (query_.Dataset && !query_.Dataset->Savepoint.Set.empty());
        if (Connection().InTransaction() && keptOpen)
            throw error.WithMessage(error.Message() + TStatementRules::CancelledKeptOpenNote);
        throw;
    } catch (...) {
        if (rollbackOnError)
            RollbackQuietly();
        throw;
    }
}

void TStatementRunner::ShowWhere(const EDatabaseError& error, int firstLine)
{
    // Each client tells where the server places the error within the statement sent, as the
    // editor shows the text (PostgreSQL by character, MariaDB by line and the text near it,
    // Firebird by line and column, SQL Server by line, Oracle by line and column): the caret
    // goes there, and the line is marked. The message stays as the server wrote it: a "line N"
    // in it may be a value's, or a line of a stored routine.
    int line = error.Line;
    int column = error.Column;
    if (line < 0)
        query_.GetErrorPos(line, column);
    // The SQL Server client's column is not the statement's: the line alone counts.
    if (connection_.GetConnectionType() == ctype::MSSQL)
        column = -1;
    if (line < 0)
        return;
    // A 0 counts as 1; an unknown column is none.
    hooks_.ShowErrorAt(firstLine + std::max(line, 1), column >= 0 ? std::max(column, 1) : 0);
}

void TStatementRunner::OnConnection(const std::function<void()>& step)
{
    TStatementWait::Run(step);
}

void TStatementRunner::RollbackQuietly()
{
    OnConnection([this] { Connection().RollbackQuietly(); });
}

void TStatementRunner::ProtectUserTransaction(const std::function<void()>& work,
                                              const char* undoneNote)
{
    TSavepointRun(Connection(), connection_.GetServerType()).Run(work, undoneNote);
}

int TStatementRunner::SendInScript(const TStatement& statement)
{
    int rows = 0;
    Tracked(statement.Command(), [&] {
        if (const std::function<void()> step = CommandStep(statement.Command()))
            step();
        else
            rows = std::max(query_.ExecSQL(WithValues(statement)), 0);
    });
    return rows;
}

bool TStatementRunner::ExecuteMulti(const TStatementScript& script, int& rows,
                                    bool& usersTransaction)
{
    const std::vector<TStatement>& statements = script.Statements();
    if (!prompt_.Confirm(TStatementRules::MultiQuestion(int(statements.size())), QuestionCaption,
                         IUserPrompt::TButtons::OkCancel))
        return false;
    usersTransaction = std::any_of(statements.begin(), statements.end(), [](const TStatement& s) {
        return s.Command().Kind != TStatement::TCommand::None;
    });
    const auto runAll = [&] {
        int sum = 0;
        std::size_t running = 0;
        try {
            // Every statement gets the values of its own markers, bound or written in; they run
            // in one wait whose box counts them.
            TStatementWait::EachStatement(query_, 0, statements.size(), [&](std::size_t i) {
                running = i;
                sum += SendInScript(statements[i]);
            });
        } catch (const EDatabaseError& error) {
            ShowWhere(error, statements[running].FirstLine());
            throw;
        }
        rows = sum;
    };
    if (Connection().InTransaction() && !usersTransaction) {
        ProtectUserTransaction(runAll, TStatementRules::ScriptUndoneNote);
        return true;
    }
    // The script's own commands steer the transaction, and what the user made of the session is
    // not the run's to end: it runs on the session as typed, and a failure leaves the session as
    // the server left it.
    if (usersTransaction || SessionRunsAsTyped()) {
        runAll();
        return true;
    }
    try {
        OnConnection([this] { Connection().StartTransaction(); });
        runAll();
    } catch (const std::exception& error) {
        // A lost session ended the transaction already; its error says so.
        if (!Connection().InTransaction())
            throw;
        RollbackQuietly();
        EDatabaseError::RethrowWithMessage(error.what() +
                                           AnsiString(TStatementRules::ScriptRolledBackNote));
    }
    return true;
}
