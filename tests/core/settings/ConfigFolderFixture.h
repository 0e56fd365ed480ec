#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "core/settings/TConfig.h"
#include "core/settings/TSettingsStore.h"

// Every case on a settings file of its own, in a folder the store has to make.
class ConfigFolderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(temporary_.isValid());
        TSettingsStore::SetFolder(Folder());
        TConfig::Instance()->Close();
    }

    void TearDown() override
    {
        TConfig::Instance()->Close();
        TSettingsStore::SetFolder("");
    }

    AnsiString Folder() const { return temporary_.path().toStdString() + "/Quendralith"; }
    AnsiString FilePath() const { return Folder() + "/" + TSettingsStore::FileName; }

    // The stored key below "\Software\Quendralith\" as the file holds it.
    QJsonObject StoredKey(const QStringList& path) const
    {
        QFile file(QString::fromStdString(FilePath()));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QJsonObject key = QJsonDocument::fromJson(file.readAll()).object();
        for (const QString& name : QStringList{"Software", "Quendralith"} + path)
            key = key["keys"].toObject()[name].toObject();
        return key;
    }

    QTemporaryDir temporary_;
};
