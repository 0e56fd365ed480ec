#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "core/client/TCallGate.h"
#include "core/client/TCallRows.h"
#include "core/client/TClientCursor.h"
#include "core/client/TClientParam.h"
#include "core/client/TClientSavepoint.h"
#include "core/client/TConnectParams.h"
#include "core/client/TConnectStop.h"
#include "core/client/TServerNotes.h"
#include "core/client/TServerVersion.h"
#include "core/client/TStreamedRest.h"
#include "core/client/TValue.h"
#include "core/text/TSQLSyntax.h"

class TStatementEffects;

// One session with a database server through one client library (libpq, libmariadb,
// fbclient, unixODBC, or the scripted stand-in for servers that cannot run here).
//
// The public calls are the same for every library; each driver implements the Do* hooks.
// Every statement-level call but Commit and Rollback opens a closed connection again first, so
// windows bound to a connection that a later connect closed keep working. Statements outside an
// explicit transaction commit on their own. Errors are EDatabaseError with the library's message;
// when the library reports the session gone, the error says so (ConnectionLost), and that the
// next statement runs on a new session without what the user made of the lost one; the
// connection counts as closed, to be opened again by the next statement.
//
// One caller at a time: every call, and every fetch of its cursors, passes the session's gate
// (TCallGate). A call from another thread while one runs is refused with EConnectionBusy;
// Connected and InTransaction then answer what the last call left. Cursors never talk to the
// server as they are destroyed: what they leave open on the session is closed before the
// connection's next call.
class TClientConnection
{
  public:
    explicit TClientConnection(TConnectParams params);
    virtual ~TClientConnection();
    TClientConnection(const TClientConnection&) = delete;
    TClientConnection& operator=(const TClientConnection&) = delete;

    const TConnectParams& Params() const { return params_; }

    void Connect();
    void Disconnect();
    bool Connected() const;

    // As the server reports it; a closed connection is in no transaction.
    bool InTransaction();
    void StartTransaction();
    void Commit();
    void Rollback();

    // Runs a statement, discarding any rows; returns the rows it affected (0 when the
    // library tells none). Parameters are written with Placeholder(1), Placeholder(2), ...
    // read, when given, is what the caller read of the statement already (TStatement): the
    // driver then reads nothing of its text.
    std::int64_t Execute(const AnsiString& sql, const std::vector<TValue>& params = {},
                         const TStatementEffects* read = nullptr);
    // Runs a statement and streams its result; a statement without a result gives a cursor
    // without columns. RowsAffected() then tells what it changed. While the rows stream they
    // hold the session: the next call first tells their holder what it wants of their rest
    // (TClientCursor::WhenSessionWanted): a transaction's end or a disconnect stops them, any
    // other call has their rest read.
    std::unique_ptr<TClientCursor> Open(const AnsiString& sql,
                                        const std::vector<TValue>& params = {},
                                        const TStatementEffects* read = nullptr);
    // As Open, in the open transaction behind a savepoint, released once the rows have been read
    // to their end: a statement failing, also while its rows stream, is undone back to the
    // savepoint and the transaction goes on.
    std::unique_ptr<TClientCursor> OpenInSavepoint(const AnsiString& sql,
                                                   const std::vector<TValue>& params,
                                                   const TClientSavepoint& savepoint,
                                                   const TStatementEffects* read = nullptr);
    // Whether a statement outside a transaction commits on its own, as the server last reported
    // (a MySQL session may turn it off); asking sends nothing. While another thread uses the
    // session, the answer its last call left.
    bool Autocommit();
    // MySQL's table locks the user took on this session (LOCK TABLES), which any start of a
    // transaction releases: told by the SQL editor that ran them. A new session holds none.
    bool TableLocksHeld() const { return tableLocksHeld_; }
    void SetTableLocksHeld(bool held) { tableLocksHeld_ = held; }
    // The text as a string literal the server reads back as the text, quoted by the library by
    // the session's own rules.
    AnsiString QuotedLiteral(const AnsiString& text);
    // The syntax of the server's kind as this session reads text: with the string settings the
    // server last reported for it (PostgreSQL's standard_conforming_strings, MySQL's
    // NO_BACKSLASH_ESCAPES), which a statement may change; as given where the library hears
    // none. Asking sends nothing; while another thread uses the session, what its last call
    // left.
    TSQLSyntax SessionSyntax(TSQLSyntax syntax) const;
    // told runs after a call (a statement's rows read to their end included) that changed how
    // the session reads text, or after a connect or a loss that may have: on the thread that
    // made the call, which may be no window's.
    void WhenReadingChanges(std::function<void()> told) { readingChanged_ = std::move(told); }
    // Rows affected by the last Execute or Open.
    std::int64_t RowsAffected() const { return rowsAffected_; }

    // Stops on the server a result left streaming on the session (its holder is told) and reads
    // away what is left of it, so that no statement of it runs on or holds locks; nothing
    // when none streams. A session found lost is closed, for the next call to tell.
    void StopLeftResults();

    // Whether the next call would first have the rest of a result read (the user's rows still
    // streaming on the session); asking sends nothing.
    bool RestToRead() const { return streamedRest_->RestToRead(); }
    // Calls freed once no rest is left to read (the result read to its end, stopped or gone),
    // on the thread that ends it; false, and freed is not kept, when none is left now.
    bool WhenNoRestToRead(std::function<void()> freed) const
    {
        return streamedRest_->WhenNoRestToRead(std::move(freed));
    }

    // Asked of the server once per session; a result streaming on the session goes on.
    TServerVersion ServerVersion();

    // The parameter marker the library understands for the 1-based index ("$1" or "?").
    virtual AnsiString Placeholder(int index) const = 0;
    // Asks the server to stop the statement in progress, which then ends with the server's cancel
    // error; the session stays usable. A connect under way (of drivers that can) is given up: it
    // ends with an error saying so. Called from another thread while the statement runs, and
    // returns at once: the request travels on a thread of its own where it has to reach the server
    // first.
    void Cancel();
    // Whether Cancel and BreakOff give up a connect under way; a library that connects in one
    // blocking call goes on until its connect time is up.
    virtual bool ConnectCanBeStopped() const { return false; }
    // Breaks the session off at once, from any thread, without a word to the server: nothing
    // it still has to send is read away (a result no longer wanted), and the next call finds
    // the connection lost. Drivers that cannot, do nothing.
    // A connect under way is given up the same way.
    void BreakOff();

    // The parameters of a stored procedure or function, in call order (a function's
    // result first, as pdResult).
    std::vector<TClientParam> DescribeProcedure(const AnsiString& name);
    // Calls it with the input values of params and writes the outputs back into params.
    void CallProcedure(const AnsiString& name, std::vector<TClientParam>& params);
    // The rows the last CallProcedure returned, where the server sends a procedure's own result
    // sets (MySQL); none otherwise.
    const TCallRows& CallRows() const { return callRows_; }

    // The tables the library's own catalog call lists, as (schema, name) with an empty
    // schema where the source has none; the system's tables too when asked. A library
    // without such a call lists none.
    std::vector<std::pair<AnsiString, AnsiString>> TableNames(bool includeSystem);

    // The gate every call on this session passes.
    const std::shared_ptr<TCallGate>& Gate() const { return gate_; }

    // What the server said about the statements besides their rows (notices, warnings, further
    // results), as the driver heard it; shared with the cursors, which may hear it last.
    TServerNotes& Notes() const { return *notes_; }

  protected:
    virtual void DoConnect() = 0;
    virtual void DoDisconnect() = 0;
    virtual bool DoConnected() const = 0;
    // Whether the server ended the open session while it was idle (a restart, an
    // administrator) and nothing the user made of it is lost with it (no setting, temporary
    // table, lock, prepared statement): asked before a call outside a transaction, which then
    // runs on a new session unseen. A session the user changed is not replaced unasked: the
    // call meets the loss and tells it. Drivers that cannot tell say false.
    virtual bool DoEndedWhileIdle() { return false; }
    virtual bool DoInTransaction() = 0;
    virtual bool DoAutocommit() { return true; }
    // Whether the session reads a backslash in a plain '...' literal as an escape, as the
    // server last reported; none where the library hears no such setting.
    virtual std::optional<bool> DoBackslashEscapes() const { return std::nullopt; }
    // Standard SQL's quoting; libraries that know the session's rules quote by those.
    virtual AnsiString DoQuotedLiteral(const AnsiString& text);
    virtual void DoStartTransaction() = 0;
    virtual void DoCommit() = 0;
    virtual void DoRollback() = 0;
    virtual std::int64_t DoExecute(const AnsiString& sql, const std::vector<TValue>& params) = 0;
    virtual std::unique_ptr<TClientCursor> DoOpen(const AnsiString& sql,
                                                  const std::vector<TValue>& params) = 0;
    // Whether the rows of DoOpen hold the session until they are read (one result at a time).
    virtual bool DoStreamsHoldSession() const { return false; }
    virtual TServerVersion DoServerVersion() = 0;
    virtual std::vector<TClientParam> DoDescribeProcedure(const AnsiString& name) = 0;
    virtual void DoCallProcedure(const AnsiString& name, std::vector<TClientParam>& params) = 0;
    virtual std::vector<std::pair<AnsiString, AnsiString>> DoTableNames(bool) { return {}; }
    // Asks the server to stop the statement in progress; drivers that cannot, do nothing.
    virtual void DoCancel() {}
    // Closes on the session what cursors destroyed since the last call left open there; runs
    // first in every call.
    virtual void DoSettle() {}
    // Breaks off the session from another thread: the socket is shut, so a call waiting for a
    // server that does not answer ends with the connection lost. Drivers that cannot, do
    // nothing.
    virtual void DoAbort() {}
    // A driver whose cancel or abort uses parts of its own withdraws them in its destructor,
    // before those parts go.
    void WithdrawBreaks();

    void SetRowsAffected(std::int64_t rows) { rowsAffected_ = rows; }
    // While DoExecute or DoOpen runs the caller's statement: what the caller read of it, if it
    // did (the driver need not read its text); null otherwise.
    const TStatementEffects* CallerRead() const { return callerRead_; }
    void SetCallRows(TCallRows rows) { callRows_ = std::move(rows); }
    // What a driver's connect waits on besides its socket.
    TConnectStop& ConnectStop() { return connectStop_; }
    const std::shared_ptr<TServerNotes>& SharedNotes() const { return notes_; }
    // Expires with the connection: a cursor that outlives it then knows not to call it.
    std::weak_ptr<const void> Lifetime() const { return lifetime_; }

  private:
    void EnsureConnected();
    template <class Call>
    decltype(auto) Guarded(Call&& call, TRestWanted wanted = TRestWanted::Read);
    // Runs a Do* call of the caller's statement with what the caller read of it.
    template <class Call> decltype(auto) AsRead(const TStatementEffects* read, Call&& call);
    // A session found gone is closed: the next call opens a new one.
    void CloseLostSession();
    // The answer of ask, or the one it gave last while another thread uses the session.
    template <class T, class Ask> T Remembered(std::atomic<T>& last, Ask ask) const;
    bool AskInTransaction();
    bool AskAutocommit();
    // The session's reading as the driver tells it now (none without a session), kept as the
    // last one; told to the one waiting for changes when it changed.
    std::optional<bool> NoteReading() const;
    // The cursor of a statement opened now, holding the session while it streams.
    std::unique_ptr<TClientCursor> Gated(std::unique_ptr<TClientCursor> rows);
    // Leaves the savepoint of a statement whose rows were read (whole) or failed; one left by a
    // cursor destroyed before its end is left at the next call.
    void LeaveSavepoint(const TClientSavepoint& savepoint, bool whole);
    void LeaveAbandonedSavepoint();

    TConnectParams params_;
    TConnectStop connectStop_;
    std::shared_ptr<TCallGate> gate_ = std::make_shared<TCallGate>();
    std::shared_ptr<TStreamedRest> streamedRest_ = std::make_shared<TStreamedRest>();
    std::shared_ptr<TServerNotes> notes_ = std::make_shared<TServerNotes>();
    std::mutex abandonedMutex_;
    std::optional<TClientSavepoint> abandonedSavepoint_;
    mutable std::atomic<bool> lastConnected_ = false;
    std::atomic<bool> lastInTransaction_ = false;
    std::atomic<bool> lastAutocommit_ = true;
    std::atomic<bool> tableLocksHeld_ = false;
    mutable std::atomic<std::optional<bool>> lastBackslashEscapes_;
    std::function<void()> readingChanged_;
    std::int64_t rowsAffected_ = 0;
    const TStatementEffects* callerRead_ = nullptr;
    TCallRows callRows_;
    std::optional<TServerVersion> version_;
    std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
};
