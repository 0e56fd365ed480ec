#include "core/client/TClientConnection.h"

#include "core/EConnectionBusy.h"
#include "core/TScopeExit.h"
#include "core/client/TGatedCursor.h"
#include "core/client/TOwnRead.h"
#include "core/client/TSavepointCursor.h"

TClientConnection::TClientConnection(TConnectParams params) : params_(std::move(params))
{
    gate_->SetBreaks([this] { Cancel(); },
                     [this] {
                         // A connect given up ends its call; the work's later calls are refused.
                         if (connectStop_.Stop())
                             return false;
                         DoAbort();
                         return true;
                     });
}

TClientConnection::~TClientConnection()
{
    WithdrawBreaks();
}

void TClientConnection::WithdrawBreaks()
{
    gate_->SetBreaks({}, {});
}

void TClientConnection::Cancel()
{
    // A connect has nothing on the server to stop yet.
    if (!connectStop_.Stop())
        DoCancel();
}

void TClientConnection::BreakOff()
{
    connectStop_.Stop();
    DoAbort();
}

void TClientConnection::Disconnect()
{
    TCallGate::TEntry entry(*gate_);
    // A result still streaming goes with the session: its holder is told, nothing is read.
    streamedRest_->BeforeNextCall(TRestWanted::Drop);
    version_.reset();
    if (DoConnected())
        DoDisconnect();
    lastConnected_ = false;
    lastInTransaction_ = false;
    lastAutocommit_ = true;
    tableLocksHeld_ = false;
    NoteReading();
}

template <class T, class Ask> T TClientConnection::Remembered(std::atomic<T>& last, Ask ask) const
{
    try {
        TCallGate::TEntry entry(*gate_);
        last = ask();
    } catch (const EConnectionBusy&) {
        // The running call changes the answer; it is asked again when that call has ended.
    }
    return last;
}

bool TClientConnection::AskInTransaction()
{
    return DoConnected() && DoInTransaction();
}

bool TClientConnection::Connected() const
{
    return Remembered(lastConnected_, [this] { return DoConnected(); });
}

void TClientConnection::EnsureConnected()
{
    if (!DoConnected() || (!DoInTransaction() && DoEndedWhileIdle())) {
        version_.reset();
        const TConnectStop::TConnecting connecting(connectStop_);
        // A stop asked for while the call waited for something else stops the connect at once.
        if (gate_->CancelledSinceEntered())
            connectStop_.Stop();
        tableLocksHeld_ = false;
        DoConnect();
    }
}

namespace
{
constexpr const char* NewSessionNote =
    "\nThe next statement runs on a new session: the settings, temporary tables, locks and "
    "prepared statements of the lost one are gone.";

// The user must learn that the work of the open transaction is gone, not only the session, and
// that the next statement runs on a session that has nothing of the lost one. An error that
// says so already (a session lost in a call that another call of the program waited on) is
// told once.
EDatabaseError SessionLost(const EDatabaseError& error, bool inTransaction)
{
    if (error.Message().find(NewSessionNote) != AnsiString::npos)
        return error;
    EDatabaseError lost = error.WithMessage(
        error.Message() +
        (inTransaction ? "\nThe connection to the server was lost: the server rolled back the "
                         "open transaction."
                       : "") +
        NewSessionNote);
    lost.ConnectionLost = true;
    return lost;
}
} // namespace

// Runs a call on an open connection; a lost session is closed so the next call reopens it.
// A result still streaming on the session is first dealt with as the call wants.
template <class Call> decltype(auto) TClientConnection::Guarded(Call&& call, TRestWanted wanted)
{
    TCallGate::TEntry entry(*gate_);
    if (TOwnRead::Active() && streamedRest_->RestToRead())
        throw EConnectionBusy("The connection is busy: the rows of a statement are still being "
                              "read on it.");
    streamedRest_->BeforeNextCall(wanted);
    // What the session is in after the call, for those who ask while another call runs.
    struct TAfterCall {
        TClientConnection& self;
        ~TAfterCall()
        {
            self.lastConnected_ = self.DoConnected();
            self.lastInTransaction_ = self.AskInTransaction();
            self.lastAutocommit_ = self.AskAutocommit();
            self.NoteReading();
        }
    } afterCall{*this};
    EnsureConnected();
    const bool inTransaction = DoInTransaction();
    try {
        DoSettle();
        LeaveAbandonedSavepoint();
        return call();
    } catch (EDatabaseError& e) {
        if (!e.ConnectionLost)
            throw;
        CloseLostSession();
        throw SessionLost(gate_->LostError(e), inTransaction);
    }
}

void TClientConnection::StopLeftResults()
{
    TCallGate::TEntry entry(*gate_);
    streamedRest_->BeforeNextCall(TRestWanted::Stop);
    if (!DoConnected())
        return;
    try {
        DoSettle();
        LeaveAbandonedSavepoint();
    } catch (const EDatabaseError& error) {
        // The session went with what it streamed: the next call finds it closed and says so.
        if (!error.ConnectionLost)
            throw;
        CloseLostSession();
    }
}

void TClientConnection::CloseLostSession()
{
    try {
        DoDisconnect();
    } catch (...) {
        // The session is gone already; closing what is left cannot fail usefully.
    }
    lastConnected_ = false;
    lastInTransaction_ = false;
    lastAutocommit_ = true;
    tableLocksHeld_ = false;
    NoteReading();
}

void TClientConnection::Connect()
{
    Guarded([] {});
}

bool TClientConnection::InTransaction()
{
    return Remembered(lastInTransaction_, [this] { return AskInTransaction(); });
}

void TClientConnection::StartTransaction()
{
    Guarded([&] { DoStartTransaction(); }, TRestWanted::Stop);
    tableLocksHeld_ = false;
}

bool TClientConnection::Autocommit()
{
    return Remembered(lastAutocommit_, [this] { return AskAutocommit(); });
}

bool TClientConnection::AskAutocommit()
{
    return !DoConnected() || DoAutocommit();
}

TSQLSyntax TClientConnection::SessionSyntax(TSQLSyntax syntax) const
{
    const std::optional<bool> escapes =
        Remembered(lastBackslashEscapes_, [this] { return NoteReading(); });
    return escapes ? syntax.WithBackslashEscapes(*escapes) : syntax;
}

std::optional<bool> TClientConnection::NoteReading() const
{
    const std::optional<bool> now = DoConnected() ? DoBackslashEscapes() : std::nullopt;
    if (lastBackslashEscapes_.exchange(now) != now && readingChanged_)
        readingChanged_();
    return now;
}

AnsiString TClientConnection::QuotedLiteral(const AnsiString& text)
{
    return Guarded([&] { return DoQuotedLiteral(text); });
}

AnsiString TClientConnection::DoQuotedLiteral(const AnsiString& text)
{
    AnsiString quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? AnsiString("''") : AnsiString(1, c);
    return quoted + "'";
}

// A closed connection is not opened again to end a transaction: the server ended it with the
// session, so a commit cannot be done and a rollback has nothing left to do.
void TClientConnection::Commit()
{
    if (!Connected())
        throw EDatabaseError("The connection is closed: there is no transaction to commit.");
    Guarded([&] { DoCommit(); }, TRestWanted::Stop);
}

void TClientConnection::Rollback()
{
    if (Connected())
        Guarded([&] { DoRollback(); }, TRestWanted::Stop);
}

template <class Call>
decltype(auto) TClientConnection::AsRead(const TStatementEffects* read, Call&& call)
{
    callerRead_ = read;
    const TScopeExit forgotten([this] { callerRead_ = nullptr; });
    return call();
}

std::int64_t TClientConnection::Execute(const AnsiString& sql, const std::vector<TValue>& params,
                                        const TStatementEffects* read)
{
    return Guarded([&] {
        rowsAffected_ = 0;
        rowsAffected_ = AsRead(read, [&] { return DoExecute(sql, params); });
        return rowsAffected_;
    });
}

std::unique_ptr<TClientCursor> TClientConnection::Gated(std::unique_ptr<TClientCursor> rows)
{
    // A session lost while the rows stream is told as a lost call tells it, the transaction
    // it was in included.
    const std::weak_ptr<const void> lifetime = Lifetime();
    const bool inTransaction = DoInTransaction();
    auto lost = [this, lifetime, inTransaction](const EDatabaseError& error) {
        if (lifetime.expired())
            return error;
        CloseLostSession();
        return SessionLost(gate_->LostError(error), inTransaction);
    };
    // A setting the statement made reaches the session as its rows end.
    auto ended = [this, lifetime] {
        if (!lifetime.expired())
            NoteReading();
    };
    // Rows that leave the session free still end with the session, and with the transaction
    // they were opened in.
    return std::make_unique<TGatedCursor>(
        gate_, std::move(rows), streamedRest_,
        TStreamedRest::TKind{DoStreamsHoldSession(), inTransaction}, std::move(lost),
        std::move(ended));
}

std::unique_ptr<TClientCursor> TClientConnection::Open(const AnsiString& sql,
                                                       const std::vector<TValue>& params,
                                                       const TStatementEffects* read)
{
    return Guarded([&]() -> std::unique_ptr<TClientCursor> {
        rowsAffected_ = 0;
        return Gated(AsRead(read, [&] { return DoOpen(sql, params); }));
    });
}

std::unique_ptr<TClientCursor> TClientConnection::OpenInSavepoint(const AnsiString& sql,
                                                                  const std::vector<TValue>& params,
                                                                  const TClientSavepoint& savepoint,
                                                                  const TStatementEffects* read)
{
    return Guarded([&]() -> std::unique_ptr<TClientCursor> {
        rowsAffected_ = 0;
        DoExecute(savepoint.Set, {});
        std::unique_ptr<TClientCursor> rows;
        try {
            rows = AsRead(read, [&] { return DoOpen(sql, params); });
        } catch (const EDatabaseError& error) {
            if (!error.ConnectionLost)
                LeaveSavepoint(savepoint, false);
            throw;
        }
        if (rows->Columns().empty()) {
            LeaveSavepoint(savepoint, true);
            return Gated(std::move(rows));
        }
        const std::weak_ptr<const void> lifetime = Lifetime();
        return Gated(std::make_unique<TSavepointCursor>(
            std::move(rows),
            [this, lifetime, savepoint](bool whole) {
                if (!lifetime.expired())
                    LeaveSavepoint(savepoint, whole);
            },
            [this, lifetime, savepoint] {
                if (lifetime.expired())
                    return;
                std::lock_guard lock(abandonedMutex_);
                abandonedSavepoint_ = savepoint;
            }));
    });
}

// A release that fails finds the transaction aborted by the statement (its rest read away
// failing): it is undone back to the savepoint.
void TClientConnection::LeaveSavepoint(const TClientSavepoint& savepoint, bool whole)
{
    // The statement ended the transaction itself (COMMIT), and the savepoint with it.
    if (!DoInTransaction())
        return;
    if (whole) {
        try {
            DoExecute(savepoint.Release, {});
            return;
        } catch (const EDatabaseError& error) {
            if (error.ConnectionLost)
                throw;
        }
    }
    try {
        DoExecute(savepoint.RollbackTo, {});
        DoExecute(savepoint.Release, {});
    } catch (const EDatabaseError&) {
        // The statement's own failure is what the user reads; a session gone is told by it.
        if (whole)
            throw;
    }
}

void TClientConnection::LeaveAbandonedSavepoint()
{
    std::optional<TClientSavepoint> savepoint;
    {
        std::lock_guard lock(abandonedMutex_);
        savepoint.swap(abandonedSavepoint_);
    }
    if (savepoint)
        LeaveSavepoint(*savepoint, true);
}

TServerVersion TClientConnection::ServerVersion()
{
    // Known while the session stands: telling it again asks nothing of the server, so the rows
    // still streaming on the session are left to stream.
    {
        TCallGate::TEntry entry(*gate_);
        if (version_ && DoConnected())
            return *version_;
    }
    return Guarded([&] {
        if (!version_)
            version_ = DoServerVersion();
        return *version_;
    });
}

std::vector<TClientParam> TClientConnection::DescribeProcedure(const AnsiString& name)
{
    return Guarded([&] { return DoDescribeProcedure(name); });
}

void TClientConnection::CallProcedure(const AnsiString& name, std::vector<TClientParam>& params)
{
    Guarded([&] {
        callRows_ = {};
        DoCallProcedure(name, params);
    });
}

std::vector<std::pair<AnsiString, AnsiString>> TClientConnection::TableNames(bool includeSystem)
{
    return Guarded([&] { return DoTableNames(includeSystem); });
}
