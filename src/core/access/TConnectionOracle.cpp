/*
 * Oracle versions, each parsed from a fresh read of the server's version text through VersionWord.
 */
#include "core/access/TConnectionOracle.h"

#include "core/access/TCustomConnection.h"
#include "core/text/VersionText.h"

int TConnectionOracle::GetMajorVersion()
{
    return VersionMajor(VersionWord(Component->Client().ServerVersion().Text));
}

int TConnectionOracle::GetMinorVersion()
{
    return VersionMinor(VersionWord(Component->Client().ServerVersion().Text));
}
