#pragma once

#include <memory>

#include "core/access/IBaseQuery.h"
#include "core/access/TSQLQuery.h"
#include "core/access/TStatementControl.h"

class TCustomConnection;

// The query backend of every access pack: its own query component and, when editable, update
// object. The packs differ only in the rules each one's type hands in.
class TQueryBackend : public IBaseQuery
{
  public:
    // How a pack treats the text it is given and the statement it runs.
    struct TRules {
        bool CutFinalSemicolon = false;    // one final ";" goes (not a block's)
        bool ClearIndexFieldNames = false; // a new result drops the local sort (Open only)
        TStatementControl Control{};
    };

    int GetRowsAffected() override;
    void Prepare() override;
    // The text becomes the statement; the parameter list in force before the call is
    // carried across the change of text.
    bool Open(AnsiString sql) override;
    int ExecSQL(AnsiString sql) override;
    bool Open(const TStatement& statement) override;
    int ExecSQL(const TStatement& statement) override;
    // May come from another thread while the statement runs.
    void BreakExec() override { Query->BreakExec(); }
    void GetErrorPos(int& line, int& column) override
    {
        rules_.Control.GetErrorPos(*Query, line, column);
    }
    void ApplyUpdates() override;
    void CommitUpdates() override;
    void CancelUpdates() override;
    void RestoreUpdates() override;
    // A query that is not editable has no update object: the setters do nothing.
    void SetModifySQL(AnsiString sql) override;
    void SetDeleteSQL(AnsiString sql) override;
    void SetInsertSQL(AnsiString sql) override;
    void SetUpdateStatements(TUpdateSQL statements) override;
    bool UpdatesPending() override;

    // In this order so that the update object goes before the query pointing to it.
    std::unique_ptr<TSQLQuery> Query;
    std::unique_ptr<TUpdateSQL> UpdateObject;

  protected:
    // syntax: how the server reads the statements' text.
    TQueryBackend(TCustomConnection* connection, bool editable, TSQLSyntax syntax, TRules rules);
    ~TQueryBackend() = default;

  private:
    // statement: what the reading of a statement read once found; none, the text is read here.
    void SetStatement(const AnsiString& sql, const TStatement* statement,
                      bool clearIndexFieldNames);
    // The statement's text as this backend sends it: its final ";" cut where the rules say.
    AnsiString Sent(const TStatement& statement, bool executing) const;

    const TRules rules_;
};
