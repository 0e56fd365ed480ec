/*
 * Sets up, and then undoes, the state a diagram window test runs on. The constructor closes the
 * config, points the settings store at a temporary folder, releases any database manager and
 * installs the dialects. It also sends error-box messages into Errors. The destructor restores the
 * previous handler and undoes the rest.
 */
#include "Diagrams/Window/TWindowTestSession.h"

#include <functional>
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "core/access/TDatabaseManager.h"
#include "core/settings/TConfig.h"
#include "core/settings/TSettingsStore.h"
#include "dialects/DialectFactory.h"

TWindowTestSession::TWindowTestSession()
{
    TConfig::Instance()->Close();
    TSettingsStore::SetFolder(settings_.path().toStdString());
    TDatabaseManager::ReleaseInstance();
    InstallDialectFactory();
    previous_ = ErrorBox::SetHandler(
        [this](const AnsiString& message, const AnsiString&) { Errors.push_back(message); });
}

TWindowTestSession::~TWindowTestSession()
{
    ErrorBox::SetHandler(previous_);
    TDatabaseManager::ReleaseInstance();
    TConfig::Instance()->Close();
    TSettingsStore::SetFolder("");
}

AnsiString TWindowTestSession::Suffix()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const AnsiString key = test->name() + QGuiApplication::platformName().toStdString();
    // Takes the hash modulo 100000, so the suffix runs from _0 to _99999; two keys can still land
    // on the same suffix.
    return "_" + std::to_string(std::hash<std::string>()(key) % 100000);
}
