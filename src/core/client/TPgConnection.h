#pragma once

#include <mutex>

#include "core/client/TClientConnection.h"
#include "core/client/TPgSupport.h"

class TPgCursor;

// A session with a PostgreSQL server through libpq.
//
// Statements go out with PQsendQueryParams (parameters "$1", "$2", ... in text format,
// binary values as bytea) and come back in single-row mode, so a large result never sits
// in memory whole. Date and time texts are ISO; a timestamp with time zone keeps the
// server's offset suffix.
class TPgConnection : public TClientConnection
{
  public:
    explicit TPgConnection(TConnectParams params);
    ~TPgConnection() override;

    AnsiString Placeholder(int index) const override;
    // May be called from another thread while a statement runs.
    void Cancel() override;

  protected:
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
    TServerVersion DoServerVersion() override;
    std::vector<TClientParam> DoDescribeProcedure(const AnsiString& name) override;
    void DoCallProcedure(const AnsiString& name, std::vector<TClientParam>& params) override;

  private:
    friend class TPgCursor;
    struct Outcome;
    struct Routine;

    void Close();
    void Send(const AnsiString& sql, const std::vector<TValue>& params,
              const std::vector<Oid>& types = {});
    Outcome Run(const AnsiString& sql, const std::vector<TValue>& params = {});
    std::unique_ptr<TClientCursor> OpenTyped(const AnsiString& sql,
                                             const std::vector<TValue>& params,
                                             const std::vector<Oid>& types);
    Routine LookupRoutine(const AnsiString& name);
    AnsiString QuoteIdentifier(const AnsiString& identifier);
    AnsiString CallStatement(const Routine& routine);

    // Called by the cursor and the command loops as a command ends.
    void CursorEnded(std::int64_t rowsAffected);
    EDatabaseError CommandFailed(const PGresult* result, const AnsiString& sql);
    void DiscardActiveCursor(bool drain);
    void CommandEnded();

    PgSupport::ConnPtr conn_;
    std::mutex cancelMutex_;
    PgSupport::CancelPtr cancel_;
    TPgCursor* activeCursor_ = nullptr;
    // While a statement streams the server cannot be asked: the state it started in holds.
    bool inTransactionAtStart_ = false;
    // Why the open transaction failed, for the COMMIT that the server turns into ROLLBACK.
    AnsiString transactionFailure_;
};
