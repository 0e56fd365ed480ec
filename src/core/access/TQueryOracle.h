#pragma once

#include "core/access/TQueryBackend.h"

// Queries of Oracle connections: one final ";" is cut from the text (a program unit's
// source keeps it on execute), a running statement can be stopped, and errors tell where
// they lie.
class TQueryOracle final : public TQueryBackend
{
  public:
    TQueryOracle(TCustomConnection* connection, bool editable);
    ~TQueryOracle();

    bool Open(AnsiString sql) override;
    int ExecSQL(AnsiString sql) override;
    void BreakExec() override;
    void GetErrorPos(int& line, int& column) override;

    std::unique_ptr<TSQLQuery> Query;
    std::unique_ptr<TUpdateSQL> UpdateObject;
};
