#pragma once

#include "core/AnsiString.h"

class TCustomConnection;

// An open connection as the rest of the program sees it, whichever client library serves it.
class IBaseConnection
{
  public:
    explicit IBaseConnection(TCustomConnection* component) : Component(component) {}
    virtual ~IBaseConnection() = default;

    virtual bool InTransaction() = 0;
    virtual AnsiString GetDatabaseName() { return ""; }
    virtual void Close() = 0;
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // After a failure: the failure's own message is what the user must read, so a rollback
    // that fails as well (a lost session) is not reported.
    void RollbackQuietly();
    virtual int Execute(const AnsiString& sql) = 0;
    virtual int GetMajorVersion() = 0;
    virtual int GetMinorVersion() = 0;

    TCustomConnection* GetComponent() const { return Component; }
    bool ServerVersionAtLeast(int major, int minor);

  protected:
    // Not owned: components live until exit.
    TCustomConnection* Component;
};
