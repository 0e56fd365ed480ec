/*
 * Moves the settings store into the test's own folder and back, closing the config and releasing
 * the database manager around each move.
 */
#include "TOwnSettings.h"

#include "core/access/TDatabaseManager.h"
#include "core/settings/TConfig.h"
#include "core/settings/TSettingsStore.h"

TOwnSettings::TOwnSettings()
{
    TConfig::Instance()->Close();
    TSettingsStore::SetFolder(folder_.path().toStdString());
    TDatabaseManager::ReleaseInstance();
}

TOwnSettings::~TOwnSettings()
{
    TDatabaseManager::ReleaseInstance();
    TConfig::Instance()->Close();
    TSettingsStore::SetFolder("");
}
