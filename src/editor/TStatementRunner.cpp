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
#include "core/data/TDataSet.h"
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

// Whether a statement shows rows is the server's answer: a query word opens a result, and any
// other statement that changes no data is opened too, so that one answering with rows (SHOW,
// EXECUTE, FETCH) shows them; the rest keeps its transaction and its questions.
TStatementRunner::TOutcome TStatementRunner::Run(const AnsiString& text, bool multiProcess)
{
    const AnsiString lower = TStatementText::LowerCase(text);
    const ServerType server = connection_.GetServerType();
    const TSQLSyntax syntax = SQLSyntaxOf(server);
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
    int rows = 0;
    AnsiString ran = text;
    if (!script) {
        const TStatementRules::TTransactionCommand command =
            TStatementRules::TransactionCommand(text, server);
        if (command.Kind != TStatementRules::TTransactionCommand::None) {
            RunTransactionCommand(text, command);
            hooks_.ShowElapsedTime();
            return {TOutcome::Executed,
                    Connection().InTransaction() ? TStatementRules::TransactionOpenStatus
                                                 : TStatementRules::NoTransactionStatus,
                    text};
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
            return {TOutcome::Executed, TStatementRules::RowsAffectedStatus(rows), ran};
        }
    } else if (inTransaction && opened) {
        OpenInUsersTransaction(text);
        hooks_.ShowElapsedTime();
        if (AnsweredWithRows())
            return {TOutcome::ResultSet, {}, text};
        CloseAnswerWithoutRows();
        rows = query_.GetRowsAffected();
    } else if (inTransaction) {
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
    return {kind, Finish(lower, inTransaction, rows), ran};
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
    if (const std::function<void()> step = CommandStep(command))
        OnConnection(step);
    else
        ExecuteSQL(text, true, false);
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
        if (exec) {
            TStatementWait::ExecSQL(query_, text);
        } else {
            hooks_.ResetGridFilters();
            TStatementWait::Open(query_, text);
        }
    } catch (const EDatabaseError& error) {
        ShowWhere(error, 0, text);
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

void TStatementRunner::ShowWhere(const EDatabaseError& error, int firstLine,
                                 const AnsiString& statement)
{
    // Each server says where its error lies within the statement sent (PostgreSQL by
    // character, MariaDB by line, Firebird by line and column, SQL Server by line, Oracle by
    // line and column), counting lines by LF: the caret goes to that place as the editor
    // shows the text, and the line is marked. The message stays as the server wrote it: a
    // "line N" in it may be a value's, or a line of a stored routine.
    int line = error.Line;
    int column = error.Column;
    if (line < 0)
        query_.GetErrorPos(line, column);
    // The SQL Server client's column is not the statement's: the line alone counts.
    if (connection_.GetConnectionType() == ctype::MSSQL)
        column = -1;
    if (line < 0)
        return;
    const TStatementText::TPlace place = TStatementText::ShownPlace(
        statement, std::max(line, 1), column >= 0 ? std::max(column, 1) : -1);
    hooks_.ShowErrorAt(firstLine + place.Line, std::max(place.Column, 0));
}

void TStatementRunner::OnConnection(const std::function<void()>& step)
{
    TStatementWait::Run(step);
}

void TStatementRunner::RollbackQuietly()
{
    OnConnection([this] { Connection().RollbackQuietly(); });
}

void TStatementRunner::ProtectUserTransaction(const std::function<void()>& work)
{
    TSavepointRun(Connection(), connection_.GetServerType()).Run(work);
}

bool TStatementRunner::ExecuteMulti(const AnsiString& text, int& rows, AnsiString& sent,
                                    bool& usersTransaction)
{
    const ServerType server = connection_.GetServerType();
    const std::vector<AnsiString> statements =
        TStatementText::SplitStatements(text, SQLSyntaxOf(server));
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
            try {
                if (const std::function<void()> step = CommandStep(commands[next])) {
                    OnConnection(step);
                    continue;
                }
                TStatementWait::ExecSQL(query_, statements[next]);
            } catch (const EDatabaseError& error) {
                ShowWhere(error, firstLines[next], statements[next]);
                throw;
            }
            sum += std::max(query_.GetRowsAffected(), 0);
        }
        std::size_t running = next;
        try {
            TStatementWait::EachStatement(query_, next, statements.size(), [&](std::size_t i) {
                running = i;
                if (const std::function<void()> step = CommandStep(commands[i])) {
                    step();
                    return;
                }
                query_.ExecSQL(statements[i]);
                sum += std::max(query_.GetRowsAffected(), 0);
            });
        } catch (const EDatabaseError& error) {
            ShowWhere(error, firstLines[running], statements[running]);
            throw;
        }
        rows = sum;
    };
    // The script's own commands steer the transaction: it runs on the session as typed, and a
    // failure leaves the session as the server left it.
    if (usersTransaction) {
        runAll();
        return true;
    }
    if (Connection().InTransaction()) {
        ProtectUserTransaction(runAll);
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
