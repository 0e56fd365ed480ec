#pragma once

#include <memory>

#include "core/access/IBaseStoredProc.h"
#include "core/access/TSQLStoredProc.h"
#include "core/access/TStatementControl.h"

class TCustomConnection;

// The stored-procedure backend of every access pack, on its own component. The packs differ
// only in the rules each one's type hands in.
class TStoredProcBackend : public IBaseStoredProc
{
  public:
    // How a pack treats its calls.
    struct TRules {
        TStatementControl Control{};
        bool ResultIsFirstParam = false; // the result is the first parameter's value, else ""
    };

    void Prepare() override;
    // Sends the values set after preparing: the list in force before the call is carried
    // across the new description. Always -1.
    int ExecProc() override;
    // May come from another thread while the call runs.
    void BreakExec() override { Proc->BreakExec(); }
    void GetErrorPos(int& line, int& column) override
    {
        rules_.Control.GetErrorPos(*Proc, line, column);
    }
    AnsiString GetResult() override;
    const TCallRows& ReturnedRows() const override { return Proc->ReturnedRows(); }
    void SetStoredProcName(AnsiString name) override;

    std::unique_ptr<TSQLStoredProc> Proc;

  protected:
    TStoredProcBackend(TCustomConnection* connection, TRules rules);
    ~TStoredProcBackend() = default;

  private:
    const TRules rules_;
};
