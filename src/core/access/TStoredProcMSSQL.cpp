/*
 * Makes a stored-procedure component on the connection and binds it.
 */
#include "core/access/TStoredProcMSSQL.h"

TStoredProcMSSQL::TStoredProcMSSQL(TCustomConnection* connection)
    : Proc(std::make_unique<TSQLStoredProc>(*connection))
{
    Bind(*Proc);
}

TStoredProcMSSQL::~TStoredProcMSSQL() = default;
