#pragma once

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "core/client/TBackgroundCancel.h"
#include "core/client/TClientConnection.h"
#include "core/client/TPgSupport.h"
#include "core/client/TSessionCursor.h"
#include "core/client/TSpareSession.h"

class TConnectDeadline;
class TPgCursor;
class TPgPagedCursor;
class TStatementReach;

// A session with a PostgreSQL server through libpq.
//
// Statements go out with PQsendQueryParams (parameters "$1", "$2", ... in text format,
// binary values as bytea) and come back in single-row mode, so a large result never sits
// in memory whole; a paged query is a cursor declared on the server and fetched in pages, on
// this session, or, outside the user's transaction and when the query's answer is shown to be
// the same on every session, in a read-only transaction on a session of its own, which the
// server ends once the result is left unread for ResultIdleSeconds. One such session stands
// ready (a spare, opened in the background after connect and again after each is taken), so a
// result waits for no connect. Date and time texts are ISO; a timestamp with time zone keeps
// the server's offset suffix.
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
    void DoSettle() override;
    void DoAbort() override;

    void DoConnect() override;
    void DoDisconnect() override;
    bool DoConnected() const override;
    bool DoEndedWhileIdle() override;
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
    friend class TPgCursor;
    friend class TPgPagedCursor;
    struct Outcome;
    struct Routine;
    struct Command;
    struct SessionState {
        std::uint64_t Session = 0;
        std::uint64_t Commands = 0;
        AnsiString Settings; // made in this session, as JSON
        bool TemporaryTables = false;
    };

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
    // What a session of its own needs of this one, read again only after a command was sent.
    const SessionState& State();
    // A session that reads this one's results: connected, the limit on an unread result set,
    // keeping no spare of its own.
    static std::unique_ptr<TPgConnection> OpenReader(const TConnectParams& params);
    // The spare when it still stands, else a session opened now; null when none can be had.
    std::unique_ptr<TPgConnection> Reader();
    // A reader whose result was read to its end made ready for the next; false when it cannot be.
    bool ReadyAgain();
    // Raises the server's cancel error when the user asked to stop the call while it waited for
    // a session of its own, where the request found no statement to stop.
    void StopIfCancelledMeanwhile();
    // Whether a query's answer cannot differ on another session, as far as this one's catalog
    // tells (TStatementReach tells the rest): from the query's names, or from what the check of
    // them found.
    bool ReadsAlikeHere(const TStatementReach& reach);
    bool ReadsAlike(const PGresult* found);
    // The whole result of a query, run to its end now.
    std::unique_ptr<TClientCursor> WholeResult(const AnsiString& sql,
                                               const std::vector<TValue>& params);
    // Marks the session changed by a statement that may change it.
    void Note(const TStatementReach& reach);
    // What a result read on a reader does with the reader once read to its end.
    TSessionCursor::TGiveBack GivingBack();
    // Null when the query is better read in the user's session.
    std::unique_ptr<TClientCursor> OpenOnOwnSession(const AnsiString& sql,
                                                    const std::vector<TValue>& params,
                                                    const AnsiString& settings);
    // On a reader: the settings of the session it reads for, a read-only transaction, the
    // cursor and its first page, in one round trip.
    std::unique_ptr<TClientCursor> DeclareReadOnly(const AnsiString& sql,
                                                   const std::vector<TValue>& params);
    // Sends the commands together and reads their answers; the last command's result. done
    // counts the commands that succeeded, also when one failed.
    PgSupport::ResultPtr Pipelined(const std::vector<Command>& commands, std::size_t& done);
    // A cursor declared in this session (held: it outlives the statement's transaction).
    std::unique_ptr<TClientCursor> DeclarePaged(const AnsiString& sql,
                                                const std::vector<TValue>& params, bool hold);
    AnsiString NextCursorName();
    // A cursor of this session over its first page.
    std::unique_ptr<TClientCursor> PagedCursor(const AnsiString& name, PgSupport::ResultPtr first);
    Routine LookupRoutine(const AnsiString& name);
    AnsiString QuoteIdentifier(const AnsiString& identifier);
    AnsiString CallStatement(const Routine& routine);

    // Called by the cursor and the command loops as a command ends.
    void CursorEnded(std::int64_t rowsAffected);
    EDatabaseError CommandFailed(const PGresult* result, const AnsiString& sql);
    // Ends the streaming result still on the wire before another command: its rows are read
    // away, the cursor fetches no more.
    void DiscardActiveCursor();
    void CommandEnded();
    // Called by a streaming cursor destroyed before its end, from any thread: its rows are
    // read away before the next command.
    void Abandon(TPgCursor* cursor);

    // Called by the paged cursors: session is the one the cursor was declared in.
    PgSupport::ResultPtr FetchPage(const AnsiString& name, std::uint64_t session);
    bool PagedCursorOpen(const AnsiString& name, std::uint64_t session);
    // From any thread: the cursor is closed on the server before the next command.
    void ClosePagedLater(const AnsiString& name, std::uint64_t session);
    void ClosePaged(const AnsiString& name, std::uint64_t session);

    // The notices of the session: one of severity FATAL, which the server sends as it ends an
    // idle session (an administrator, a restart), marks it ended before its close arrives.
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
    std::vector<std::pair<AnsiString, std::uint64_t>> pagedToClose_;
    TPgCursor* activeCursor_ = nullptr;
    std::uint64_t session_ = 0;      // counts the sessions opened, so a cursor knows its own
    std::uint64_t pagedCursors_ = 0; // names the paged cursors
    std::uint64_t commandsSent_ = 0; // tells whether the state read last still holds
    std::optional<SessionState> state_;
    // A session that reads another's results keeps no spare, and makes that session's
    // settings (JSON) before each paged query.
    bool reader_ = false;
    AnsiString readerSettings_;
    bool readerSetUp_ = false; // those settings made and its transaction started
    // While a statement streams the server cannot be asked: the state it started in holds.
    bool inTransactionAtStart_ = false;
    // Why the open transaction failed, for the COMMIT that the server turns into ROLLBACK.
    AnsiString transactionFailure_;
    std::shared_ptr<TSpareSession> spare_;
    // Last: a request still on its way ends before the parts it uses go.
    TBackgroundCancel canceller_;
};
