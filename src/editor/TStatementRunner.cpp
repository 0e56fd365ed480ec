#include "editor/TStatementRunner.h"

#include <algorithm>
#include <optional>

#include "childwin/TSavepointRun.h"
#include "childwin/TStatementRules.h"
#include "childwin/TStatementText.h"
#include "core/EDatabaseError.h"
#include "core/TScopeExit.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/client/TClientConnection.h"
#include "core/data/TDataSet.h"
#include "core/data/TSQLParamParser.h"
#include "core/text/TextRoutines.h"
#include "core/ui/TQuitRequest.h"
#include "core/ui/TStatementWait.h"
#include "editor/TChangedRows.h"

namespace
{

constexpr const char* QuestionCaption = "Question";

// Where the statements of a text lie, found in one pass over it: the line (from 0) each begins
// on, and where the last one ends.
struct TPlaces {
    std::vector<int> FirstLines;
    std::size_t End = 0;
};

TPlaces PlacesOf(const AnsiString& text, const std::vector<AnsiString>& statements)
{
    TPlaces places;
    places.FirstLines.reserve(statements.size());
    int line = 0;
    for (const AnsiString& statement : statements) {
        const std::size_t from = places.End;
        const std::size_t at = std::min(text.find(statement, from), text.size());
        line += TStatementText::ShownLineBreaks(std::string_view(text).substr(from, at - from));
        places.FirstLines.push_back(line);
        line += TStatementText::ShownLineBreaks(statement);
        places.End = std::min(at + statement.size(), text.size());
    }
    return places;
}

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

// Whether a statement shows rows is the server's answer: a query word opens a result, and any
// other statement that changes no data is opened too, so that one answering with rows (SHOW,
// EXECUTE, FETCH) shows them; the rest keeps its transaction and its questions.
TStatementRunner::TOutcome TStatementRunner::Run(const AnsiString& text, bool multiProcess)
{
    const AnsiString lower = TStatementText::LowerCase(text);
    const ServerType server = connection_.GetServerType();
    const TSQLSyntax syntax = connection_.Syntax();
    const bool programUnit = IsProgramUnitDDL(text, syntax);
    const bool script = !programUnit && TStatementText::HasSeparator(text, syntax) && multiProcess;
    const bool query = TStatementRules::OpensResultSet(lower, server);
    // Only a query or a single statement needs to know whether the text changes data: reading
    // a long script's whole text for it takes about as long as running the script.
    const bool changesData = (query || !script) && TStatementRules::ChangesData(text, server);
    // A query that changes data is asked about as the statement it holds is.
    if (query && !changesData) {
        OpenInUsersTransaction(text);
        hooks_.ShowElapsedTime();
        return {TOutcome::ResultSet, {}, text};
    }

    const bool inTransaction = Connection().InTransaction();
    // The session's own state is not the window's to change: the statement runs as it would in
    // the user's transaction, with no question.
    const bool usersFrame = inTransaction || SessionRunsAsTyped();
    int rows = 0;
    AnsiString ran = text;
    if (!script) {
        const TStatementRules::TTransactionCommand command =
            TStatementRules::TransactionCommand(text, server);
        if (command.Kind != TStatementRules::TTransactionCommand::None) {
            RunTransactionCommand(text, command);
            hooks_.ShowElapsedTime();
            return {TOutcome::Executed, TransactionStatus(), text};
        }
    }
    // A program unit's source goes as it is, executed.
    const bool opened = !changesData && !programUnit;
    if (script) {
        bool usersTransaction = false;
        if (!ExecuteMulti(text, rows, ran, usersTransaction))
            return {};
        // A script that starts or ends transactions itself leaves them to the user.
        if (usersTransaction) {
            hooks_.ShowElapsedTime();
            return {TOutcome::Executed, TStatementRules::RowsAffectedStatus(rows) + SessionNote(),
                    ran};
        }
    } else if (usersFrame && opened) {
        OpenInUsersTransaction(text);
        hooks_.ShowElapsedTime();
        if (AnsweredWithRows())
            return {TOutcome::ResultSet, {}, text};
        CloseAnswerWithoutRows();
        rows = query_.GetRowsAffected();
    } else if (usersFrame) {
        const auto run = [&] { rows = ExecuteChanging(text, lower, programUnit, false); };
        if (TStatementRules::ErrorAbortsTransaction(connection_.GetServerType()))
            ProtectUserTransaction(run);
        else
            run();
    } else {
        if (TStatementRules::AsksBeforeRun(lower) &&
            !prompt_.Confirm(TStatementRules::AcceptQueryQuestion(text), QuestionCaption,
                             IUserPrompt::TButtons::YesNo))
            return {};
        hooks_.RestartClock();
        OnConnection([this] { Connection().StartTransaction(); });
        if (opened) {
            ExecuteSQL(text, false, true);
            if (AnsweredWithRows()) {
                // Its rows are its answer: read to their end as its transaction commits.
                OnConnection([this] { Connection().Commit(); });
                hooks_.ShowElapsedTime();
                return {TOutcome::ResultSet, {}, text};
            }
            CloseAnswerWithoutRows();
            rows = query_.GetRowsAffected();
        } else {
            rows = ExecuteChanging(text, lower, programUnit, true);
        }
    }
    hooks_.ShowElapsedTime();
    // A statement that changed data may have answered with rows (RETURNING): they are shown.
    const TOutcome::TKind kind =
        !script && AnsweredWithRows() ? TOutcome::ResultSet : TOutcome::Executed;
    return {kind, Finish(lower, usersFrame, rows) + SessionNote(), ran};
}

// A statement without rows leaves no result open, as one executed does.
void TStatementRunner::CloseAnswerWithoutRows()
{
    if (query_.Dataset)
        query_.Dataset->Close();
}

bool TStatementRunner::AnsweredWithRows() const
{
    return query_.Dataset && query_.Dataset->Active() && query_.Dataset->FieldCount() > 0;
}

// The rows stream on the user's session as the server sends them. Where a failing statement
// aborts the whole open transaction, it runs behind a savepoint released once its rows are read.
void TStatementRunner::OpenInUsersTransaction(const AnsiString& text)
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
    ExecuteSQL(text, false, false);
}

AnsiString TStatementRunner::Finish(const AnsiString& lower, bool inTransaction, int rows)
{
    if (inTransaction)
        return TStatementRules::RowsAffectedStatus(rows);
    if (TStatementRules::CommitsAtOnce(lower)) {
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

std::function<void()>
TStatementRunner::CommandStep(const TStatementRules::TTransactionCommand& command)
{
    using TCommand = TStatementRules::TTransactionCommand;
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

void TStatementRunner::RunTransactionCommand(const AnsiString& text,
                                             const TStatementRules::TTransactionCommand& command)
{
    Tracked(command, [&] {
        if (const std::function<void()> step = CommandStep(command))
            OnConnection(step);
        else
            ExecuteSQL(text, true, false);
    });
}

// The server lets go of the table locks held before LOCK TABLES takes new ones, also when it
// fails; UNLOCK TABLES and a start of a transaction release them.
void TStatementRunner::Tracked(const TStatementRules::TTransactionCommand& command,
                               const std::function<void()>& run)
{
    using TCommand = TStatementRules::TTransactionCommand;
    const bool locks = command.Kind == TCommand::LockTables;
    if (locks || command.Kind == TCommand::UnlockTables || command.Kind == TCommand::Start)
        Session().SetTableLocksHeld(false);
    run();
    if (locks)
        Session().SetTableLocksHeld(true);
}

// Each value stands as psql's :'name' puts it, a literal the library quotes by the session's
// rules; a program unit's source goes as it is.
AnsiString TStatementRunner::WithValues(const AnsiString& statement)
{
    const ServerType server = connection_.GetServerType();
    if ((server != stype::PostgreSQL && server != stype::MySQL) || !query_.Params ||
        query_.Params->Count() == 0)
        return statement;
    const TSQLSyntax syntax = connection_.Syntax();
    const std::vector<TParamMark> marks = TSQLParamParser::Find(statement, syntax);
    if (marks.empty() || IsProgramUnitDDL(statement, syntax) ||
        TStatementRules::TakesParameters(statement, server))
        return statement;
    AnsiString sent;
    OnConnection([&] {
        std::size_t copied = 0;
        for (const TParamMark& mark : marks) {
            const TValue value = query_.Params->ParamByName(mark.Name).Value();
            sent.append(statement, copied, mark.Start - copied);
            sent += value.IsNull ? AnsiString("NULL") : Session().QuotedLiteral(value.Text);
            copied = mark.Start + mark.Length;
        }
        sent.append(statement, copied);
    });
    return sent;
}

int TStatementRunner::ExecuteChanging(const AnsiString& text, const AnsiString& lower,
                                      bool programUnit, bool rollbackOnError)
{
    if (!TChangedRows::Needed(lower, connection_.GetServerType()))
        return RunChanging(text, programUnit, rollbackOnError);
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
    onSession([&] { changes.emplace(Connection().GetComponent()->Client()); });
    RunChanging(text, programUnit, rollbackOnError);
    int rows = 0;
    onSession([&] { rows = changes->Changed(); });
    return rows;
}

int TStatementRunner::RunChanging(const AnsiString& text, bool programUnit, bool rollbackOnError)
{
    ExecuteSQL(text, programUnit, rollbackOnError);
    if (programUnit)
        return query_.GetRowsAffected();
    if (!AnsweredWithRows()) {
        CloseAnswerWithoutRows();
        return query_.GetRowsAffected();
    }
    ReadAnswerWhole(rollbackOnError);
    return TStatementRules::CountsReturnedRows(connection_.GetServerType())
               ? query_.Dataset->RecordCount()
               : query_.GetRowsAffected();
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

void TStatementRunner::ExecuteSQL(const AnsiString& text, bool exec, bool rollbackOnError)
{
    try {
        hooks_.BindParameters(text);
        const AnsiString sent = WithValues(text);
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

bool TStatementRunner::ExecuteMulti(const AnsiString& text, int& rows, AnsiString& sent,
                                    bool& usersTransaction)
{
    const ServerType server = connection_.GetServerType();
    const std::vector<AnsiString> statements =
        TStatementText::SplitStatements(text, connection_.Syntax());
    if (!prompt_.Confirm(TStatementRules::MultiQuestion(int(statements.size())), QuestionCaption,
                         IUserPrompt::TButtons::OkCancel))
        return false;
    std::vector<TStatementRules::TTransactionCommand> commands;
    commands.reserve(statements.size());
    for (const AnsiString& statement : statements) {
        commands.push_back(TStatementRules::TransactionCommand(statement, server));
        usersTransaction =
            usersTransaction || commands.back().Kind != TStatementRules::TTransactionCommand::None;
    }

    const TPlaces places = PlacesOf(text, statements);
    const std::vector<int>& firstLines = places.FirstLines;
    sent = text.substr(0, places.End);
    const auto runAll = [&] {
        int sum = 0;
        std::size_t next = 0;
        // Parameters are bound to each statement until one has changed rows; those run one
        // by one, the rest in one wait whose box counts them.
        for (; next < statements.size() && sum == 0; ++next) {
            hooks_.BindParameters(statements[next]);
            bool counted = false;
            try {
                Tracked(commands[next], [&] {
                    if (const std::function<void()> step = CommandStep(commands[next])) {
                        OnConnection(step);
                        return;
                    }
                    TStatementWait::ExecSQL(query_, WithValues(statements[next]));
                    counted = true;
                });
            } catch (const EDatabaseError& error) {
                ShowWhere(error, firstLines[next]);
                throw;
            }
            if (counted)
                sum += std::max(query_.GetRowsAffected(), 0);
        }
        std::size_t running = next;
        try {
            TStatementWait::EachStatement(query_, next, statements.size(), [&](std::size_t i) {
                running = i;
                Tracked(commands[i], [&] {
                    if (const std::function<void()> step = CommandStep(commands[i])) {
                        step();
                        return;
                    }
                    query_.ExecSQL(statements[i]);
                    sum += std::max(query_.GetRowsAffected(), 0);
                });
            });
        } catch (const EDatabaseError& error) {
            ShowWhere(error, firstLines[running]);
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
