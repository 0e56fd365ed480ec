/*
 * Stored-procedure calls on one bound component: the result is the first parameter's text, a
 * running call can be stopped, and errors report the component's line and column.
 */
#include "core/access/TStoredProcOracle.h"

TStoredProcOracle::TStoredProcOracle(TCustomConnection* connection)
    : Proc(std::make_unique<TSQLStoredProc>(*connection))
{
    Bind(*Proc);
}

TStoredProcOracle::~TStoredProcOracle() = default;

AnsiString TStoredProcOracle::GetResult()
{
    return FirstParamText();
}

void TStoredProcOracle::BreakExec()
{
    Proc->BreakExec();
}

void TStoredProcOracle::GetErrorPos(int& line, int& column)
{
    line = Proc->ErrorLine();
    column = Proc->ErrorColumn();
}
