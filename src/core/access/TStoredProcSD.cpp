/*
 * Stored-procedure calls on one bound component, whose result is the first parameter's text.
 */
#include "core/access/TStoredProcSD.h"

TStoredProcSD::TStoredProcSD(TCustomConnection* connection)
    : Proc(std::make_unique<TSQLStoredProc>(*connection))
{
    Bind(*Proc);
}

TStoredProcSD::~TStoredProcSD() = default;

AnsiString TStoredProcSD::GetResult()
{
    return FirstParamText();
}
