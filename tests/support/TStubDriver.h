#pragma once

#include "core/client/TClientConnection.h"

// The smallest driver: counts connects and statements, keeps a transaction flag, reports a
// version text of the test's choosing, and can pretend its session was lost.
class TStubDriver : public TClientConnection
{
  public:
    explicit TStubDriver(TConnectParams params = {}) : TClientConnection(std::move(params)) {}

    int connects = 0;
    int statements = 0;
    bool open = false;
    bool inTransaction = false;
    bool loseNext = false;
    TServerVersion version{1, 2, "1.2"};

    AnsiString Placeholder(int) const override { return "?"; }

  protected:
    void DoConnect() override;
    void DoDisconnect() override;
    bool DoConnected() const override { return open; }
    bool DoInTransaction() override { return inTransaction; }
    void DoStartTransaction() override { inTransaction = true; }
    void DoCommit() override { inTransaction = false; }
    void DoRollback() override { inTransaction = false; }
    std::int64_t DoExecute(const AnsiString&, const std::vector<TValue>&) override;
    std::unique_ptr<TClientCursor> DoOpen(const AnsiString&, const std::vector<TValue>&) override
    {
        return nullptr;
    }
    TServerVersion DoServerVersion() override { return version; }
    std::vector<TClientParam> DoDescribeProcedure(const AnsiString&) override { return {}; }
    void DoCallProcedure(const AnsiString&, std::vector<TClientParam>&) override {}
};
