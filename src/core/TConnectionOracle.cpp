/*
 * Takes the major and minor server version from the version text the client reports, not from
 * numeric fields.
 */
#include "core/TConnectionOracle.h"

#include "core/TCustomConnection.h"
#include "core/VersionText.h"

int TConnectionOracle::GetMajorVersion()
{
    return VersionMajor(VersionWord(Component->Client().ServerVersion().Text));
}

int TConnectionOracle::GetMinorVersion()
{
    return VersionMinor(VersionWord(Component->Client().ServerVersion().Text));
}
