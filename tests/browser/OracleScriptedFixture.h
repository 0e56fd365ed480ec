#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include <QTemporaryDir>

#include "childwin/TStatusBar.h"
#include "core/AnsiString.h"
#include "core/ui/ErrorBox.h"
#include "support/TScriptedConnection.h"

class TManagedConnection;

// An Oracle connection over the scripted driver, made as a connect makes it (login user
// SCOTT), with a fresh settings store, every "Error" box caught and a status bar for the
// windows. A test scripts the catalog answers it needs on the driver.
class OracleScriptedFixture : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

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
