#pragma once

#include <atomic>
#include <ibase.h>
#include <memory>
#include <mutex>
#include <vector>

#include "core/client/TClientConnection.h"
#include "core/client/TFbTransaction.h"

class TFbCursor;

// A Firebird 3 attachment through fbclient. Server is the database: "host:path",
// "host/port:path", or a bare file path opened by the embedded engine in this process.
// Outside an explicit transaction each statement runs in its own transaction, committed when
// it ends (a cursor: when its rows end or it goes).
class TFbConnection : public TClientConnection
{
  public:
    explicit TFbConnection(TConnectParams params);
    ~TFbConnection() override;

    // Creates a new, empty database file with the UTF8 character set (embedded engine when
    // the path names no host). Raises the engine's message when it cannot.
    static void CreateDatabase(const AnsiString& path, const AnsiString& user);

    AnsiString Placeholder(int index) const override { return "?"; }
    // May be called from another thread while a statement runs.
    void DoCancel() override;

  protected:
    void DoConnect() override;
    void DoDisconnect() override;
    bool DoConnected() const override { return db_ != 0; }
    bool DoInTransaction() override { return explicit_ && explicit_->Live(); }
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
    friend class TFbCursor;
    void Register(TFbCursor* cursor);
    void Unregister(TFbCursor* cursor);
    // A cursor found the session gone: close what is left so the next statement reconnects.
    void SessionLost();
    // Whether a cancel came while the running statement was outside the engine; it is
    // answered once.
    bool TakeCancel() { return cancelPending_.exchange(false); }

    std::unique_ptr<TFbCursor> OpenCursor(const AnsiString& sql, const std::vector<TValue>& params);
    std::vector<std::vector<TValue>> ReadAll(const AnsiString& sql,
                                             const std::vector<TValue>& params);
    AnsiString ParameterBlock() const;
    int Dialect() const;

    isc_db_handle db_ = 0;
    // The attachment as Cancel sees it from another thread: cleared before it is detached.
    std::mutex cancelMutex_;
    isc_db_handle cancelDb_ = 0;
    std::atomic<bool> cancelPending_ = false;
    std::unique_ptr<TFbTransaction> explicit_;
    std::vector<TFbCursor*> cursors_;
};
