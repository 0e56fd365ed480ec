#pragma once

#include <atomic>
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

// A session with a MySQL or MariaDB server through libmariadb.
//
// Statements without parameters run as text and stream their rows; statements with
// parameters are prepared on the server with the values bound by the library; a paged query
// streams on a session of its own (inside the user's transaction: a read-only server cursor in
// the user's session, fetched in pages between other commands); one such session stands ready
// (a spare, opened in the background after connect and again after each is taken). The session
// talks utf8mb4, runs one statement per call (multi-statements stay off) and never reads
// client files (LOAD DATA LOCAL stays off).
class TMyConnection : public TClientConnection
{
  public:
    explicit TMyConnection(TConnectParams params);
    ~TMyConnection() override;

    AnsiString Placeholder(int index) const override { return "?"; }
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
    TServerVersion DoServerVersion() override;
    std::vector<TClientParam> DoDescribeProcedure(const AnsiString& name) override;
    void DoCallProcedure(const AnsiString& name, std::vector<TClientParam>& params) override;

  private:
    // The current database, sql_mode and time_zone of a session.
    struct SessionState {
        std::uint64_t Session = 0;
        std::uint64_t Commands = 0;
        std::vector<TValue> Values;
    };

    // A new session with the given parameters (a connection's own); stop gives its connect up.
    static TMyHandle OpenSession(const TConnectParams& params, TConnectStop& stop);
    // Drives the library's connect, started with status, to its end, each step waiting on the
    // socket as the library asks; true when the user stopped it.
    static bool ConnectStepByStep(MYSQL* session, MYSQL*& connected, int status, TConnectStop& stop,
                                  const TConnectDeadline& deadline);
    static void LiftReadTimeout(MYSQL* session);
    // The session, ready for a new command: a cursor still open on it is discarded.
    MYSQL* Ready();
    void RunText(const AnsiString& sql);
    std::unique_ptr<TMyCursor> OpenCursor(const AnsiString& sql, const std::vector<TValue>& params);
    // Null when the query is better read in the user's session.
    std::unique_ptr<TClientCursor> OpenOnOwnSession(const AnsiString& sql,
                                                    const std::vector<TValue>& params);
    // This session's state, read again only after a command was sent.
    const std::vector<TValue>& State();
    // A session that reads this one's results: connected, the limit on an unread result set,
    // keeping no spare of its own.
    static std::unique_ptr<TMyConnection> OpenReader(const TConnectParams& params);
    // The spare when it still stands, else a session opened now; null when none can be had.
    std::unique_ptr<TMyConnection> Reader();
    // A reader whose result was read to its end made ready for the next; false when it cannot be.
    bool ReadyAgain();
    // Raises the server's cancel error when the user asked to stop the call while it waited for
    // a session of its own, where the request found no statement to stop.
    void StopIfCancelledMeanwhile();
    // Makes a reader's database and modes those of the session state was read from; false
    // when it cannot.
    bool ReadAs(const std::vector<TValue>& state);
    std::unique_ptr<TClientCursor> OpenServerCursor(const AnsiString& sql,
                                                    const std::vector<TValue>& params);
    // The first row of a query's result.
    std::vector<TValue> ReadOne(const AnsiString& sql);
    void CallFunction(const AnsiString& name, std::vector<TClientParam>& params);
    void CallStoredProcedure(const AnsiString& name, std::vector<TClientParam>& params);

    TMyHandle mysql_;
    TMyResultSlot results_;
    // Counts the sessions opened, so a paged cursor knows its own (from any thread).
    std::atomic<std::uint64_t> sessions_ = 0;
    std::uint64_t commandsSent_ = 0; // tells whether the state read last still holds
    std::optional<SessionState> state_;
    bool reader_ = false; // a session reading another's results keeps no spare
    std::atomic<unsigned long> threadId_{0};
    std::mutex socketMutex_;
    my_socket socket_ = -1;
    std::shared_ptr<TSpareSession> spare_;
    // Last: a request still on its way ends before the parts it uses go.
    TBackgroundCancel canceller_;
};
