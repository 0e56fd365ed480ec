/*
 * Identity of every other connection: the component's registered name and the version numbers the
 * driver reports.
 */
#include "core/access/TConnectionSD.h"

#include "core/access/TCustomConnection.h"

AnsiString TConnectionSD::GetDatabaseName()
{
    return Component->DatabaseName;
}

int TConnectionSD::GetMajorVersion()
{
    return Component->Client().ServerVersion().Major;
}

int TConnectionSD::GetMinorVersion()
{
    return Component->Client().ServerVersion().Minor;
}
