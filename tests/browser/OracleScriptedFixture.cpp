/*
 * Opens an Oracle connection once the base fixture's setup has finished.
 */
#include "OracleScriptedFixture.h"

void OracleScriptedFixture::SetUp()
{
    ScriptedServerFixture::SetUp();
    Connect(stype::Oracle);
}
