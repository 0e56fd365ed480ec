#pragma once

#include "core/access/IBaseStoredProc.h"
#include "core/data/TSQLStoredProc.h"

class TCustomConnection;

// What the stored-procedure backends share, on the backend's component.
class TStoredProcBackend : public IBaseStoredProc
{
  public:
    void Prepare() override;
    // Sends the values set after preparing: the list in force before the call is carried
    // across the new description. Always -1.
    int ExecProc() override;
    // May come from another thread while the call runs.
    void BreakExec() override { proc_->BreakExec(); }
    void GetErrorPos(int& line, int& column) override;
    void SetStoredProcName(AnsiString name) override;

  protected:
    TStoredProcBackend() = default;
    ~TStoredProcBackend() = default;

    void Bind(TSQLStoredProc& proc);
    TSQLStoredProc& Component() const { return *proc_; }
    // The first parameter's value as text, "" without parameters.
    AnsiString FirstParamText() const;

  private:
    TSQLStoredProc* proc_ = nullptr;
};
