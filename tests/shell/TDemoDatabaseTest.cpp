#include "shell/TDemoDatabase.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/client/TFbConnection.h"
#include "core/settings/TConfig.h"
#include "core/settings/TLoginManager.h"
#include "core/settings/TSettingsStore.h"

TEST(TDemoDatabase, FirstRunMakesTheDatabaseAndALoginThatConnects)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The program's login list and settings are process-wide: earlier tests of the run
    // leave theirs behind, so both are read again from the empty folder.
    TConfig::Instance()->Close();
    TSettingsStore::SetFolder(folder.path().toStdString());
    TLoginManager::SetSecretStore(nullptr);
    TLoginManager::Instance()->LoadAll();
    ASSERT_EQ(TLoginManager::Instance()->Count(), 0);
    const AnsiString path = folder.path().toStdString() + "/data/demo.fdb";

    TDemoDatabase::SeedOnFirstRun(path);
    TLoginManager logins;
    ASSERT_EQ(logins.Count(), 1);
    const TLogin login = logins.GetLogin(0);
    EXPECT_EQ(login.Service, path);
    EXPECT_EQ(login.ConnType, "Firebird/Interbase");
    EXPECT_TRUE(login.SavePassword);

    TConnectParams params;
    params.Server = login.Service;
    params.User = login.User;
    TFbConnection connection(params);
    auto cursor =
        connection.Open("SELECT COUNT(*) FROM ORDERS o JOIN CUSTOMERS c ON c.ID = o.CUSTOMER_ID");
    std::vector<TCellRef> row;
    ASSERT_TRUE(cursor->Fetch(row));
    EXPECT_EQ(AnsiString(row[0].Data, row[0].Size), "4");
    cursor.reset();
    connection.Disconnect();

    // A later run with a saved login leaves everything as it is.
    TDemoDatabase::SeedOnFirstRun(folder.path().toStdString() + "/other.fdb");
    EXPECT_FALSE(QFile::exists(folder.path() + "/other.fdb"));
    TConfig::Instance()->Close();
    TSettingsStore::SetFolder("");
}
