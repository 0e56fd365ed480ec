#pragma once

#include <vector>

#include "core/data/TDataSet.h"
#include "core/data/TParams.h"

// What queries and stored-procedure calls share: the data set a backend publishes with its
// parameters, preparing, stopping and error positions, and reading and moving through the
// rows, which go straight to the data set. Backends are held by their own type; this is
// never deleted through.
class IBaseDataAccess
{
  public:
    TDataSet* Dataset = nullptr;
    TParams* Params = nullptr;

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
    virtual void BreakExec() = 0;
    virtual void GetErrorPos(int& line, int& column) = 0;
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
    IBaseDataAccess() = default;
    ~IBaseDataAccess() = default;
    IBaseDataAccess(const IBaseDataAccess&) = delete;
    IBaseDataAccess& operator=(const IBaseDataAccess&) = delete;
};
