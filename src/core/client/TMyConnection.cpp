#include "core/client/TMyConnection.h"

#include <algorithm>
#include <functional>
#include <ma_pvio.h>
#include <poll.h>
#include <sys/socket.h>

#include "core/client/TConnectDeadline.h"
#include "core/client/TMyStatement.h"
#include "core/client/TMyStmtCursor.h"
#include "core/client/TMyTextCursor.h"
#include "core/client/TStatementEffects.h"

namespace
{

constexpr int DefaultPort = 3306;
constexpr long NoSuchDatabase = 1049;

// The parameters of a routine in call order; a function's result (position 0) comes first.
constexpr const char* DescribeProcedureSql = R"sql(
SELECT PARAMETER_MODE, PARAMETER_NAME, DATA_TYPE, DTD_IDENTIFIER, ROUTINE_TYPE
FROM information_schema.PARAMETERS
WHERE SPECIFIC_SCHEMA = COALESCE(?, DATABASE()) AND SPECIFIC_NAME = ?
ORDER BY ROUTINE_TYPE DESC, ORDINAL_POSITION
)sql";

AnsiString QuoteIdentifier(const AnsiString& name)
{
    AnsiString quoted = "`";
    for (const char c : name) {
        quoted += c;
        if (c == '`')
            quoted += '`';
    }
    return quoted + "`";
}

// "db.name" names a routine of another database; a bare name one of the current database.
std::pair<AnsiString, AnsiString> SplitRoutineName(const AnsiString& name)
{
    const auto dot = name.find('.');
    if (dot == AnsiString::npos)
        return {{}, name};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

AnsiString QuoteRoutineName(const AnsiString& name)
{
    const auto [schema, routine] = SplitRoutineName(name);
    return schema.empty() ? QuoteIdentifier(routine)
                          : QuoteIdentifier(schema) + "." + QuoteIdentifier(routine);
}

AnsiString CellText(const TCellRef& cell)
{
    return cell.IsNull ? AnsiString() : AnsiString(cell.Data, cell.Size);
}

TValue CellValue(TFieldType type, const TCellRef& cell)
{
    return cell.IsNull ? TValue::Null(type) : TValue::Of(type, CellText(cell));
}

TFieldType ParameterType(const AnsiString& dataType, const AnsiString& declaration)
{
    if (dataType == "tinyint" || dataType == "smallint" || dataType == "year")
        return ftSmallint;
    if (dataType == "mediumint" || dataType == "int")
        return ftInteger;
    if (dataType == "bigint")
        return declaration.find("unsigned") == AnsiString::npos ? ftLargeint : ftBCD;
    if (dataType == "bit")
        return ftLargeint;
    if (dataType == "decimal")
        return ftBCD;
    if (dataType == "float" || dataType == "double")
        return ftFloat;
    if (dataType == "date")
        return ftDate;
    if (dataType == "time")
        return ftTime;
    if (dataType == "datetime" || dataType == "timestamp")
        return ftDateTime;
    if (dataType.find("blob") != AnsiString::npos || dataType.find("binary") != AnsiString::npos)
        return ftBlob;
    if (dataType.find("text") != AnsiString::npos || dataType == "json")
        return ftMemo;
    return ftString;
}

TParamDirection ParameterDirection(const TCellRef& mode)
{
    const AnsiString text = CellText(mode);
    if (mode.IsNull)
        return pdResult;
    if (text == "OUT")
        return pdOutput;
    if (text == "INOUT")
        return pdInputOutput;
    return pdInput;
}

// The value sent for a parameter: typed as the parameter where the caller left it untyped.
TValue InputValue(const TClientParam& param)
{
    TValue value = param.Value;
    if (value.Type == ftUnknown)
        value.Type = param.Type;
    return value;
}

AnsiString Markers(std::size_t count, const AnsiString& prefix = "?")
{
    AnsiString list;
    for (std::size_t i = 1; i <= count; ++i)
        list += (i > 1 ? ", " : "") + (prefix == "?" ? prefix : prefix + std::to_string(i));
    return list;
}

bool ReturnsValue(TParamDirection direction)
{
    return direction == pdOutput || direction == pdInputOutput;
}

// What the library waits for, as poll's events, and what came, as the library's.
short PollEvents(int status)
{
    return short(((status & MYSQL_WAIT_READ) ? POLLIN : 0) |
                 ((status & MYSQL_WAIT_WRITE) ? POLLOUT : 0) |
                 ((status & MYSQL_WAIT_EXCEPT) ? POLLPRI : 0));
}

int LibraryEvents(short events)
{
    // A socket in error is ready either way: the library's next step finds the error.
    const bool failed = (events & (POLLERR | POLLHUP | POLLNVAL)) != 0;
    return ((failed || (events & POLLIN)) ? MYSQL_WAIT_READ : 0) |
           ((failed || (events & POLLOUT)) ? MYSQL_WAIT_WRITE : 0) |
           ((events & POLLPRI) ? MYSQL_WAIT_EXCEPT : 0);
}

// The step waits no longer than the connect's time, nor than the library's own limit when it
// sets one.
int StepTimeoutMs(MYSQL* session, int status, const TConnectDeadline& deadline)
{
    const int left = deadline.RemainingMs();
    if (!(status & MYSQL_WAIT_TIMEOUT))
        return left;
    const int own = int(mysql_get_timeout_value_ms(session));
    return left < 0 ? own : std::min(left, own);
}

// The clock of a session's connect, and of a stop request's statement.
TConnectDeadline DeadlineOf(const TConnectParams& params)
{
    return {params.ConnectTimeout,
            TConnectDeadline::HostPort(params.Server, params.Port, DefaultPort)};
}

} // namespace

TMyConnection::TMyConnection(TConnectParams params) : TClientConnection(std::move(params)) {}

TMyConnection::~TMyConnection()
{
    WithdrawBreaks();
    DoDisconnect();
}

TMyHandle TMyConnection::OpenSession(const TConnectParams& params, const AnsiString& databaseName,
                                     TConnectStop& stop)
{
    TMyHandle session{mysql_init(nullptr)};
    if (!session)
        throw EDatabaseError("Not enough memory to start a MySQL session");
    const unsigned int noClientFiles = 0;
    mysql_options(session.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_options(session.get(), MYSQL_OPT_LOCAL_INFILE, &noClientFiles);
    if (!params.ApplicationName.empty())
        mysql_options4(session.get(), MYSQL_OPT_CONNECT_ATTR_ADD, "program_name",
                       params.ApplicationName.c_str());
    // The connect limit covers the TCP connect and the server's greeting; the read limit
    // the rest of the handshake, and is lifted once the session stands.
    const unsigned int timeout = static_cast<unsigned>(std::max(params.ConnectTimeout, 0));
    if (timeout > 0) {
        mysql_options(session.get(), MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        mysql_options(session.get(), MYSQL_OPT_READ_TIMEOUT, &timeout);
    }
    // A server text starting with "/" is the path of the server's socket.
    const bool viaSocket = params.Server.starts_with("/");
    const char* host = viaSocket || params.Server.empty() ? nullptr : params.Server.c_str();
    const char* database = databaseName.empty() ? nullptr : databaseName.c_str();
    const TConnectDeadline deadline = DeadlineOf(params);
    // Step by step, so that the user can stop it.
    mysql_options(session.get(), MYSQL_OPT_NONBLOCK, nullptr);
    MYSQL* connected = nullptr;
    // Several results per statement are needed by CALL; several statements per text never.
    const int status = mysql_real_connect_start(
        &connected, session.get(), host, params.User.c_str(), params.Password.c_str(), database,
        static_cast<unsigned>(params.Port), viaSocket ? params.Server.c_str() : nullptr,
        CLIENT_MULTI_RESULTS);
    if (StepByStep(session.get(), status, stop, deadline, [&](int occurred) {
            return mysql_real_connect_cont(&connected, session.get(), occurred);
        }))
        throw deadline.Cancelled();
    if (!connected)
        throw deadline.Failure(MyError(session.get()));
    return session;
}

// A step whose wait was stopped or whose time is up is told it timed out: the library then
// gives the call up and frees what it holds.
bool TMyConnection::StepByStep(MYSQL* session, int status, TConnectStop& stop,
                               const TConnectDeadline& deadline,
                               const std::function<int(int)>& next)
{
    bool stopped = false;
    while (status != 0) {
        int occurred = MYSQL_WAIT_TIMEOUT;
        if (!stopped) {
            const TConnectStop::TWaited waited =
                stop.Wait(mysql_get_socket(session), PollEvents(status),
                          StepTimeoutMs(session, status, deadline));
            stopped = waited.Stopped;
            if (!stopped && waited.Events != 0)
                occurred = LibraryEvents(waited.Events) & status;
        }
        status = next(occurred);
    }
    return stopped;
}

// The library applies its read limit to every later read too, and offers no call to lift
// it: a statement running longer than the connect limit would count as a lost session.
void TMyConnection::LiftReadTimeout(MYSQL* session)
{
    if (session->net.pvio)
        session->net.pvio->timeout[PVIO_READ_TIMEOUT] = -1; // the library's "no limit"
}

// A session opened again is in the database the lost one was in (the one the user chose last),
// not the login's: a statement meant for it never reaches another database's tables.
void TMyConnection::DoConnect()
{
    DoDisconnect();
    TMyHandle session = OpenAgain();
    LiftReadTimeout(session.get());
    if (mysql_autocommit(session.get(), 1) != 0)
        throw MyError(session.get());
    threadId_ = mysql_thread_id(session.get());
    heldEscapes_.reset();
    {
        std::lock_guard lock(socketMutex_);
        socket_ = mysql_get_socket(session.get());
    }
    mysql_ = std::move(session);
    if (!gone_.empty()) {
        const AnsiString gone = std::exchange(gone_, {});
        throw EDatabaseError("The database " + gone + " is gone: the new session is in " +
                             (Database().empty() ? AnsiString("none") : Database()) +
                             ", and the statement was not run");
    }
}

TMyHandle TMyConnection::OpenAgain()
{
    if (database_.empty() || database_ == Params().Database)
        return OpenSession(Params(), Params().Database, ConnectStop());
    try {
        return OpenSession(Params(), database_, ConnectStop());
    } catch (const EDatabaseError& error) {
        if (error.NativeCode != NoSuchDatabase)
            throw;
        // Dropped meanwhile: the login's database takes its place, and the user is told.
        gone_ = std::exchange(database_, {});
        return OpenSession(Params(), Params().Database, ConnectStop());
    }
}

AnsiString TMyConnection::Database() const
{
    return mysql_ && mysql_->db ? AnsiString(mysql_->db) : AnsiString();
}

void TMyConnection::DoDisconnect()
{
    // Rows still streaming are not read to their end for a session that closes (its server may
    // not even answer): the session ended first, the result is freed without them.
    if (results_.Streaming())
        EndSessionAbruptly();
    results_.Settle();
    threadId_ = 0;
    {
        std::lock_guard lock(socketMutex_);
        socket_ = -1;
    }
    // The server tells the session's database as it changes; it outlives the session.
    if (mysql_)
        database_ = Database();
    mysql_.reset();
}

void TMyConnection::DoAbort()
{
    EndSessionAbruptly();
    canceller_.Abandon();
}

void TMyConnection::EndSessionAbruptly()
{
    std::lock_guard lock(socketMutex_);
    if (socket_ < 0)
        return;
    // The session's end reaches the server as a reset: a server sending rows nobody reads any
    // more, its buffers full, would otherwise go on holding the statement and its tables' locks
    // for minutes.
    const linger abortive{1, 0};
    ::setsockopt(socket_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ::shutdown(socket_, SHUT_RDWR);
}

// The library drops its link to the server when it finds the session gone, whichever call
// found it (a fetch of a result included): the next statement then opens a new session.
bool TMyConnection::DoConnected() const
{
    return mysql_ && mysql_->net.pvio;
}

MYSQL* TMyConnection::Ready()
{
    results_.Settle();
    return mysql_.get();
}

bool TMyConnection::DoInTransaction()
{
    unsigned int status = 0;
    mariadb_get_info(mysql_.get(), MARIADB_CONNECTION_SERVER_STATUS, &status);
    return (status & SERVER_STATUS_IN_TRANS) != 0;
}

bool TMyConnection::DoAutocommit()
{
    unsigned int status = 0;
    mariadb_get_info(mysql_.get(), MARIADB_CONNECTION_SERVER_STATUS, &status);
    return (status & SERVER_STATUS_AUTOCOMMIT) != 0;
}

std::optional<bool> TMyConnection::DoBackslashEscapes() const
{
    if (heldEscapes_)
        return heldEscapes_;
    unsigned int status = 0;
    mariadb_get_info(mysql_.get(), MARIADB_CONNECTION_SERVER_STATUS, &status);
    return (status & SERVER_STATUS_NO_BACKSLASH_ESCAPES) == 0;
}

TSQLSyntax TMyConnection::Syntax() const
{
    return TSQLSyntax(TSQLSyntax::MySQL).WithBackslashEscapes(*DoBackslashEscapes());
}

// The status a SET STATEMENT ... FOR ends with is that of the statement it ran, its settings in
// force; the server gives the session its own back after it, and the next statement's end tells
// them: till then they are those from before.
void TMyConnection::NoteStatement(const AnsiString& sql)
{
    const std::optional<bool> before = DoBackslashEscapes();
    const TStatementEffects* read = CallerRead();
    const bool forOne =
        read ? read->SetsForOneStatement()
             : TStatementEffects(sql, Syntax(), TStatementDialect::MySQL).SetsForOneStatement();
    heldEscapes_ = forOne ? before : std::nullopt;
}

// The library escapes by the session's character set and by NO_BACKSLASH_ESCAPES as the status
// of the last statement's end has it, which after a SET STATEMENT is that statement's own: it is
// given the session's for the call.
AnsiString TMyConnection::DoQuotedLiteral(const AnsiString& text)
{
    MYSQL* mysql = Ready();
    const bool escapes = Syntax().BackslashEscapes();
    AnsiString escaped(text.size() * 2 + 1, '\0');
    const unsigned int status = mysql->server_status;
    mysql->server_status = escapes ? status & ~unsigned(SERVER_STATUS_NO_BACKSLASH_ESCAPES)
                                   : status | SERVER_STATUS_NO_BACKSLASH_ESCAPES;
    const unsigned long size =
        mysql_real_escape_string(mysql, escaped.data(), text.data(), text.size());
    mysql->server_status = status;
    if (size == static_cast<unsigned long>(-1))
        throw EDatabaseError("The text cannot be written as a literal of the session's "
                             "character set.");
    escaped.resize(size);
    return "'" + escaped + "'";
}

void TMyConnection::DoStartTransaction()
{
    RunText("START TRANSACTION");
}

void TMyConnection::DoCommit()
{
    if (mysql_commit(Ready()) != 0)
        throw MyError(mysql_.get());
}

void TMyConnection::DoRollback()
{
    if (mysql_rollback(Ready()) != 0)
        throw MyError(mysql_.get());
}

void TMyConnection::RunText(const AnsiString& sql)
{
    MYSQL* mysql = Ready();
    if (mysql_real_query(mysql, sql.data(), sql.size()) != 0)
        throw MyErrorIn(MyError(mysql), sql, Syntax());
}

std::int64_t TMyConnection::DoExecute(const AnsiString& sql, const std::vector<TValue>& params)
{
    NoteStatement(sql);
    return Discard(sql, params);
}

std::int64_t TMyConnection::Discard(const AnsiString& sql, const std::vector<TValue>& params)
{
    if (params.empty()) {
        RunText(sql);
        return MyReadResults(mysql_.get(), &Notes());
    }
    TMyStatement statement(Ready(), sql, Syntax());
    statement.Execute(params);
    statement.Drain();
    MyNoteWarnings(mysql_.get(), &Notes());
    return statement.RowsAffected();
}

std::unique_ptr<TClientCursor> TMyConnection::DoOpen(const AnsiString& sql,
                                                     const std::vector<TValue>& params)
{
    NoteStatement(sql);
    return OpenCursor(sql, params);
}

std::unique_ptr<TMyCursor> TMyConnection::OpenCursor(const AnsiString& sql,
                                                     const std::vector<TValue>& params)
{
    if (!params.empty()) {
        auto statement = std::make_unique<TMyStatement>(Ready(), sql, Syntax());
        statement->Execute(params);
        SetRowsAffected(statement->RowsAffected());
        return std::make_unique<TMyStmtCursor>(std::move(statement), &results_);
    }
    RunText(sql);
    MYSQL* mysql = mysql_.get();
    TMyResult result{mysql_use_result(mysql)};
    if (!result) {
        if (mysql_field_count(mysql) != 0)
            throw MyError(mysql);
        SetRowsAffected(MyRowsAffected(mysql_affected_rows(mysql)));
        MyDrainResults(mysql, &Notes());
    }
    return std::make_unique<TMyTextCursor>(mysql, std::move(result), &results_, SharedNotes());
}

TServerVersion TMyConnection::DoServerVersion()
{
    // The number, not the text: MariaDB's text may begin with "5.5.5-" for old clients.
    const unsigned long version = mysql_get_server_version(mysql_.get());
    return {static_cast<int>(version / 10000), static_cast<int>(version / 100 % 100),
            mysql_get_server_info(mysql_.get())};
}

void TMyConnection::DoCancel()
{
    const unsigned long threadId = threadId_;
    if (threadId == 0)
        return;
    // A new session with a slow server takes up to the connect timeout; the request may
    // outlive this connection.
    canceller_.Start(
        [params = Params(), threadId](TConnectStop& stop) { KillQuery(params, threadId, stop); });
}

void TMyConnection::KillQuery(const TConnectParams& params, unsigned long threadId,
                              TConnectStop& stop)
{
    const TMyHandle killer = OpenSession(params, params.Database, stop);
    const AnsiString sql = "KILL QUERY " + std::to_string(threadId);
    // A server that took the session and then says nothing holds the statement no longer than
    // the stop lets it.
    int failed = 0;
    const int status = mysql_real_query_start(&failed, killer.get(), sql.data(), sql.size());
    const TConnectDeadline deadline = DeadlineOf(params);
    if (StepByStep(killer.get(), status, stop, deadline, [&](int occurred) {
            return mysql_real_query_cont(&failed, killer.get(), occurred);
        }))
        throw deadline.Cancelled();
    if (failed != 0)
        throw MyError(killer.get());
}

void TMyConnection::AwaitStopSent()
{
    // A session gone takes no next statement that a late request could reach.
    if (DoConnected())
        canceller_.Wait();
}

std::vector<TClientParam> TMyConnection::DoDescribeProcedure(const AnsiString& name)
{
    const auto [schema, routine] = SplitRoutineName(name);
    const auto cursor =
        OpenCursor(DescribeProcedureSql,
                   {schema.empty() ? TValue::Null(ftString) : TValue::Of(ftString, schema),
                    TValue::Of(ftString, routine)});
    std::vector<TClientParam> params;
    AnsiString routineType;
    std::vector<TCellRef> row;
    while (cursor->Fetch(row)) {
        // A procedure and a function may share a name: the procedure is described.
        if (!routineType.empty() && routineType != CellText(row[4]))
            continue;
        routineType = CellText(row[4]);
        TClientParam param;
        param.Direction = ParameterDirection(row[0]);
        param.Name = param.Direction == pdResult ? "RESULT" : CellText(row[1]);
        param.Type = ParameterType(CellText(row[2]), CellText(row[3]));
        param.Value = TValue::Null(param.Type);
        params.push_back(std::move(param));
    }
    return params;
}

void TMyConnection::DoCallProcedure(const AnsiString& name, std::vector<TClientParam>& params)
{
    const bool isFunction = std::any_of(params.begin(), params.end(), [](const TClientParam& p) {
        return p.Direction == pdResult;
    });
    if (isFunction)
        CallFunction(name, params);
    else
        CallStoredProcedure(name, params);
}

void TMyConnection::CallFunction(const AnsiString& name, std::vector<TClientParam>& params)
{
    std::vector<TValue> inputs;
    for (const TClientParam& param : params)
        if (param.Direction != pdResult)
            inputs.push_back(InputValue(param));
    const auto cursor =
        OpenCursor("SELECT " + QuoteRoutineName(name) + "(" + Markers(inputs.size()) + ")", inputs);
    std::vector<TCellRef> row;
    if (!cursor->Fetch(row))
        return;
    for (TClientParam& param : params)
        if (param.Direction == pdResult)
            param.Value = CellValue(param.Type, row[0]);
    while (cursor->Fetch(row)) {
    }
}

// Output values come back through session variables: one per parameter, set before the
// call and read after it.
void TMyConnection::CallStoredProcedure(const AnsiString& name, std::vector<TClientParam>& params)
{
    const AnsiString variables = Markers(params.size(), "@qdb_p");
    if (!params.empty()) {
        AnsiString assignments;
        std::vector<TValue> inputs;
        for (std::size_t i = 0; i < params.size(); ++i) {
            assignments += (i > 0 ? ", @qdb_p" : "SET @qdb_p") + std::to_string(i + 1) + " = ?";
            inputs.push_back(params[i].Direction == pdOutput ? TValue::Null(params[i].Type)
                                                             : InputValue(params[i]));
        }
        DoExecute(assignments, inputs);
    }
    // The rows of the procedure's own first result set are kept for the caller to show.
    SetCallRows(
        TCallRows::Read(*OpenCursor("CALL " + QuoteRoutineName(name) + "(" + variables + ")", {})));
    if (std::none_of(params.begin(), params.end(),
                     [](const TClientParam& p) { return ReturnsValue(p.Direction); }))
        return;
    const auto cursor = OpenCursor("SELECT " + variables, {});
    std::vector<TCellRef> row;
    if (!cursor->Fetch(row))
        return;
    for (std::size_t i = 0; i < params.size(); ++i)
        if (ReturnsValue(params[i].Direction))
            params[i].Value = CellValue(params[i].Type, row[i]);
    while (cursor->Fetch(row)) {
    }
}
