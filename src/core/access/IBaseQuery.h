#pragma once

#include "core/access/IBaseDataAccess.h"
#include "core/data/TUpdateSQL.h"

class TStatement;

// The one way statements run on a managed connection: open a result, execute, navigate
// and read, and for an editable query cache changes and write them through the modify,
// insert and delete statements the caller supplies. Backends are made by the access
// factory and held in a std::shared_ptr built from the backend's own pointer, which
// destroys them as what they are: the interface is never deleted through.
class IBaseQuery : public IBaseDataAccess
{
  public:
    bool Editable = false;

    virtual int GetRowsAffected() = 0;
    virtual AnsiString GetBookmark();
    virtual void SetBookmark(AnsiString bookmark);
    virtual bool Open(AnsiString sql) = 0;
    virtual int ExecSQL(AnsiString sql) = 0;
    // A statement read once (TStatement): its text goes as the backend sends it, its parameters
    // are those its reading found, and nothing reads the text again.
    virtual bool Open(const TStatement& statement) = 0;
    virtual int ExecSQL(const TStatement& statement) = 0;
    virtual void ApplyUpdates() = 0;
    virtual void CommitUpdates() = 0;
    virtual void CancelUpdates() = 0;
    virtual void RestoreUpdates() = 0;
    virtual void StartInsert();
    virtual void DeleteCurrent();
    virtual void Post();
    virtual void SetModifySQL(AnsiString sql) = 0;
    virtual void SetDeleteSQL(AnsiString sql) = 0;
    virtual void SetInsertSQL(AnsiString sql) = 0;
    // All the statements at once, with the keyed ways and the count that find the row.
    virtual void SetUpdateStatements(TUpdateSQL statements) = 0;
    virtual bool UpdatesPending() = 0;

  protected:
    IBaseQuery() = default;
    ~IBaseQuery() = default;
};
