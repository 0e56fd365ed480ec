#include "core/client/TPgConnection.h"

#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <utility>

#include "core/client/TConnectDeadline.h"
#include "core/client/TPgCursor.h"
#include "core/client/TStatementEffects.h"

namespace
{

constexpr Oid VoidOid = 2278;
constexpr int DefaultPort = 5432;

// One routine by its signature ($3, as "schema.name(types)" or "name(types)", the way the
// server writes a regprocedure), else by name ($1 schema, $2 name), the first by oid when it is
// overloaded; one row per argument (a single row with a null type when it has none). Without a
// schema the search path decides.
constexpr const char* RoutineArgumentsSql = R"sql(
WITH routine AS (
    SELECT p.oid, n.nspname, p.proname, p.prokind, p.prorettype,
           COALESCE(p.proallargtypes, p.proargtypes::pg_catalog.oid[]) AS argtypes,
           p.proargmodes, p.proargnames
    FROM pg_catalog.pg_proc p
    JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
    WHERE CASE WHEN $3::text IS NOT NULL THEN p.oid = pg_catalog.to_regprocedure($3::text)
               ELSE p.proname = $2
                    AND CASE WHEN $1::text IS NULL THEN pg_catalog.pg_function_is_visible(p.oid)
                             ELSE n.nspname = $1::text END END
    ORDER BY p.oid
    LIMIT 1
)
SELECT r.nspname, r.proname, r.prokind, r.prorettype,
       a.type, t.typtype = 'p' AS pseudo, COALESCE(a.mode, 'i') AS mode,
       COALESCE(a.name, '') AS name
FROM routine r
LEFT JOIN LATERAL ROWS FROM (pg_catalog.unnest(r.argtypes), pg_catalog.unnest(r.proargmodes),
                             pg_catalog.unnest(r.proargnames))
     WITH ORDINALITY AS a(type, mode, name, ordinal) ON true
LEFT JOIN pg_catalog.pg_type t ON t.oid = a.type
ORDER BY a.ordinal
)sql";

AnsiString TextOf(const TCellRef& cell)
{
    return cell.IsNull ? AnsiString() : AnsiString(cell.Data, cell.Size);
}

bool IsOutputMode(char mode)
{
    return mode == 'o' || mode == 'b' || mode == 't';
}

TParamDirection DirectionOf(char mode)
{
    switch (mode) {
    case 'o':
    case 't':
        return pdOutput;
    case 'b':
        return pdInputOutput;
    default:
        return pdInput;
    }
}

// Whether an idle session's socket has heard nothing: its server says something only as it
// ends the session, or with a notice.
bool Quiet(int socket)
{
    pollfd heard{socket, POLLIN, 0};
    return socket >= 0 && ::poll(&heard, 1, 0) == 0;
}

AnsiString TrimmedEnd(AnsiString text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

struct TPgConnection::Outcome {
    std::int64_t Rows = 0;
    AnsiString Tag; // the server's command tag, e.g. "COMMIT" or "ROLLBACK"
};

struct TPgConnection::Routine {
    struct Argument {
        AnsiString Name;
        Oid Type = 0;
        bool Pseudo = false; // "anyelement" and the like: the server infers the value's type
        char Mode = 'i';
    };
    AnsiString Schema;
    AnsiString Name;
    bool IsProcedure = false;
    Oid ReturnType = 0;
    std::vector<Argument> Arguments;

    bool ReturnsOutArguments() const
    {
        for (const Argument& argument : Arguments)
            if (IsOutputMode(argument.Mode))
                return true;
        return false;
    }
    // A function's own value, which its OUT arguments replace when it has them.
    bool HasResult() const
    {
        return !IsProcedure && ReturnType != VoidOid && !ReturnsOutArguments();
    }
};

TPgConnection::TPgConnection(TConnectParams params) : TClientConnection(std::move(params)) {}

TPgConnection::~TPgConnection()
{
    WithdrawBreaks();
    Close();
}

AnsiString TPgConnection::Placeholder(int index) const
{
    AnsiString marker = "$";
    marker += std::to_string(index); // appended, not "$" + ...: GCC 12 warns falsely on that
    return marker;
}

std::shared_ptr<PGcancel> TPgConnection::Canceller()
{
    std::lock_guard lock(cancelMutex_);
    return cancel_;
}

void TPgConnection::DoCancel()
{
    const std::shared_ptr<PGcancel> cancel = Canceller();
    if (!cancel)
        return;
    // The request is a connection of its own to the server, which may be slow to take it.
    // libpq's request waits for its host alone: nothing stops it.
    canceller_.Start([cancel](TConnectStop&) {
        char message[256];
        if (!PQcancel(cancel.get(), message, sizeof message))
            throw EDatabaseError(
                AnsiString("The server could not be asked to stop the statement: ") +
                TrimmedEnd(message));
    });
}

void TPgConnection::DoAbort()
{
    {
        std::lock_guard lock(socketMutex_);
        if (socket_ >= 0)
            ::shutdown(socket_, SHUT_RDWR);
    }
    canceller_.Abandon();
}

void TPgConnection::DoSettle()
{
    DiscardActiveCursor();
    AwaitStopSent();
}

// A stop request still on its way (a Cancel whose statement had ended meanwhile) would stop
// the next command: the session waits for it, unless the session is gone or broken off.
void TPgConnection::AwaitStopSent()
{
    if (PQstatus(conn_.get()) == CONNECTION_OK)
        canceller_.Wait();
}

void TPgConnection::DoConnect()
{
    Close();
    const TConnectParams& params = Params();
    std::vector<std::pair<AnsiString, AnsiString>> pairs;
    const auto addIfSet = [&](const char* keyword, const AnsiString& value) {
        if (!value.empty())
            pairs.emplace_back(keyword, value);
    };
    addIfSet("host", params.Server);
    if (params.Port != 0)
        pairs.emplace_back("port", std::to_string(params.Port));
    addIfSet("dbname", params.Database);
    addIfSet("user", params.User);
    addIfSet("password", params.Password);
    addIfSet("application_name", params.ApplicationName);
    if (params.ConnectTimeout > 0)
        pairs.emplace_back("connect_timeout", std::to_string(params.ConnectTimeout));
    pairs.insert(pairs.end(), params.Options.begin(), params.Options.end());
    // Last, so no option can change it: every text the cursors hand out is UTF-8 (a
    // SQL_ASCII database's bytes are made UTF-8 as Latin-1 by the driver).
    pairs.emplace_back("client_encoding", "UTF8");

    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (const auto& [keyword, value] : pairs) {
        keywords.push_back(keyword.c_str());
        values.push_back(value.c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);

    const TConnectDeadline deadline(
        params.ConnectTimeout, TConnectDeadline::HostPort(params.Server, params.Port, DefaultPort));
    // expand_dbname 0: a database name is only a name, never a connection string.
    PgSupport::ConnPtr conn(PQconnectStartParams(keywords.data(), values.data(), 0));
    if (!conn)
        throw EDatabaseError("Out of memory while connecting to the server");
    AwaitConnected(conn.get(), deadline);
    const char* encoding = PQparameterStatus(conn.get(), "server_encoding");
    // The server refuses to send a SQL_ASCII database's bytes as UTF-8 when they are none.
    const bool unchecked = encoding && AnsiString(encoding) == "SQL_ASCII";
    SetUpSession(conn.get(),
                 unchecked ? "SET DateStyle = ISO; SET bytea_output = hex; "
                             "SET client_encoding = SQL_ASCII"
                           : "SET DateStyle = ISO; SET bytea_output = hex",
                 deadline);

    conn_ = std::move(conn);
    endedByServer_ = false;
    sessionChanged_ = false;
    passNotice_ = PQsetNoticeReceiver(conn_.get(), &TPgConnection::HearNotice, this);
    {
        std::lock_guard lock(socketMutex_);
        socket_ = PQsocket(conn_.get());
    }
    {
        std::lock_guard lock(cancelMutex_);
        cancel_.reset(PQgetCancel(conn_.get()), PgSupport::CancelFreer());
    }
}

void TPgConnection::AwaitSocket(PGconn* conn, short events, const TConnectDeadline& deadline)
{
    const TConnectStop::TWaited waited =
        ConnectStop().Wait(PQsocket(conn), events, deadline.RemainingMs());
    if (waited.Stopped)
        throw deadline.Cancelled();
    if (waited.Events == 0)
        throw deadline.Failure(EDatabaseError("timeout expired"));
}

// The library's connect step by step: each step waits for the socket as the library asks.
void TPgConnection::AwaitConnected(PGconn* conn, const TConnectDeadline& deadline)
{
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (PQstatus(conn) != CONNECTION_BAD && polling != PGRES_POLLING_FAILED) {
        if (polling == PGRES_POLLING_OK)
            return;
        AwaitSocket(conn, polling == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline);
        polling = PQconnectPoll(conn);
    }
    throw deadline.Failure(EDatabaseError(TrimmedEnd(PQerrorMessage(conn))));
}

void TPgConnection::SetUpSession(PGconn* conn, const char* sql, const TConnectDeadline& deadline)
{
    if (!PQsendQuery(conn, sql))
        throw deadline.Failure(EDatabaseError(TrimmedEnd(PQerrorMessage(conn))));
    PgSupport::ResultPtr failure;
    for (;;) {
        while (PQisBusy(conn)) {
            AwaitSocket(conn, POLLIN, deadline);
            if (!PQconsumeInput(conn))
                throw deadline.Failure(EDatabaseError(TrimmedEnd(PQerrorMessage(conn))));
        }
        PgSupport::ResultPtr result(PQgetResult(conn));
        if (!result)
            break;
        if (!failure && PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            failure = std::move(result);
    }
    if (failure)
        throw PgSupport::ErrorOf(conn, failure.get(), {});
}

void TPgConnection::DoDisconnect()
{
    Close();
}

void TPgConnection::Close()
{
    {
        // What the cursors left goes with the session.
        std::lock_guard lock(abandonedMutex_);
        if (activeCursor_)
            std::exchange(activeCursor_, nullptr)->Detach();
        streamAbandoned_ = false;
    }
    {
        std::lock_guard lock(cancelMutex_);
        cancel_.reset();
    }
    {
        std::lock_guard lock(socketMutex_);
        socket_ = -1;
    }
    conn_.reset();
    transactionFailure_.clear();
}

bool TPgConnection::DoConnected() const
{
    return conn_ && PQstatus(conn_.get()) == CONNECTION_OK;
}

// An idle session hears from its server only as the server ends it, or with a notice: what
// came is read, and the session's state tells which. A result still being read is no idle.
bool TPgConnection::DoEndedWhileIdle()
{
    // What the user made of the session would go with it unseen: the next call meets the loss
    // and tells it.
    if (sessionChanged_)
        return false;
    {
        std::lock_guard lock(abandonedMutex_);
        if (activeCursor_ || streamAbandoned_)
            return false;
    }
    if (endedByServer_)
        return true;
    if (Quiet(PQsocket(conn_.get())))
        return false;
    PQconsumeInput(conn_.get());
    return PQstatus(conn_.get()) == CONNECTION_BAD || endedByServer_;
}

// Called on the thread reading the session, also while rows stream. The library's own receiver
// takes no argument of ours.
void TPgConnection::HearNotice(void* self, const PGresult* notice)
{
    auto& connection = *static_cast<TPgConnection*>(self);
    const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (!severity) // servers before 9.6 send only the translated one
        severity = PQresultErrorField(notice, PG_DIAG_SEVERITY);
    if (severity && (std::strcmp(severity, "FATAL") == 0 || std::strcmp(severity, "PANIC") == 0))
        connection.endedByServer_ = true;
    else
        // As the server's own client prints it: "NOTICE:  ..." with its detail and hint lines.
        connection.Notes().Add(TrimmedEnd(
            PgSupport::FromServer(connection.conn_.get(), PQresultErrorMessage(notice))));
    if (connection.passNotice_)
        connection.passNotice_(nullptr, notice);
}

bool TPgConnection::DoInTransaction()
{
    switch (PQtransactionStatus(conn_.get())) {
    case PQTRANS_INTRANS:
    case PQTRANS_INERROR:
        return true;
    case PQTRANS_ACTIVE:
        return inTransactionAtStart_;
    default:
        return false;
    }
}

std::optional<bool> TPgConnection::DoBackslashEscapes() const
{
    const char* conforming = PQparameterStatus(conn_.get(), "standard_conforming_strings");
    if (!conforming)
        return std::nullopt;
    return std::strcmp(conforming, "off") == 0;
}

void TPgConnection::DoStartTransaction()
{
    Run("BEGIN");
}

void TPgConnection::DoCommit()
{
    const AnsiString reason = transactionFailure_;
    if (Run("COMMIT").Tag == "ROLLBACK")
        throw EDatabaseError("The transaction was rolled back, not committed" +
                             (reason.empty() ? AnsiString(".") : ": " + reason));
}

void TPgConnection::DoRollback()
{
    Run("ROLLBACK");
}

std::int64_t TPgConnection::DoExecute(const AnsiString& sql, const std::vector<TValue>& params)
{
    NoteStatement(sql);
    return Run(sql, params).Rows;
}

std::unique_ptr<TClientCursor> TPgConnection::DoOpen(const AnsiString& sql,
                                                     const std::vector<TValue>& params)
{
    NoteStatement(sql);
    return OpenTyped(sql, params, {});
}

void TPgConnection::NoteStatement(const AnsiString& sql)
{
    const TStatementEffects* read = CallerRead();
    const bool leavesAlone = read ? read->LeavesSessionAlone()
                                  : TStatementEffects(sql, SessionSyntax(TSQLSyntax::PostgreSQL),
                                                      TStatementDialect::PostgreSQL)
                                        .LeavesSessionAlone();
    if (!leavesAlone)
        sessionChanged_ = true;
}

void TPgConnection::Send(const AnsiString& sql, const std::vector<TValue>& params,
                         const std::vector<Oid>& types, bool singleRow)
{
    DiscardActiveCursor();
    inTransactionAtStart_ = DoInTransaction();
    const PgSupport::ParamArrays arrays(conn_.get(), params, types);
    if (!PQsendQueryParams(conn_.get(), PgSupport::ToServer(conn_.get(), sql).c_str(),
                           arrays.Count(), arrays.Types(), arrays.Values(), arrays.Lengths(),
                           arrays.Formats(), 0))
        throw CommandFailed(nullptr, sql);
    if (singleRow)
        PQsetSingleRowMode(conn_.get());
}

PgSupport::ResultPtr TPgConnection::Complete(const AnsiString& sql,
                                             const std::vector<TValue>& params, bool singleRow)
{
    Send(sql, params, {}, singleRow);
    PgSupport::ResultPtr last;
    while (PgSupport::ResultPtr result = PgSupport::NextResult(conn_.get())) {
        if (PgSupport::IsFailure(result.get()))
            throw CommandFailed(result.get(), sql);
        if (PQresultStatus(result.get()) != PGRES_SINGLE_TUPLE)
            last = std::move(result);
    }
    CommandEnded();
    return last;
}

TPgConnection::Outcome TPgConnection::Run(const AnsiString& sql, const std::vector<TValue>& params)
{
    const PgSupport::ResultPtr last = Complete(sql, params, true);
    Outcome outcome;
    if (last) {
        outcome.Rows = PgSupport::RowsAffectedOf(last.get());
        outcome.Tag = PQcmdStatus(last.get());
    }
    return outcome;
}

std::unique_ptr<TClientCursor> TPgConnection::OpenTyped(const AnsiString& sql,
                                                        const std::vector<TValue>& params,
                                                        const std::vector<Oid>& types)
{
    Send(sql, params, types);
    PgSupport::ResultPtr first = PgSupport::NextResult(conn_.get(), true);
    if (!first || PgSupport::IsFailure(first.get()))
        throw CommandFailed(first.get(), sql);
    const ExecStatusType status = PQresultStatus(first.get());
    if (status == PGRES_SINGLE_TUPLE || status == PGRES_COPY_OUT) {
        auto cursor = std::make_unique<TPgCursor>(*this, conn_.get(), std::move(first), sql);
        std::lock_guard lock(abandonedMutex_);
        activeCursor_ = cursor.get();
        return cursor;
    }
    // No row at all: the statement has ended.
    PgSupport::DrainResults(conn_.get());
    SetRowsAffected(PgSupport::RowsAffectedOf(first.get()));
    CommandEnded();
    return std::make_unique<TPgCursor>(std::move(first), PgSupport::TalksLatin1(conn_.get()));
}

void TPgConnection::CursorEnded(std::int64_t rowsAffected)
{
    {
        std::lock_guard lock(abandonedMutex_);
        activeCursor_ = nullptr;
    }
    SetRowsAffected(rowsAffected);
    CommandEnded();
}

void TPgConnection::Abandon(TPgCursor* cursor, std::function<void(const TLeftEnd&)> told)
{
    std::lock_guard lock(abandonedMutex_);
    if (activeCursor_ != cursor)
        return;
    activeCursor_ = nullptr;
    streamAbandoned_ = true;
    abandonedTold_ = std::move(told);
}

void TPgConnection::CommandEnded()
{
    // Ended, or whole again after a rollback to a savepoint.
    if (PQtransactionStatus(conn_.get()) != PQTRANS_INERROR)
        transactionFailure_.clear();
}

EDatabaseError TPgConnection::CommandFailed(const PGresult* result, const AnsiString& sql)
{
    EDatabaseError error = PgSupport::ErrorOf(conn_.get(), result, sql);
    PgSupport::DrainResults(conn_.get());
    // The end of the session shows only once the rest of the answer has been read.
    error.ConnectionLost = PQstatus(conn_.get()) == CONNECTION_BAD;
    const PGTransactionStatusType status = PQtransactionStatus(conn_.get());
    if (status == PQTRANS_INERROR && transactionFailure_.empty())
        transactionFailure_ = error.Message();
    else if (status == PQTRANS_IDLE)
        transactionFailure_.clear();
    return error;
}

void TPgConnection::DiscardActiveCursor()
{
    bool detached = false;
    bool abandoned = false;
    std::function<void(const TLeftEnd&)> told;
    {
        std::lock_guard lock(abandonedMutex_);
        if (activeCursor_) {
            std::exchange(activeCursor_, nullptr)->Detach();
            detached = true;
        }
        abandoned = std::exchange(streamAbandoned_, false);
        told = std::exchange(abandonedTold_, nullptr);
    }
    if (abandoned)
        EndAbandoned(told);
    else if (detached)
        PgSupport::DrainResults(conn_.get());
}

// What has come already is read without waiting: a statement whose end came is not stopped, and
// its work stays as it was done.
void TPgConnection::EndAbandoned(const std::function<void(const TLeftEnd&)>& told)
{
    TLeftEnd end;
    const auto note = [&](const PGresult* result) {
        if (!PgSupport::IsFailure(result) || end.Kind != TLeftEnd::RanToItsEnd)
            return;
        const EDatabaseError error = CommandFailed(result, {});
        end.Kind = error.SqlState == "57014" ? TLeftEnd::Stopped : TLeftEnd::Failed;
        end.Why = error.Message();
    };
    bool ended = false;
    if (PQconsumeInput(conn_.get()))
        while (!ended && !PQisBusy(conn_.get())) {
            const PgSupport::ResultPtr result(PQgetResult(conn_.get()));
            ended = !result;
            if (result)
                note(result.get());
        }
    if (!ended) {
        // The request travels beside the session: a server that does not answer leaves the
        // read below waiting on the session, which the wait's Disconnect breaks off.
        DoCancel();
        while (const PgSupport::ResultPtr result = PgSupport::NextResult(conn_.get()))
            note(result.get());
        AwaitStopSent();
    }
    CommandEnded();
    if (told)
        told(end);
}

TServerVersion TPgConnection::DoServerVersion()
{
    const int number = PQserverVersion(conn_.get());
    TServerVersion version;
    version.Major = number / 10000;
    // From 10 on the number is major * 10000 + minor; before, 9.6.x was 90600 + x.
    version.Minor = number >= 100000 ? number % 100 : number / 100 % 100;
    const char* text = PQparameterStatus(conn_.get(), "server_version");
    version.Text = text ? text : "";
    return version;
}

AnsiString TPgConnection::QuoteIdentifier(const AnsiString& identifier)
{
    const PgSupport::MemPtr quoted(
        PQescapeIdentifier(conn_.get(), identifier.c_str(), identifier.size()));
    if (!quoted)
        throw EDatabaseError(TrimmedEnd(PQerrorMessage(conn_.get())));
    return quoted.get();
}

AnsiString TPgConnection::DoQuotedLiteral(const AnsiString& text)
{
    const PgSupport::MemPtr quoted(PQescapeLiteral(conn_.get(), text.c_str(), text.size()));
    if (!quoted)
        throw EDatabaseError(TrimmedEnd(PQerrorMessage(conn_.get())));
    return quoted.get();
}

TPgConnection::Routine TPgConnection::LookupRoutine(const AnsiString& name)
{
    // A name with its argument types names one routine of an overloaded name.
    const bool signature = !name.empty() && name.back() == ')';
    const auto dot = signature ? AnsiString::npos : name.find('.');
    const std::vector<TValue> parts = {
        dot == AnsiString::npos ? TValue::Null(ftString)
                                : TValue::Of(ftString, name.substr(0, dot)),
        TValue::Of(ftString, dot == AnsiString::npos ? name : name.substr(dot + 1)),
        signature ? TValue::Of(ftString, name) : TValue::Null(ftString),
    };
    const auto cursor = OpenTyped(RoutineArgumentsSql, parts, {});
    Routine routine;
    std::vector<TCellRef> row;
    bool found = false;
    while (cursor->Fetch(row)) {
        found = true;
        routine.Schema = TextOf(row[0]);
        routine.Name = TextOf(row[1]);
        routine.IsProcedure = TextOf(row[2]) == "p";
        routine.ReturnType = static_cast<Oid>(std::stoul(TextOf(row[3])));
        if (row[4].IsNull)
            continue; // no arguments
        Routine::Argument argument;
        argument.Type = static_cast<Oid>(std::stoul(TextOf(row[4])));
        argument.Pseudo = TextOf(row[5]) == "t";
        argument.Mode = TextOf(row[6]).c_str()[0];
        argument.Name = TextOf(row[7]);
        routine.Arguments.push_back(std::move(argument));
    }
    if (!found)
        throw EDatabaseError("The procedure or function " + name + " does not exist");
    return routine;
}

std::vector<TClientParam> TPgConnection::DoDescribeProcedure(const AnsiString& name)
{
    const Routine routine = LookupRoutine(name);
    std::vector<TClientParam> params;
    if (routine.HasResult()) {
        const TFieldType type = PgSupport::FieldTypeOf(routine.ReturnType);
        params.push_back({"result", type, pdResult, TValue::Null(type)});
    }
    int position = 0;
    for (const Routine::Argument& argument : routine.Arguments) {
        ++position;
        const TFieldType type = PgSupport::FieldTypeOf(argument.Type);
        const AnsiString name = argument.Name.empty() ? Placeholder(position) : argument.Name;
        params.push_back({name, type, DirectionOf(argument.Mode), TValue::Null(type)});
    }
    return params;
}

AnsiString TPgConnection::CallStatement(const Routine& routine)
{
    const AnsiString target = QuoteIdentifier(routine.Schema) + "." + QuoteIdentifier(routine.Name);
    AnsiString arguments;
    int index = 0;
    for (const Routine::Argument& argument : routine.Arguments) {
        // A function takes no value for its OUT arguments; a procedure takes a placeholder.
        if (!routine.IsProcedure && (argument.Mode == 'o' || argument.Mode == 't'))
            continue;
        if (index > 0)
            arguments += ", ";
        if (argument.Mode == 'v')
            arguments += "VARIADIC ";
        arguments += Placeholder(++index);
    }
    if (routine.IsProcedure)
        return "CALL " + target + "(" + arguments + ")";
    if (routine.ReturnsOutArguments())
        return "SELECT * FROM " + target + "(" + arguments + ")";
    return "SELECT " + target + "(" + arguments + ")";
}

void TPgConnection::DoCallProcedure(const AnsiString& name, std::vector<TClientParam>& params)
{
    sessionChanged_ = true; // a routine may do anything
    const Routine routine = LookupRoutine(name);
    TClientParam* result = nullptr;
    std::vector<TClientParam*> arguments;
    for (TClientParam& param : params)
        if (param.Direction == pdResult)
            result = &param;
        else
            arguments.push_back(&param);
    if (arguments.size() != routine.Arguments.size())
        throw EDatabaseError(name + " takes " + std::to_string(routine.Arguments.size()) +
                             " arguments, not " + std::to_string(arguments.size()));

    std::vector<TValue> values;
    std::vector<Oid> types;
    std::vector<TClientParam*> outputs;
    if (routine.HasResult() && result)
        outputs.push_back(result);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const Routine::Argument& argument = routine.Arguments[i];
        TClientParam& param = *arguments[i];
        if (IsOutputMode(argument.Mode))
            outputs.push_back(&param);
        const bool outOnly = argument.Mode == 'o' || argument.Mode == 't';
        if (outOnly && !routine.IsProcedure)
            continue;
        TValue value = outOnly ? TValue::Null(param.Type) : param.Value;
        if (value.Type == ftUnknown)
            value.Type = param.Type;
        values.push_back(std::move(value));
        types.push_back(argument.Pseudo ? 0 : argument.Type);
    }

    auto cursor = OpenTyped(CallStatement(routine), values, types);
    std::vector<TCellRef> row;
    const bool hasRow = cursor->Fetch(row);
    const std::vector<TColumnInfo>& columns = cursor->Columns();
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const TFieldType type = i < columns.size() ? columns[i].Type : outputs[i]->Type;
        const bool isNull = !hasRow || i >= row.size() || row[i].IsNull;
        outputs[i]->Value = isNull ? TValue::Null(type) : TValue::Of(type, TextOf(row[i]));
    }
}
