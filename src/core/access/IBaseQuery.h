#pragma once

#include <vector>

#include "core/data/TDataSet.h"
#include "core/data/TParams.h"

class TSQLQuery;

// The one way statements run on a managed connection: open a result, execute, navigate
// and read, and for an editable query cache changes and write them through the modify,
// insert and delete statements the caller supplies. Backends are made by the access
// factory and held in a std::shared_ptr built from the backend's own pointer, which
// destroys them as what they are: the interface is never deleted through.
class IBaseQuery
{
  public:
    TDataSet* Dataset = nullptr;
    TParams* Params = nullptr;
    bool Editable = false;

    virtual bool Eof();
    virtual bool Bof();
    virtual TFieldList* GetFieldList();
    virtual TFields* GetFields();
    virtual int GetFieldCount();
    virtual int GetRecordCount();
    virtual int GetRowsAffected() = 0;
    virtual bool GetActive();
    virtual AnsiString GetBookmark();
    virtual void SetBookmark(AnsiString bookmark);
    virtual void SetFieldDefs(TFieldDefs* defs);
    virtual TFieldDefs* GetFieldDefs();
    virtual void Prepare() = 0;
    virtual bool Open(AnsiString sql) = 0;
    virtual int ExecSQL(AnsiString sql) = 0;
    virtual void BreakExec() = 0;
    virtual void GetErrorPos(int& line, int& column) = 0;
    virtual void ApplyUpdates() = 0;
    virtual void CommitUpdates() = 0;
    virtual void CancelUpdates() = 0;
    virtual void RestoreUpdates() = 0;
    virtual void StartInsert();
    virtual void DeleteCurrent();
    virtual void Post();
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
    virtual void SetModifySQL(AnsiString sql) = 0;
    virtual void SetDeleteSQL(AnsiString sql) = 0;
    virtual void SetInsertSQL(AnsiString sql) = 0;
    virtual bool UpdatesPending() = 0;

  protected:
    IBaseQuery() = default;
    ~IBaseQuery() = default;
    IBaseQuery(const IBaseQuery&) = delete;
    IBaseQuery& operator=(const IBaseQuery&) = delete;

    // How a backend treats the text it is given.
    struct TStatementRules {
        bool CutFinalSemicolon = false;    // one final ";" goes (not a program unit's on execute)
        bool ClearIndexFieldNames = false; // a new result drops the local sort (Open only)
    };
    // The common Open and Execute: the text becomes the statement, the parameter list in
    // force before the call is carried across the change of text.
    static bool OpenStatement(TSQLQuery& query, AnsiString sql, TStatementRules rules);
    static int ExecuteStatement(TSQLQuery& query, AnsiString sql, TStatementRules rules);

  private:
    static void SetStatement(TSQLQuery& query, const AnsiString& sql, const TParams& before,
                             bool clearIndexFieldNames);
};
