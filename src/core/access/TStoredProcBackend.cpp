#include "core/access/TStoredProcBackend.h"

void TStoredProcBackend::Bind(TSQLStoredProc& proc)
{
    proc_ = &proc;
    Dataset = &proc;
    Params = &proc.Params();
}

void TStoredProcBackend::Prepare()
{
    proc_->Prepare();
}

int TStoredProcBackend::ExecProc()
{
    const TParams before(proc_->Params());
    proc_->Close();
    if (before.Count() > 0) {
        proc_->Prepare();
        proc_->Params().Assign(before);
    }
    proc_->ExecProc();
    return -1;
}

void TStoredProcBackend::GetErrorPos(int& line, int& column)
{
    line = -1;
    column = -1;
}

void TStoredProcBackend::SetStoredProcName(AnsiString name)
{
    ProcName = name;
    proc_->StoredProcName = std::move(name);
}

AnsiString TStoredProcBackend::FirstParamText() const
{
    return proc_->Params().Count() ? proc_->Params()[0].AsString() : AnsiString();
}
