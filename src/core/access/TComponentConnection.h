#pragma once

#include "core/access/IBaseConnection.h"

// What every backend does the same way on our connection component: transactions, close
// and statements go to the component's driver.
class TComponentConnection : public IBaseConnection
{
  public:
    using IBaseConnection::IBaseConnection;

    bool InTransaction() override;
    void Close() override;
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    // Runs a statement without a result; the count is not reported (always 1).
    int Execute(const AnsiString& sql) override;
};
