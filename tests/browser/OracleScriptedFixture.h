#pragma once

#include "ScriptedServerFixture.h"

// An Oracle connection over the scripted driver, made as a connect makes it (login user
// SCOTT), with a fresh settings store, every "Error" box caught and a status bar for the
// windows. A test scripts the catalog answers it needs on the driver.
class OracleScriptedFixture : public ScriptedServerFixture
{
  protected:
    void SetUp() override;
};
