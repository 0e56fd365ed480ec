#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <optional>

#include "core/client/TBackgroundCancel.h"
#include "core/client/TClientConnection.h"
#include "core/client/TMyLibrary.h"
#include "core/client/TMyResultSlot.h"
#include "core/client/TSessionCursor.h"
#include "core/client/TSpareSession.h"

class TConnectDeadline;
class TMyCursor;
class TStatementReach;

// A session with a MySQL or MariaDB server through libmariadb.
//
// Statements without parameters run as text and stream their rows; statements with
// parameters are prepared on the server with the values bound by the library; a paged query
// whose answer is shown to be the same on every session streams, outside the user's
// transaction, on a session of its own, any other is a read-only server cursor in the user's
// session, fetched in pages between other commands; one session of its own stands ready (a
// spare, opened in the background after connect and again after each is taken). The session
// talks utf8mb4, runs one statement per call (multi-statements stay off), never reads client
// files (LOAD DATA LOCAL stays off), has the server tell what each statement changed in it
// (session_track_system_variables, session_track_state_change), and is opened again in the
// database the lost one was in.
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
    void DoConnect() override;
    void DoDisconnect() override;
    bool DoConnected() const override;
    bool DoInTransaction() override;
    void DoStartTransaction() override;
    void DoCommit() override;
    void DoRollback() override;
    std::int64_t DoExecute(const AnsiString& sql, const std::vector<TValue>& params) override;
    std::unique_ptr<TClientCursor> DoOpen(const AnsiString& sql,
                                          const std::vector<TValue>& params) override;
    std::unique_ptr<TClientCursor> DoOpenPaged(const AnsiString& sql,
                                               const std::vector<TValue>& params) override;
    bool DoStreamsHoldSession() const override { return true; }
    TServerVersion DoServerVersion() override;
    std::vector<TClientParam> DoDescribeProcedure(const AnsiString& name) override;
    void DoCallProcedure(const AnsiString& name, std::vector<TClientParam>& params) override;

  private:
    // Shuts the session's socket down; the library finds the session gone at its next call.
    void EndSessionAbruptly();
    struct TCommand {
        AnsiString Sql;
        std::vector<TValue> Params;
    };

    // A new session with the given parameters (a connection's own), in the database named (the
    // login's when empty); stop gives its connect up.
    static TMyHandle OpenSession(const TConnectParams& params, const AnsiString& database,
                                 TConnectStop& stop);
    // A session in the database the last one was in; the login's when that one is gone.
    TMyHandle OpenAgain();
    // Drives the library's connect, started with status, to its end, each step waiting on the
    // socket as the library asks; true when the user stopped it.
    static bool ConnectStepByStep(MYSQL* session, MYSQL*& connected, int status, TConnectStop& stop,
                                  const TConnectDeadline& deadline);
    static void LiftReadTimeout(MYSQL* session);
    // The session's database, as the server last told it.
    AnsiString Database() const;
    // The session, ready for a new command: a cursor still open on it is discarded.
    MYSQL* Ready();
    void RunText(const AnsiString& sql);
    // Runs a statement to its end, its rows read away; the rows it affected.
    std::int64_t Discard(const AnsiString& sql, const std::vector<TValue>& params);
    std::unique_ptr<TMyCursor> OpenCursor(const AnsiString& sql, const std::vector<TValue>& params);
    // Before and after a statement of the user's session: the statement before it run here
    // when it reads what that one left, and what it may have changed in the session.
    void Before(const TStatementReach& reach);
    void After(const TStatementReach& reach, bool answeredWithoutRows);
    void HearChanges(const TStatementReach& reach);
    // Whether a session of the connection's own may read the query for this one.
    bool MayReadElsewhere(const TStatementReach& reach);
    // Null when the query is better read in the user's session.
    std::unique_ptr<TClientCursor> OpenOnOwnSession(const AnsiString& sql,
                                                    const std::vector<TValue>& params,
                                                    const TStatementReach& reach);
    // A session that reads this one's results: connected, the limit on an unread result set,
    // keeping no spare of its own.
    static std::unique_ptr<TMyConnection> OpenReader(const TConnectParams& params);
    // The spare when it still stands, else a session opened now; null when none can be had.
    std::unique_ptr<TMyConnection> Reader();
    // What a result read on a reader does with the reader once read to its end.
    TSessionCursor::TGiveBack GivingBack();
    // Raises the server's cancel error when the user asked to stop the call while it waited for
    // a session of its own, where the request found no statement to stop.
    void StopIfCancelledMeanwhile();
    // On a reader: makes its database and system variables those given; false when it cannot
    // (a variable set for an earlier result that these leave as the server's).
    bool ReadAs(const AnsiString& database, const std::map<AnsiString, AnsiString>& variables);
    // On a reader: whether the views a query reads answer alike on every session.
    bool ViewsAnswerAlike(const TStatementReach& reach);
    std::unique_ptr<TClientCursor> OpenServerCursor(const AnsiString& sql,
                                                    const std::vector<TValue>& params);
    void CallFunction(const AnsiString& name, std::vector<TClientParam>& params);
    void CallStoredProcedure(const AnsiString& name, std::vector<TClientParam>& params);

    TMyHandle mysql_;
    TMyResultSlot results_;
    // Counts the sessions opened, so a paged cursor knows its own (from any thread).
    std::atomic<std::uint64_t> sessions_ = 0;
    bool reader_ = false; // a session reading another's results keeps no spare
    // The database the last session was in, and one found gone as the session was opened again.
    AnsiString database_;
    AnsiString gone_;
    // The server tells what each statement changed (not after one answered with rows).
    bool tracking_ = false;
    // The system variables statements changed, as the server told them (on a reader: those
    // set for the user's session read for).
    std::map<AnsiString, AnsiString> variables_;
    // Something changed that a session reading for this one would lack (a temporary table).
    bool sessionChanged_ = false;
    // The query read elsewhere last, while no statement ran here since.
    std::optional<TCommand> readElsewhere_;
    std::atomic<unsigned long> threadId_{0};
    std::mutex socketMutex_;
    my_socket socket_ = -1;
    std::shared_ptr<TSpareSession> spare_;
    // Last: a request still on its way ends before the parts it uses go.
    TBackgroundCancel canceller_;
};
