#pragma once

#include "core/access/IBaseQuery.h"
#include "core/data/TSQLQuery.h"

class TCustomConnection;

// What the query backends share: the operations that are the same for every access pack,
// on the backend's query component and update object.
class TQueryBackend : public IBaseQuery
{
  public:
    int GetRowsAffected() override;
    void Prepare() override;
    bool Open(AnsiString sql) override;
    int ExecSQL(AnsiString sql) override;
    // May come from another thread while the statement runs.
    void BreakExec() override { query_->BreakExec(); }
    void GetErrorPos(int& line, int& column) override;
    void ApplyUpdates() override;
    void CommitUpdates() override;
    void CancelUpdates() override;
    void RestoreUpdates() override;
    // A query that is not editable has no update object: the setters do nothing.
    void SetModifySQL(AnsiString sql) override;
    void SetDeleteSQL(AnsiString sql) override;
    void SetInsertSQL(AnsiString sql) override;
    bool UpdatesPending() override;

  protected:
    explicit TQueryBackend(bool editable);
    ~TQueryBackend() = default;

    // Makes the component's update object when the query is editable (null otherwise) and
    // publishes the component as Dataset and its parameters as Params.
    std::unique_ptr<TUpdateSQL> Bind(TSQLQuery& query);
    TSQLQuery& Component() const { return *query_; }

  private:
    TSQLQuery* query_ = nullptr;
};
