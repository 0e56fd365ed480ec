#pragma once

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include <QApplication>
#include <QTemporaryDir>
#include <QUrl>

#include "core/access/TDatabaseManager.h"
#include "core/settings/TCommandLine.h"
#include "core/settings/TConfig.h"
#include "core/settings/TLoginManager.h"
#include "core/settings/TPreferences.h"
#include "core/settings/TSettingsStore.h"
#include "core/ui/ErrorBox.h"
#include "dialects/DialectFactory.h"
#include "shell/TChildFactories.h"
#include "shell/TMainForm.h"

// A main window on a settings folder, program folder and connection manager of its own, no
// saved logins, recorded error boxes, links and password questions. The connect dialog does
// what ConnectAction says (nothing by default), as the user's OK or Cancel would.
class MainFormFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        TConfig::Instance()->Close();
        TSettingsStore::SetFolder(settingsFolder.path().toStdString());
        TLoginManager::SetSecretStore(nullptr);
        TLoginManager::Instance()->LoadAll();
        TDatabaseManager::ReleaseInstance();
        InstallDialectFactory();
        TCommandLine::Clear();
        TPreferences::Instance()->UserFolder = userFolder.path().toStdString() + "/";
        previousBox =
            ErrorBox::SetHandler([this](const AnsiString& text, const AnsiString& caption) {
                boxes.push_back(caption + "|" + text);
            });
        // The first window of a run opens in its normal state, where its place can be seen.
        TConfig::Instance()
            ->OpenSection("Environment\\Preferences")
            ->WriteInteger("WindowState", 0);
    }
    void TearDown() override
    {
        form.reset();
        for (ChildKind kind : TChildFactories::AllKinds())
            TChildFactories::Register(kind, {});
        ErrorBox::SetHandler(previousBox);
        TDatabaseManager::ReleaseInstance();
        TConfig::Instance()->Close();
        TSettingsStore::SetFolder("");
        TPreferences::Instance()->UserFolder = TPreferences::DefaultUserFolder();
    }

    TMainForm& Start()
    {
        TMainForm::Services services;
        services.ExecutablePath = programFolder.path().toStdString() + "/quendralith";
        services.ConnectDialog = [this](QWidget*) {
            if (ConnectAction)
                ConnectAction();
        };
        services.PasswordPrompt = [this](QWidget*, AnsiString& password) {
            ++passwordQuestions;
            if (!PasswordAnswer)
                return false;
            password = *PasswordAnswer;
            return true;
        };
        services.OpenUrl = [this](const QUrl& address) {
            opened.push_back(address);
            return urlsOpen;
        };
        services.TransactionQuestion = [this](QWidget*, const AnsiString& question) {
            transactionQuestions.push_back(question);
            if (TransactionAnswers.empty())
                return TTransactionControl::TAnswer::Keep;
            const TTransactionControl::TAnswer answer = TransactionAnswers.front();
            TransactionAnswers.pop_front();
            return answer;
        };
        form = std::make_unique<TMainForm>(nullptr, services);
        boxes.clear(); // the missing tips file of every fresh program folder
        return *form;
    }
    QString ProgramFolder() const { return programFolder.path() + "/"; }

    // Child windows open in their normal state, where their places can be seen, and keep the
    // bounds they are given.
    static void ChildWindowsOpenNormal()
    {
        TConfig::Instance()
            ->OpenSection("Environment\\Preferences")
            ->WriteInteger("ChildWindowState", 0);
    }

    // The program closes as with Exit; the next Start is as a new process's.
    void Quit()
    {
        ASSERT_TRUE(form->close());
        form.reset();
        TDatabaseManager::ReleaseInstance();
        InstallDialectFactory();
        TConfig::Instance()->Close();
    }

    QTemporaryDir settingsFolder;
    QTemporaryDir programFolder;
    QTemporaryDir userFolder;
    ErrorBox::Handler previousBox;
    std::unique_ptr<TMainForm> form;
    std::vector<AnsiString> boxes;
    std::vector<QUrl> opened;
    // Whether the desktop opens the links it is given.
    bool urlsOpen = true;
    std::function<void()> ConnectAction;
    std::optional<AnsiString> PasswordAnswer;
    int passwordQuestions = 0;
    // Answers to the question about an open transaction; beyond them the user keeps it.
    std::deque<TTransactionControl::TAnswer> TransactionAnswers;
    std::vector<AnsiString> transactionQuestions;
};
