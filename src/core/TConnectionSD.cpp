/*
 * Answers the database name and the server version straight from the component and its client's
 * numeric version fields.
 */
#include "core/TConnectionSD.h"

#include "core/TCustomConnection.h"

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
