#pragma once

#include <vector>

#include "core/data/TDataSet.h"
#include "core/data/TParams.h"

// The way stored procedures and functions are called on a managed connection: name it,
// let the server describe its parameters, call it with the values the caller set, read
// what came back. Backends are made by the access factory and held in a std::shared_ptr
// built from the backend's own pointer; the interface is never deleted through.
class IBaseStoredProc
{
  public:
    TDataSet* Dataset = nullptr;
    TParams* Params = nullptr;
    AnsiString ProcName;

    virtual bool Eof();
    virtual bool Bof();
    virtual TFieldList* GetFieldList();
    virtual TFields* GetFields();
    virtual int GetFieldCount();
    virtual int GetRecordCount();
    virtual bool GetActive();
    virtual void SetFieldDefs(TFieldDefs* defs);
    virtual TFieldDefs* GetFieldDefs();
    virtual void Prepare() = 0;
    virtual int ExecProc() = 0;
    virtual void BreakExec() = 0;
    virtual void GetErrorPos(int& line, int& column) = 0;
    // The call's result as text; "" here.
    virtual AnsiString GetResult();
    virtual void SetStoredProcName(AnsiString name) = 0;
    virtual bool IsEmpty();
    virtual void Next();
    virtual void First();
    virtual void Last();
    virtual void Delete();
    virtual void Edit();
    virtual void Insert();
    virtual void InsertRecord(const std::vector<TValue>& values);
    virtual void DisableControls();
    virtual void EnableControls();
    virtual TField* FieldByName(AnsiString name);

  protected:
    IBaseStoredProc() = default;
    ~IBaseStoredProc() = default;
    IBaseStoredProc(const IBaseStoredProc&) = delete;
    IBaseStoredProc& operator=(const IBaseStoredProc&) = delete;
};
