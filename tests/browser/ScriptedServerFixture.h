#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include <QTemporaryDir>

#include "childwin/TStatusBar.h"
#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"
#include "core/ui/ErrorBox.h"
#include "support/TScriptedConnection.h"

class TManagedConnection;

// A connection over the scripted driver to a server that cannot run here, made as a connect
// makes it (its dialect answered what it reads first: the login user, the version), with a
// fresh settings store, every "Error" box caught and a status bar for the windows. A test
// connects to the server kind it needs and scripts the catalog answers on the driver.
class ScriptedServerFixture : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the connection, current: Oracle (login SCOTT), SQL Server (schema dbo), DB2
    // (schema APP) or SQL Anywhere (user DBA).
    void Connect(ServerType server);

    static TColumnInfo Text(const char* name);
    static TColumnInfo Number(const char* name);
    // The statements sent that contain part.
    std::vector<TScriptedStatement> Sent(const AnsiString& part) const;

    TScriptedConnection* driver = nullptr;
    TManagedConnection* connection = nullptr;
    std::unique_ptr<TStatusBar> statusBar;
    TStatusBar* statusBarField = nullptr;
    std::vector<AnsiString> errors;

  private:
    QTemporaryDir settings_;
    ErrorBox::Handler previous_;
};
