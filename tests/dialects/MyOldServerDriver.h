#pragma once

#include "core/client/TMyConnection.h"

// A MariaDB session that reports the release the test chooses (4.1 at first), so the
// dialect's branches for servers older than 5.0 run against the real server. Every
// statement is recorded.
class MyOldServerDriver : public TClientConnection
{
  public:
    explicit MyOldServerDriver(TConnectParams params);

    TServerVersion version{4, 1, "4.1.22"};
    std::vector<AnsiString> statements;

    AnsiString Placeholder(int index) const override { return server_.Placeholder(index); }

  protected:
    void DoConnect() override { server_.Connect(); }
    void DoDisconnect() override { server_.Disconnect(); }
    bool DoConnected() const override { return server_.Connected(); }
    bool DoInTransaction() override { return server_.InTransaction(); }
    void DoStartTransaction() override { server_.StartTransaction(); }
    void DoCommit() override { server_.Commit(); }
    void DoRollback() override { server_.Rollback(); }
    std::int64_t DoExecute(const AnsiString& sql, const std::vector<TValue>& params) override;
    std::unique_ptr<TClientCursor> DoOpen(const AnsiString& sql,
                                          const std::vector<TValue>& params) override;
    TServerVersion DoServerVersion() override { return version; }
    std::vector<TClientParam> DoDescribeProcedure(const AnsiString& name) override
    {
        return server_.DescribeProcedure(name);
    }
    void DoCallProcedure(const AnsiString& name, std::vector<TClientParam>& params) override
    {
        server_.CallProcedure(name, params);
    }

  private:
    TMyConnection server_;
};
