#pragma once

#include "core/access/IBaseDataAccess.h"
#include "core/client/TCallRows.h"

// The way stored procedures and functions are called on a managed connection: name it,
// let the server describe its parameters, call it with the values the caller set, read
// what came back. Backends are made by the access factory and held in a std::shared_ptr
// built from the backend's own pointer; the interface is never deleted through.
class IBaseStoredProc : public IBaseDataAccess
{
  public:
    AnsiString ProcName;

    virtual int ExecProc() = 0;
    // The call's result as text.
    virtual AnsiString GetResult() = 0;
    // The rows the last call returned of its own (a MySQL procedure's first result set).
    virtual const TCallRows& ReturnedRows() const = 0;
    virtual void SetStoredProcName(AnsiString name) = 0;

  protected:
    IBaseStoredProc() = default;
    ~IBaseStoredProc() = default;
};
