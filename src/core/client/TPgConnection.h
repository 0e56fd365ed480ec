#pragma once

#include <mutex>
#include <vector>

#include "core/client/TBackgroundCancel.h"
#include "core/client/TClientConnection.h"
#include "core/client/TPgSupport.h"

class TConnectDeadline;
class TPgCursor;

// A session with a PostgreSQL server through libpq.
//
// Statements go out with PQsendQueryParams (parameters "$1", "$2", ... in text format,
// binary values as bytea) and come back in single-row mode, so a large result never sits
// in memory whole. Date and time texts are ISO; a timestamp with time zone keeps the server's
// offset suffix.
class TPgConnection : public TClientConnection
{
  public:
    explicit TPgConnection(TConnectParams params);
    ~TPgConnection() override;

    AnsiString Placeholder(int index) const override;
    bool ConnectCanBeStopped() const override { return true; }
    // May be called from another thread while a statement runs.
    void DoCancel() override;

  protected:
    void DoAbort() override;
    void DoSettle() override;

    void DoConnect() override;
    void DoDisconnect() override;
    bool DoConnected() const override;
    bool DoEndedWhileIdle() override;
    bool DoInTransaction() override;
    // standard_conforming_strings, which the server reports at the connect and again after every
    // statement that changed it (a SET, a function's set_config, the end of a transaction or of
    // a savepoint that had changed it).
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
    friend class TPgCursor;
    struct Outcome;
    struct Routine;

    void Close();
    // The connect's steps: each waits on the socket until it is ready, the user stops the
    // connect, or its time is up.
    void AwaitSocket(PGconn* conn, short events, const TConnectDeadline& deadline);
    void AwaitConnected(PGconn* conn, const TConnectDeadline& deadline);
    // The session's own settings, sent as the connect's last step.
    void SetUpSession(PGconn* conn, const char* sql, const TConnectDeadline& deadline);
    // singleRow: the rows come one result each; otherwise in one result.
    void Send(const AnsiString& sql, const std::vector<TValue>& params,
              const std::vector<Oid>& types = {}, bool singleRow = true);
    // Runs a command to its end; its final result, holding every row unless singleRow.
    PgSupport::ResultPtr Complete(const AnsiString& sql, const std::vector<TValue>& params,
                                  bool singleRow);
    Outcome Run(const AnsiString& sql, const std::vector<TValue>& params = {});
    std::unique_ptr<TClientCursor> OpenTyped(const AnsiString& sql,
                                             const std::vector<TValue>& params,
                                             const std::vector<Oid>& types);
    // Marks the session changed by a statement that may change it, as the caller read it or,
    // where it did not, as its text reads.
    void NoteStatement(const AnsiString& sql);
    Routine LookupRoutine(const AnsiString& name);
    AnsiString QuoteIdentifier(const AnsiString& identifier);
    AnsiString CallStatement(const Routine& routine);

    // Called by the cursor and the command loops as a command ends.
    void CursorEnded(std::int64_t rowsAffected);
    EDatabaseError CommandFailed(const PGresult* result, const AnsiString& sql);
    // Ends the streaming result still on the wire before another command: its rows are read
    // away, the cursor fetches no more.
    void DiscardActiveCursor();
    // What asks the server to stop the session's statement; null while no session stands.
    std::shared_ptr<PGcancel> Canceller();
    void AwaitStopSent();
    void CommandEnded();
    // Called by a streaming cursor destroyed before its end, from any thread: before the next
    // command its statement is stopped on the server, unless its end has come, what is left is
    // read away, and told learns how it ended.
    void Abandon(TPgCursor* cursor, std::function<void(const TLeftEnd&)> told);
    void EndAbandoned(const std::function<void(const TLeftEnd&)>& told);

    // The notices of the session: one of severity FATAL, which the server sends as it ends an
    // idle session (an administrator, a restart), marks it ended before its close arrives; the
    // others (notices, warnings) are the statement's, kept in Notes for its outcome.
    static void HearNotice(void* self, const PGresult* notice);

    PgSupport::ConnPtr conn_;
    bool endedByServer_ = false;
    // A statement may have changed what the session keeps (a setting, a temporary table, a
    // lock, a sequence's current value): a new session in its place would differ.
    bool sessionChanged_ = false;
    // Where the library sent notices before (its own, which prints them); they still go there.
    PQnoticeReceiver passNotice_ = nullptr;
    std::mutex cancelMutex_;
    std::shared_ptr<PGcancel> cancel_;
    std::mutex socketMutex_;
    int socket_ = -1;
    // What destroyed cursors left on the session, from whichever thread destroyed them.
    std::mutex abandonedMutex_;
    bool streamAbandoned_ = false;
    std::function<void(const TLeftEnd&)> abandonedTold_;
    TPgCursor* activeCursor_ = nullptr;
    // While a statement streams the server cannot be asked: the state it started in holds.
    bool inTransactionAtStart_ = false;
    // Why the open transaction failed, for the COMMIT that the server turns into ROLLBACK.
    AnsiString transactionFailure_;
    // Last: a request still on its way ends before the parts it uses go.
    TBackgroundCancel canceller_;
};
