#include "core/client/TPgConnection.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <utility>

#include "core/client/TConnectDeadline.h"
#include "core/client/TPgCursor.h"
#include "core/client/TPgPagedCursor.h"
#include "core/client/TSessionCursor.h"
#include "core/client/TStatementReach.h"

namespace
{

constexpr Oid VoidOid = 2278;
constexpr int DefaultPort = 5432;
constexpr int PageRows = 1000;

constexpr const char* CursorOpenSql = R"sql(
SELECT 1 FROM pg_catalog.pg_cursors WHERE name = $1
)sql";

// What a session of its own must know to read a query as this session would: the settings
// made in this session (as JSON; not the limit on an unread result, which the reader sets for
// itself), and whether it holds temporary tables.
constexpr const char* SessionStateSql = R"sql(
SELECT COALESCE((SELECT pg_catalog.json_object_agg(name, setting)
                 FROM pg_catalog.pg_settings
                 WHERE source = 'session' AND name NOT LIKE 'transaction\_%'
                   AND name <> 'idle_in_transaction_session_timeout'), '{}'),
       EXISTS (SELECT 1 FROM pg_catalog.pg_class
               WHERE relnamespace = pg_catalog.pg_my_temp_schema())
)sql";

// The limit on an unread result ($1, milliseconds); before 9.6 there is none.
constexpr const char* ReaderLimitSql = R"sql(
SELECT pg_catalog.set_config('idle_in_transaction_session_timeout', $1, false)
)sql";

// The settings of the session read for ($1, JSON).
constexpr const char* ReaderSettingsSql = R"sql(
SELECT pg_catalog.set_config(key, value, false) FROM pg_catalog.json_each_text($1::json)
)sql";

// What a query reads, for whether its answer is the same on every session: the relations its
// names ($1, as the server reads a name) stand for, with their kind and row security; then a
// row of kind "s" when a routine or operator of the user's may answer for a name the query
// calls ($2 routines, $3 operators).
constexpr const char* ReadsSql = R"sql(
SELECT c.oid, c.relkind::text, c.relrowsecurity
FROM pg_catalog.unnest($1::text[]) AS n(name)
JOIN pg_catalog.pg_class c ON c.oid = pg_catalog.to_regclass(n.name)
UNION ALL
SELECT 0, 's', true
WHERE EXISTS (SELECT 1 FROM pg_catalog.pg_proc WHERE oid >= 16384 AND proname = ANY ($2::text[]))
   OR EXISTS (SELECT 1 FROM pg_catalog.pg_operator
              WHERE oid >= 16384 AND oprname = ANY ($3::text[]))
)sql";

// The relations the views $1 read, and those the views among them read in turn, with each
// view's text.
constexpr const char* ViewsSql = R"sql(
WITH RECURSIVE reached(oid) AS (
    SELECT pg_catalog.unnest($1::pg_catalog.oid[])
  UNION
    SELECT d.refobjid
    FROM reached
    JOIN pg_catalog.pg_class v ON v.oid = reached.oid AND v.relkind = 'v'
    JOIN pg_catalog.pg_rewrite r ON r.ev_class = v.oid
    JOIN pg_catalog.pg_depend d ON d.classid = 'pg_catalog.pg_rewrite'::pg_catalog.regclass
         AND d.objid = r.oid AND d.refclassid = 'pg_catalog.pg_class'::pg_catalog.regclass
)
SELECT c.oid, c.relkind::text, c.relrowsecurity,
       CASE WHEN c.relkind = 'v' THEN pg_catalog.pg_get_viewdef(c.oid) END
FROM reached JOIN pg_catalog.pg_class c ON c.oid = reached.oid
)sql";

constexpr const char* QueryCanceled = "57014";
// Raised by a session reading for another when the query's answer may be that session's own.
constexpr const char* AnswersOtherwiseHere = "QDB01";

// The position the server names counts from the start of the query, not the DECLARE before it.
void LocateInQuery(EDatabaseError& error, const AnsiString& declare)
{
    if (error.Line == 1)
        error.Column = std::max(error.Column - int(declare.size()), 1);
}

AnsiString IdleLimitMs(const TConnectParams& params)
{
    return std::to_string(std::int64_t(params.ResultIdleSeconds) * 1000);
}

// The user stopped it (Cancel, Disconnect): it must not run again elsewhere.
bool Stopped(const EDatabaseError& error)
{
    return error.SqlState == QueryCanceled || error.ConnectionLost;
}

// Failures where the user's own session may answer otherwise: a name it alone knows (a
// temporary function, a schema set up just for it), a right its role has, or a query that
// writes (a function with side effects), which a read-only transaction refuses.
bool MayReadOtherwiseInTheUsersSession(const EDatabaseError& error)
{
    return error.SqlState.starts_with("42") || error.SqlState == "3F000" ||
           error.SqlState == "25006";
}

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

AnsiString TrimmedEnd(AnsiString text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// One text the server reads as an element of an array of texts.
AnsiString ArrayElement(const AnsiString& text)
{
    AnsiString element = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            element += '\\';
        element += c;
    }
    return element + "\"";
}

TValue TextArray(const std::vector<AnsiString>& texts)
{
    AnsiString array = "{";
    for (const AnsiString& text : texts)
        array += (array.size() > 1 ? "," : "") + ArrayElement(text);
    return TValue::Of(ftString, array + "}");
}

AnsiString QuotedName(const AnsiString& name)
{
    AnsiString quoted = "\"";
    for (const char c : name)
        quoted += c == '"' ? AnsiString("\"\"") : AnsiString(1, c);
    return quoted + "\"";
}

// The parameters of the check of what a query reads.
std::vector<TValue> ReadsParams(const std::vector<TStatementReach::TName>& names,
                                const std::vector<AnsiString>& routines,
                                const std::vector<AnsiString>& operators)
{
    std::vector<AnsiString> quoted;
    for (const TStatementReach::TName& name : names)
        quoted.push_back((name.Schema.empty() ? AnsiString() : QuotedName(name.Schema) + ".") +
                         QuotedName(name.Name));
    return {TextArray(quoted), TextArray(routines), TextArray(operators)};
}

// Whether the relations found can be read alike on every session: tables, partitioned tables,
// views and materialized views without row security (whose policies may read the session),
// and no routine or operator of the user's in the way. The views' oids are added to views.
bool RelationsReadAlike(const PGresult* relations, std::vector<AnsiString>& views)
{
    for (int row = 0; row < PQntuples(relations); ++row) {
        const AnsiString kind = PQgetvalue(relations, row, 1);
        if (kind.size() != 1 || AnsiString("rpvm").find(kind) == AnsiString::npos ||
            AnsiString(PQgetvalue(relations, row, 2)) == "t")
            return false;
        if (kind == "v")
            views.push_back(PQgetvalue(relations, row, 0));
    }
    return true;
}

} // namespace

struct TPgConnection::Command {
    AnsiString Sql;
    std::vector<TValue> Params;
};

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

TPgConnection::TPgConnection(TConnectParams params)
    : TClientConnection(std::move(params)),
      spare_(std::make_shared<TSpareSession>(
          [params = Params()]() -> std::unique_ptr<TClientConnection> {
              return OpenReader(params);
          }))
{
}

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

void TPgConnection::DoCancel()
{
    std::shared_ptr<PGcancel> cancel;
    {
        std::lock_guard lock(cancelMutex_);
        cancel = cancel_;
    }
    if (!cancel)
        return;
    // The request is a connection of its own to the server, which may be slow to take it.
    canceller_.Start([cancel] {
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
    // A result about to be read on a session of its own may wait for that session's connect.
    spare_->GiveUpWaiting();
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
    ++session_;
    {
        std::lock_guard lock(socketMutex_);
        socket_ = PQsocket(conn_.get());
    }
    {
        std::lock_guard lock(cancelMutex_);
        cancel_.reset(PQgetCancel(conn_.get()), PgSupport::CancelFreer());
    }
    if (!reader_)
        spare_->Prepare();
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
        pagedToClose_.clear();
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
    spare_->Close();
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
    if (TSpareSession::Quiet(PQsocket(conn_.get())))
        return false;
    PQconsumeInput(conn_.get());
    return PQstatus(conn_.get()) == CONNECTION_BAD || endedByServer_;
}

// Called on the thread reading the session. The library's own receiver takes no argument of
// ours.
void TPgConnection::HearNotice(void* self, const PGresult* notice)
{
    auto& connection = *static_cast<TPgConnection*>(self);
    const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (!severity) // servers before 9.6 send only the translated one
        severity = PQresultErrorField(notice, PG_DIAG_SEVERITY);
    if (severity && (std::strcmp(severity, "FATAL") == 0 || std::strcmp(severity, "PANIC") == 0))
        connection.endedByServer_ = true;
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
    Note(TStatementReach(sql, TSQLSyntax::PostgreSQL));
    return Run(sql, params).Rows;
}

std::unique_ptr<TClientCursor> TPgConnection::DoOpen(const AnsiString& sql,
                                                     const std::vector<TValue>& params)
{
    Note(TStatementReach(sql, TSQLSyntax::PostgreSQL));
    return OpenTyped(sql, params, {});
}

void TPgConnection::Note(const TStatementReach& reach)
{
    if (!reach.LeavesSessionAlone())
        sessionChanged_ = true;
}

// A query runs in the user's session unless its answer is shown to be the same on every
// session: then, outside the user's transaction, it is read in a read-only transaction on a
// session of its own, where a cursor needs no hold, so nothing is copied before the first page,
// and the user's session stays free. In the user's session it is a cursor the server keeps:
// inside the user's transaction without hold, read a page at a time as only that session sees
// what the transaction changed, when reading it later cannot differ from reading it now;
// otherwise the whole statement runs at once, as it does in the server's own client (its
// routines may change the session, a sequence, a lock).
std::unique_ptr<TClientCursor> TPgConnection::DoOpenPaged(const AnsiString& sql,
                                                          const std::vector<TValue>& params)
{
    if (reader_)
        return DeclareReadOnly(sql, params);
    const TStatementReach reach(sql, TSQLSyntax::PostgreSQL);
    Note(reach);
    if (DoInTransaction()) {
        if (reach.AnswersAlike() && ReadsAlikeHere(reach))
            return DeclarePaged(sql, params, false);
        return WholeResult(sql, params);
    }
    if (reach.AnswersAlike()) {
        const SessionState state = State();
        // The session's own temporary tables may stand for names in the query: only it can
        // read them.
        if (!state.TemporaryTables)
            if (auto cursor = OpenOnOwnSession(sql, params, state.Settings))
                return cursor;
    }
    // Held: the statement runs to its end as its transaction commits.
    return DeclarePaged(sql, params, true);
}

bool TPgConnection::ReadsAlikeHere(const TStatementReach& reach)
{
    return ReadsAlike(
        Complete(ReadsSql, ReadsParams(reach.Names(), reach.Routines(), reach.Operators()), false)
            .get());
}

bool TPgConnection::ReadsAlike(const PGresult* found)
{
    std::vector<AnsiString> views;
    if (!RelationsReadAlike(found, views))
        return false;
    if (views.empty())
        return true;
    // Each view's text answers alike, and so do the relations it reads.
    const PgSupport::ResultPtr reached = Complete(ViewsSql, {TextArray(views)}, false);
    if (!RelationsReadAlike(reached.get(), views))
        return false;
    const bool latin1 = PgSupport::TalksLatin1(conn_.get());
    std::vector<AnsiString> routines;
    std::vector<AnsiString> operators;
    for (int row = 0; row < PQntuples(reached.get()); ++row) {
        if (PQgetisnull(reached.get(), row, 3))
            continue;
        const TStatementReach view(PgSupport::FromServer(latin1, PQgetvalue(reached.get(), row, 3),
                                                         PQgetlength(reached.get(), row, 3)),
                                   TSQLSyntax::PostgreSQL);
        if (!view.AnswersAlike())
            return false;
        routines.insert(routines.end(), view.Routines().begin(), view.Routines().end());
        operators.insert(operators.end(), view.Operators().begin(), view.Operators().end());
    }
    return PQntuples(Complete(ReadsSql, ReadsParams({}, routines, operators), false).get()) == 0;
}

std::unique_ptr<TClientCursor> TPgConnection::WholeResult(const AnsiString& sql,
                                                          const std::vector<TValue>& params)
{
    PgSupport::ResultPtr rows = Complete(sql, params, false);
    SetRowsAffected(PgSupport::RowsAffectedOf(rows.get()));
    return std::make_unique<TPgCursor>(std::move(rows), PgSupport::TalksLatin1(conn_.get()));
}

// Settings change only through commands sent on the session.
const TPgConnection::SessionState& TPgConnection::State()
{
    if (!state_ || state_->Session != session_ || state_->Commands != commandsSent_) {
        const PgSupport::ResultPtr read = Complete(SessionStateSql, {}, false);
        state_ = SessionState{session_, commandsSent_,
                              PgSupport::FromServer(conn_.get(), PQgetvalue(read.get(), 0, 0)),
                              AnsiString(PQgetvalue(read.get(), 0, 1)) == "t"};
    }
    return *state_;
}

std::unique_ptr<TPgConnection> TPgConnection::OpenReader(const TConnectParams& params)
{
    auto session = std::make_unique<TPgConnection>(params);
    session->reader_ = true;
    session->Connect();
    // The server ends the session once its result is left unread too long.
    if (PQserverVersion(session->conn_.get()) >= 90600)
        session->Execute(ReaderLimitSql, {TValue::Of(ftString, IdleLimitMs(params))});
    // A new session reads its catalog slowly the first time: that time is spent now, while it
    // stands ready, not while a result waits for the check of what it reads.
    session->Complete(ReadsSql, ReadsParams({}, {}, {}), false);
    session->Complete(ViewsSql, {TextArray({})}, false);
    return session;
}

std::unique_ptr<TPgConnection> TPgConnection::Reader()
{
    std::unique_ptr<TPgConnection> spare(static_cast<TPgConnection*>(spare_->Take().release()));
    // The server may have ended it while it stood (an administrator, an idle limit).
    if (spare && TSpareSession::Quiet(PQsocket(spare->conn_.get())))
        return spare;
    try {
        return OpenReader(Params());
    } catch (const EDatabaseError& error) {
        if (Stopped(error))
            throw;
        return nullptr;
    }
}

void TPgConnection::StopIfCancelledMeanwhile()
{
    if (Gate()->CancelledSinceEntered())
        throw EDatabaseError("canceling statement due to user request", QueryCanceled);
}

bool TPgConnection::ReadyAgain()
{
    // Its read-only transaction ends, and with it the cursor and the snapshot; the settings it
    // was given are undone, so that one the user has reset since is not kept here.
    std::vector<Command> commands = {{"COMMIT", {}}, {"RESET ALL", {}}};
    if (PQserverVersion(conn_.get()) >= 90600)
        commands.push_back({ReaderLimitSql, {TValue::Of(ftString, IdleLimitMs(Params()))}});
    std::size_t done = 0;
    try {
        Pipelined(commands, done);
    } catch (const EDatabaseError&) {
        return false; // a session that cannot be made ready is not used again
    }
    return true;
}

std::unique_ptr<TClientCursor> TPgConnection::OpenOnOwnSession(const AnsiString& sql,
                                                               const std::vector<TValue>& params,
                                                               const AnsiString& settings)
{
    // The next spare is opened once this result's first rows are in: its connect would compete
    // with them.
    const TSpareSession::TReplenishing replenishing(*spare_);
    std::optional<TOwnSessions::TOpening> opening(std::in_place, OwnSessions());
    std::unique_ptr<TPgConnection> session = Reader();
    if (!session) {
        opening.reset();
        StopIfCancelledMeanwhile();
        return nullptr; // no session of its own to be had: the user's reads it
    }
    // The user's settings (search path, role, time zone) read the query as the user's session
    // does.
    session->readerSettings_ = settings;
    std::optional<TOwnSessions::TBusy> reading(std::in_place, OwnSessions(), *session);
    // From here on a cancel reaches the session; one that came while it was being opened found
    // no statement to stop.
    opening.reset();
    StopIfCancelledMeanwhile();
    try {
        auto rows = session->OpenPaged(sql, params);
        return std::make_unique<TSessionCursor>(OwnSessions(), std::move(session), std::move(rows),
                                                Lifetime(), GivingBack());
    } catch (const EDatabaseError& error) {
        // What the query reads (a view, a routine of the user's) may answer otherwise on
        // another session: the user's reads it, and the reader stands ready for the next.
        if (error.SqlState == AnswersOtherwiseHere) {
            reading.reset();
            GivingBack()(std::move(session));
            return nullptr;
        }
        // Settings the reader cannot make (a role it may not take) leave the query to the
        // user's session, as does a query only that session can read.
        if (Stopped(error) || (session->readerSetUp_ && !MayReadOtherwiseInTheUsersSession(error)))
            throw;
        return nullptr;
    }
}

TSessionCursor::TGiveBack TPgConnection::GivingBack()
{
    return TSpareSession::GivingBack(spare_, [](TClientConnection& reader) {
        return static_cast<TPgConnection&>(reader).ReadyAgain();
    });
}

std::unique_ptr<TClientCursor> TPgConnection::DeclareReadOnly(const AnsiString& sql,
                                                              const std::vector<TValue>& params)
{
    constexpr std::size_t SetUpCommands = 2;
    const TStatementReach reach(sql, TSQLSyntax::PostgreSQL);
    std::size_t done = 0;
    PgSupport::ResultPtr reads;
    try {
        reads =
            Pipelined({{ReaderSettingsSql, {TValue::Of(ftString, readerSettings_)}},
                       {"START TRANSACTION READ ONLY", {}},
                       {ReadsSql, ReadsParams(reach.Names(), reach.Routines(), reach.Operators())}},
                      done);
    } catch (EDatabaseError&) {
        readerSetUp_ = done >= SetUpCommands;
        throw;
    }
    readerSetUp_ = true;
    if (!ReadsAlike(reads.get()))
        throw EDatabaseError("The query may answer otherwise on another session",
                             AnswersOtherwiseHere);
    const AnsiString name = NextCursorName();
    const AnsiString declare = "DECLARE " + name + " NO SCROLL CURSOR FOR ";
    PgSupport::ResultPtr first;
    try {
        first = Pipelined(
            {{declare + sql, params}, {"FETCH " + std::to_string(PageRows) + " FROM " + name, {}}},
            done);
    } catch (EDatabaseError& e) {
        if (done == 0) // the DECLARE failed
            LocateInQuery(e, declare);
        throw;
    }
    return PagedCursor(name, std::move(first));
}

PgSupport::ResultPtr TPgConnection::Pipelined(const std::vector<Command>& commands,
                                              std::size_t& done)
{
    done = 0;
    DiscardActiveCursor();
    // Made the session's first: a text it cannot carry is refused before the pipeline opens.
    std::vector<AnsiString> texts;
    std::vector<PgSupport::ParamArrays> arrays;
    texts.reserve(commands.size());
    arrays.reserve(commands.size());
    for (const Command& command : commands) {
        texts.push_back(PgSupport::ToServer(conn_.get(), command.Sql));
        arrays.emplace_back(conn_.get(), command.Params);
    }
    ++commandsSent_;
    if (!PQenterPipelineMode(conn_.get()))
        throw CommandFailed(nullptr, {});
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (!PQsendQueryParams(conn_.get(), texts[i].c_str(), arrays[i].Count(), arrays[i].Types(),
                               arrays[i].Values(), arrays[i].Lengths(), arrays[i].Formats(), 0))
            throw CommandFailed(nullptr, commands[i].Sql);
    if (!PQpipelineSync(conn_.get()))
        throw CommandFailed(nullptr, {});
    // Each command's results end with a null; after the first failure the server skips the
    // rest up to the sync point.
    std::optional<EDatabaseError> failure;
    PgSupport::ResultPtr last;
    for (const Command& command : commands) {
        while (PgSupport::ResultPtr result = PgSupport::NextResult(conn_.get()))
            if (PgSupport::IsFailure(result.get()) && !failure)
                failure = PgSupport::ErrorOf(conn_.get(), result.get(), command.Sql);
            else
                last = std::move(result);
        if (!failure)
            ++done;
    }
    while (PgSupport::ResultPtr result = PgSupport::NextResult(conn_.get()))
        if (PQresultStatus(result.get()) == PGRES_PIPELINE_SYNC)
            break;
    PQexitPipelineMode(conn_.get());
    if (failure) {
        failure->ConnectionLost = PQstatus(conn_.get()) == CONNECTION_BAD;
        throw *failure;
    }
    return last;
}

std::unique_ptr<TClientCursor>
TPgConnection::DeclarePaged(const AnsiString& sql, const std::vector<TValue>& params, bool hold)
{
    const AnsiString name = NextCursorName();
    const AnsiString declare =
        "DECLARE " + name + " NO SCROLL CURSOR " + (hold ? "WITH HOLD " : "") + "FOR ";
    try {
        Run(declare + sql, params);
    } catch (EDatabaseError& e) {
        LocateInQuery(e, declare);
        throw;
    }
    try {
        return PagedCursor(name, FetchPage(name, session_));
    } catch (...) {
        ClosePaged(name, session_);
        throw;
    }
}

AnsiString TPgConnection::NextCursorName()
{
    return "qdb_page_" + std::to_string(++pagedCursors_);
}

std::unique_ptr<TClientCursor> TPgConnection::PagedCursor(const AnsiString& name,
                                                          PgSupport::ResultPtr first)
{
    return std::make_unique<TPgPagedCursor>(*this, Lifetime(), name, session_, PageRows,
                                            PgSupport::TalksLatin1(conn_.get()), std::move(first));
}

// A cursor that the end of its transaction closed is looked up first: fetching or closing it
// inside the user's next transaction would abort that transaction.
bool TPgConnection::PagedCursorOpen(const AnsiString& name, std::uint64_t session)
{
    if (session != session_ || !DoConnected())
        return false;
    return PQntuples(Complete(CursorOpenSql, {TValue::Of(ftString, name)}, false).get()) > 0;
}

PgSupport::ResultPtr TPgConnection::FetchPage(const AnsiString& name, std::uint64_t session)
{
    if (!PagedCursorOpen(name, session))
        throw EDatabaseError("The rest of this result is gone: the transaction or the session "
                             "it was read in has ended");
    const AnsiString fetch = "FETCH " + std::to_string(PageRows) + " FROM " + name;
    if (PQtransactionStatus(conn_.get()) != PQTRANS_INTRANS)
        return Complete(fetch, {}, false);
    // A page failing inside the user's transaction (a division by zero in row 1500) would
    // abort the whole transaction: the page is read behind a savepoint of its own.
    Run("SAVEPOINT quendralith_page");
    try {
        PgSupport::ResultPtr page = Complete(fetch, {}, false);
        Run("RELEASE SAVEPOINT quendralith_page");
        return page;
    } catch (const EDatabaseError& error) {
        if (!error.ConnectionLost) {
            Run("ROLLBACK TO SAVEPOINT quendralith_page");
            Run("RELEASE SAVEPOINT quendralith_page");
        }
        throw;
    }
}

void TPgConnection::ClosePaged(const AnsiString& name, std::uint64_t session)
{
    if (PagedCursorOpen(name, session))
        Run("CLOSE " + name);
}

void TPgConnection::ClosePagedLater(const AnsiString& name, std::uint64_t session)
{
    std::lock_guard lock(abandonedMutex_);
    pagedToClose_.emplace_back(name, session);
}

void TPgConnection::DoSettle()
{
    std::vector<std::pair<AnsiString, std::uint64_t>> closing;
    {
        std::lock_guard lock(abandonedMutex_);
        closing.swap(pagedToClose_);
    }
    for (const auto& [name, session] : closing)
        ClosePaged(name, session);
}

void TPgConnection::Send(const AnsiString& sql, const std::vector<TValue>& params,
                         const std::vector<Oid>& types, bool singleRow)
{
    DiscardActiveCursor();
    ++commandsSent_;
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
    PgSupport::ResultPtr first = PgSupport::NextResult(conn_.get());
    if (!first || PgSupport::IsFailure(first.get()))
        throw CommandFailed(first.get(), sql);
    if (PQresultStatus(first.get()) == PGRES_SINGLE_TUPLE) {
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

void TPgConnection::Abandon(TPgCursor* cursor)
{
    std::lock_guard lock(abandonedMutex_);
    if (activeCursor_ != cursor)
        return;
    activeCursor_ = nullptr;
    streamAbandoned_ = true;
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
    bool pending = false;
    {
        std::lock_guard lock(abandonedMutex_);
        if (activeCursor_) {
            std::exchange(activeCursor_, nullptr)->Detach();
            pending = true;
        }
        pending = std::exchange(streamAbandoned_, false) || pending;
    }
    if (pending)
        PgSupport::DrainResults(conn_.get());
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
