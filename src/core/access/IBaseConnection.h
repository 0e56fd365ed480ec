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
    virtual int Execute(const AnsiString& sql) = 0;
    virtual int GetMajorVersion() = 0;
    virtual int GetMinorVersion() = 0;

    TCustomConnection* GetComponent() const { return Component; }
    bool ServerVersionAtLeast(int major, int minor);

  protected:
    // Not owned: components live until exit.
    TCustomConnection* Component;
};
