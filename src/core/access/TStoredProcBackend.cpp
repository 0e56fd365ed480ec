/*
 * Wraps one TSQLStoredProc made on the connection behind IBaseStoredProc; the pack's rules decide
 * the result text and error positions.
 */
#include "core/access/TStoredProcBackend.h"

TStoredProcBackend::TStoredProcBackend(TCustomConnection* connection, TRules rules)
    : Proc(std::make_unique<TSQLStoredProc>(*connection)), rules_(rules)
{
    Dataset = Proc.get();
    Params = &Proc->Params();
}

void TStoredProcBackend::Prepare()
{
    Proc->Prepare();
}

int TStoredProcBackend::ExecProc()
{
    // Values set after Prepare are saved, then assigned back after the re-prepare, so Close does
    // not lose them.
    const TParams before(Proc->Params());
    Proc->Close();
    if (before.Count() > 0) {
        Proc->Prepare();
        Proc->Params().Assign(before);
    }
    Proc->ExecProc();
    return -1;
}

AnsiString TStoredProcBackend::GetResult()
{
    if (!rules_.ResultIsFirstParam || Proc->Params().Count() == 0)
        return "";
    return Proc->Params()[0].AsString();
}

void TStoredProcBackend::SetStoredProcName(AnsiString name)
{
    ProcName = name;
    Proc->StoredProcName = std::move(name);
}
