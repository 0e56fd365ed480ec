/*
 * SQL Server identity: the database name comes from the parameters typed at connect, and versions
 * are parsed from the server's version text on every call.
 */
#include "core/access/TConnectionMSSQL.h"

#include "core/access/TCustomConnection.h"
#include "core/text/VersionText.h"

AnsiString TConnectionMSSQL::GetDatabaseName()
{
    return Component->Client().Params().Database;
}

int TConnectionMSSQL::GetMajorVersion()
{
    return VersionMajor(VersionWord(Component->Client().ServerVersion().Text));
}

int TConnectionMSSQL::GetMinorVersion()
{
    return VersionMinor(VersionWord(Component->Client().ServerVersion().Text));
}
