#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

#include "core/client/TBackgroundCancel.h"
#include "core/client/TClientConnection.h"
#include "core/client/TMyLibrary.h"
#include "core/client/TMyResultSlot.h"

class TConnectDeadline;
class TMyCursor;

// A session with a MySQL or MariaDB server through libmariadb.
//
// Statements without parameters run as text and stream their rows; statements with
// parameters are prepared on the server with the values bound by the library. The session
// talks utf8mb4, runs one statement per call (multi-statements stay off), never reads client
// files (LOAD DATA LOCAL stays off), and is opened again in the database the lost one was in.
class TMyConnection : public TClientConnection
{
  public:
    explicit TMyConnection(TConnectParams params);
    ~TMyConnection() override;

    AnsiString Placeholder(int index) const override { return "?"; }
    bool ConnectCanBeStopped() const override { return true; }
    // Stops the running statement with "KILL QUERY" sent over a second, short session.
    void DoCancel() override;

  protected:
    void DoAbort() override;
    // A stop request still on its way (a Cancel whose statement had ended meanwhile) would stop
    // the next command.
    void DoSettle() override
    {
        results_.Settle();
        AwaitStopSent();
    }
    void DoConnect() override;
    void DoDisconnect() override;
    bool DoConnected() const override;
    bool DoInTransaction() override;
    bool DoAutocommit() override;
    // From the status flags the server sends with the end of every statement.
    std::optional<bool> DoBackslashEscapes() const override;
    AnsiString DoQuotedLiteral(const AnsiString& text) override;
    void DoStartTransaction() override;
    void DoCommit() override;
    void DoRollback() override;
    std::int64_t DoExecute(const AnsiString& sql, const std::vector<TValue>& params) override;
    std::unique_ptr<TClientCursor> DoOpen(const AnsiString& sql,
                                          const std::vector<TValue>& params) override;
    bool DoStreamsHoldSession() const override { return true; }
    TServerVersion DoServerVersion() override;
    std::vector<TClientParam> DoDescribeProcedure(const AnsiString& name) override;
    void DoCallProcedure(const AnsiString& name, std::vector<TClientParam>& params) override;

  private:
    // Asks the server over a session of its own to stop the running statement of the session
    // threadId; stop gives the request up.
    static void KillQuery(const TConnectParams& params, unsigned long threadId, TConnectStop& stop);
    // After a left result is released: its KILL QUERY has reached the server before the next
    // statement goes, which it could otherwise stop. One that finds the session idle is
    // forgotten as its next statement starts.
    void AwaitStopSent();
    // Shuts the session's socket down; the library finds the session gone at its next call.
    void EndSessionAbruptly();
    // A new session with the given parameters, in the database named (the login's when empty);
    // stop gives its connect up.
    static TMyHandle OpenSession(const TConnectParams& params, const AnsiString& database,
                                 TConnectStop& stop);
    // A session in the database the last one was in; the login's when that one is gone.
    TMyHandle OpenAgain();
    // Drives a call of the library's (a connect, a statement), started with status, to its end,
    // each step waiting on the socket as the library asks and handing next what came; true when
    // it was stopped.
    static bool StepByStep(MYSQL* session, int status, TConnectStop& stop,
                           const TConnectDeadline& deadline, const std::function<int(int)>& next);
    static void LiftReadTimeout(MYSQL* session);
    // The session's database, as the server last told it.
    AnsiString Database() const;
    // Before a statement of the user's is sent: how the session reads text while it runs.
    void NoteStatement(const AnsiString& sql);
    // How the session reads text now.
    TSQLSyntax Syntax() const;
    // The session, ready for a new command: a cursor still open on it is discarded.
    MYSQL* Ready();
    void RunText(const AnsiString& sql);
    // Runs a statement to its end, its rows read away; the rows it affected.
    std::int64_t Discard(const AnsiString& sql, const std::vector<TValue>& params);
    std::unique_ptr<TMyCursor> OpenCursor(const AnsiString& sql, const std::vector<TValue>& params);
    void CallFunction(const AnsiString& name, std::vector<TClientParam>& params);
    void CallStoredProcedure(const AnsiString& name, std::vector<TClientParam>& params);

    TMyHandle mysql_;
    TMyResultSlot results_{[this] { DoCancel(); }, [this] { AwaitStopSent(); }};
    // The database the last session was in, and one found gone as the session was opened again.
    AnsiString database_;
    AnsiString gone_;
    // The session's own reading while the status tells that of a SET STATEMENT's statement.
    std::optional<bool> heldEscapes_;
    std::atomic<unsigned long> threadId_{0};
    std::mutex socketMutex_;
    my_socket socket_ = -1;
    // Last: a request still on its way ends before the parts it uses go.
    TBackgroundCancel canceller_;
};
