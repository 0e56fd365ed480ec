#include "editor/TStatementRunner.h"

#include <algorithm>

#include "childwin/TSavepointRun.h"
#include "childwin/TStatementRules.h"
#include "childwin/TStatementText.h"
#include "core/EDatabaseError.h"
#include "core/TScopeExit.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/data/TDataSet.h"
#include "core/text/TextRoutines.h"
#include "core/ui/TQuitRequest.h"
#include "core/ui/TStatementWait.h"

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
        line += int(std::count(text.begin() + long(from), text.begin() + long(at), '\n'));
        places.FirstLines.push_back(line);
        line += int(std::count(statement.begin(), statement.end(), '\n'));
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
    const bool changesData = TStatementRules::ChangesData(text, server);
    // A query that changes data is asked about as the statement it holds is.
    if (TStatementRules::OpensResultSet(lower, server) && !changesData) {
        OpenInUsersTransaction(text);
        hooks_.ShowElapsedTime();
        return {TOutcome::ResultSet, {}, text};
    }

    const bool inTransaction = Connection().InTransaction();
    int rows = 0;
    AnsiString ran = text;
    const TSQLSyntax syntax = SQLSyntaxOf(connection_.GetServerType());
    // A program unit's source goes as it is, executed.
    const bool opened = !changesData && !IsProgramUnitDDL(text, syntax);
    if (!IsProgramUnitDDL(text, syntax) && TStatementText::HasSeparator(text, syntax) &&
        multiProcess) {
        if (!ExecuteMulti(text, rows, ran))
            return {};
    } else if (inTransaction) {
        if (opened) {
            OpenInUsersTransaction(text);
            hooks_.ShowElapsedTime();
            if (AnsweredWithRows())
                return {TOutcome::ResultSet, {}, text};
            CloseAnswerWithoutRows();
        } else {
            const auto run = [&] { ExecuteSQL(text, true, false); };
            if (TStatementRules::ErrorAbortsTransaction(connection_.GetServerType()))
                ProtectUserTransaction(run);
            else
                run();
        }
        rows = query_.GetRowsAffected();
    } else {
        if (TStatementRules::AsksBeforeRun(lower) &&
            !prompt_.Confirm(TStatementRules::AcceptQueryQuestion(text), QuestionCaption,
                             IUserPrompt::TButtons::YesNo))
            return {};
        hooks_.RestartClock();
        OnConnection([this] { Connection().StartTransaction(); });
        ExecuteSQL(text, !opened, true);
        if (AnsweredWithRows()) {
            // Its rows are its answer: read to their end as its transaction commits.
            OnConnection([this] { Connection().Commit(); });
            hooks_.ShowElapsedTime();
            return {TOutcome::ResultSet, {}, text};
        }
        CloseAnswerWithoutRows();
        rows = query_.GetRowsAffected();
    }
    hooks_.ShowElapsedTime();
    return {TOutcome::Executed, Finish(lower, inTransaction, rows), ran};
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
        const EDatabaseError located = Located(error, 0);
        if (rollbackOnError)
            RollbackQuietly();
        throw located;
    } catch (...) {
        if (rollbackOnError)
            RollbackQuietly();
        throw;
    }
}

EDatabaseError TStatementRunner::Located(const EDatabaseError& error, int firstLine)
{
    // Each server says where its error lies within the statement sent (PostgreSQL by
    // character, MariaDB by line, Firebird by line and column, SQL Server by line, Oracle by
    // line and column): the caret goes there and the line is marked.
    int line = error.Line;
    int column = error.Column;
    if (line < 0)
        query_.GetErrorPos(line, column);
    // The SQL Server client's column is not the statement's: the line alone counts.
    if (connection_.GetConnectionType() == ctype::MSSQL)
        column = -1;
    if (line >= 0)
        hooks_.ShowErrorAt(firstLine + std::max(line, 1), column >= 0 ? std::max(column, 1) : 0);
    if (!hooks_.EditorLine)
        return error;
    return error.WithMessage(TStatementRules::WithEditorLines(
        error.what(), [&](int number) { return hooks_.EditorLine(firstLine + number); }));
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

bool TStatementRunner::ExecuteMulti(const AnsiString& text, int& rows, AnsiString& sent)
{
    const std::vector<AnsiString> statements =
        TStatementText::SplitStatements(text, SQLSyntaxOf(connection_.GetServerType()));
    if (!prompt_.Confirm(TStatementRules::MultiQuestion(int(statements.size())), QuestionCaption,
                         IUserPrompt::TButtons::OkCancel))
        return false;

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
                TStatementWait::ExecSQL(query_, statements[next]);
            } catch (const EDatabaseError& error) {
                throw Located(error, firstLines[next]);
            }
            sum += std::max(query_.GetRowsAffected(), 0);
        }
        std::size_t running = next;
        try {
            TStatementWait::EachStatement(query_, next, statements.size(), [&](std::size_t i) {
                running = i;
                query_.ExecSQL(statements[i]);
                sum += std::max(query_.GetRowsAffected(), 0);
            });
        } catch (const EDatabaseError& error) {
            throw Located(error, firstLines[running]);
        }
        rows = sum;
    };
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
