// The sessions window on an Oracle connection over the scripted driver: the SQL text of the
// selected session, the locks read anew on each visit of their tab, kill and disconnect with
// their questions, and what a user without access to the catalog views sees.
#include <algorithm>
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTemporaryDir>

#include "browser/TSessionStatements.h"
#include "browser/T_ChildSessions.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/grid/VirtualGrid.h"
#include "core/settings/TConfig.h"
#include "core/settings/TSettingsStore.h"
#include "core/ui/ErrorBox.h"
#include "dialects/DialectFactory.h"
#include "editor/TScriptedPrompt.h"
#include "editor/TStatusBar.h"
#include "support/TScriptedConnection.h"
#include "ui_T_ChildSessions.h"

namespace
{

TColumnInfo Text(const char* name)
{
    return TScriptedConnection::Column(name, ftString, 128);
}

class T_ChildSessionsOracleTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(settings.isValid());
        TConfig::Instance()->Close();
        TSettingsStore::SetFolder(settings.path().toStdString());
        TDatabaseManager::ReleaseInstance();
        InstallDialectFactory();
        auto scripted = std::make_unique<TScriptedConnection>();
        driver = scripted.get();
        driver->OnContaining("FROM DUAL").Returns({Text("USER"), Text("UID")}, {{"SYSTEM", "5"}});
        driver->OnContaining("V$VERSION").Returns({Text("BANNER")}, {{"Oracle Database 19c"}});
        TDatabaseManager* manager = TDatabaseManager::Instance();
        TCustomConnection* component =
            manager->Own(std::make_unique<TCustomConnection>(std::move(scripted)));
        component->Open();
        manager->AddConnection(component, {ctype::Oracle, stype::Oracle, "orcl", "system", ""});
        previous = ErrorBox::SetHandler(
            [this](const AnsiString& message, const AnsiString&) { errors.push_back(message); });
        statusBar = std::make_unique<TStatusBar>();
        statusBarField = statusBar.get();
    }
    void TearDown() override
    {
        window.reset();
        ErrorBox::SetHandler(previous);
        statusBar.reset();
        TDatabaseManager::ReleaseInstance();
        TConfig::Instance()->Close();
        TSettingsStore::SetFolder("");
    }

    TScriptedAnswer& OnSessions()
    {
        return driver->On(TSessionStatements::SessionsSQL(stype::Oracle));
    }
    TScriptedAnswer& ScriptSessions()
    {
        return OnSessions().Returns(
            {Text("SID"), Text("SERIAL"), Text("USERNAME"), Text("SQL_TEXT")},
            {{"131", "2207", "SCOTT", "select * from emp"}, {"140", "15", "HR", std::nullopt}});
    }
    void Open()
    {
        window.reset(CreateChildSessions(nullptr, &statusBarField));
        sessions = static_cast<T_ChildSessions*>(window.get());
        sessions->Prompt = prompt;
    }
    TVirtualGrid& Grid() { return *sessions->ui->SessionsGrid; }
    // How many times the driver received the statement.
    int Count(const AnsiString& sql)
    {
        const std::vector<AnsiString> texts = driver->Texts();
        return int(std::count(texts.begin(), texts.end(), sql));
    }

    QTemporaryDir settings;
    TScriptedConnection* driver = nullptr;
    std::unique_ptr<TStatusBar> statusBar;
    TStatusBar* statusBarField = nullptr;
    std::vector<AnsiString> errors;
    ErrorBox::Handler previous;
    std::unique_ptr<T_ChildWin> window;
    T_ChildSessions* sessions = nullptr;
    std::shared_ptr<TScriptedPrompt> prompt = std::make_shared<TScriptedPrompt>();
};

TEST_F(T_ChildSessionsOracleTest, SelectedSessionShowsItsSqlAndLocksAreReadOnEachVisit)
{
    ScriptSessions();
    const AnsiString locks = TSessionStatements::LocksSQL(stype::Oracle);
    driver->On(locks).Returns({Text("USERNAME_PID"), Text("LOCKTYPE")}, {{"scott 4711", "DML"}});
    Open();
    ASSERT_EQ(Grid().GetRowCount(), 2);
    Grid().setCurrentIndex(Grid().GetNodeAtIndex(0));
    EXPECT_EQ(sessions->ui->SynEdit->text(), "select * from emp");

    QTabWidget& pages = *sessions->ui->rmTBXPageControl;
    ASSERT_TRUE(pages.isTabVisible(pages.indexOf(sessions->ui->TabLocks)));
    EXPECT_EQ(Count(locks), 0);
    pages.setCurrentWidget(sessions->ui->TabLocks);
    pages.setCurrentWidget(sessions->ui->TabSessions);
    pages.setCurrentWidget(sessions->ui->TabLocks);
    EXPECT_EQ(Count(locks), 2);
    EXPECT_EQ(sessions->ui->LocksGrid->GetCells(1, 0), "DML");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(T_ChildSessionsOracleTest, KillRefreshesAfterEitherAnswerDisconnectOnlyAfterYes)
{
    ScriptSessions();
    Open();
    const AnsiString list = TSessionStatements::SessionsSQL(stype::Oracle);
    Grid().setCurrentIndex(Grid().GetNodeAtIndex(0));
    const struct {
        QAction* Action;
        bool Answer;
        const char* Statement;
        int Refreshes;
    } cases[] = {
        {sessions->actKillSession, false, nullptr, 1},
        {sessions->actKillSession, true, "alter system kill session '131, 2207'", 1},
        {sessions->actDisconnect, false, nullptr, 0},
        {sessions->actDisconnect, true,
         "alter system disconnect session '131, 2207' post_transaction", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Action->text().toStdString() + (c.Answer ? " yes" : " no"));
        Grid().setCurrentIndex(Grid().GetNodeAtIndex(0));
        driver->Statements.clear();
        prompt->Answers = {c.Answer};
        c.Action->trigger();
        const std::vector<AnsiString> sent = driver->Texts();
        EXPECT_EQ(Count(list), c.Refreshes);
        EXPECT_EQ(sent.size(), std::size_t(c.Refreshes + (c.Statement ? 1 : 0)));
        if (c.Statement)
            EXPECT_EQ(sent.front(), c.Statement);
    }
    EXPECT_EQ(prompt->Asked.at(0).Text,
              "Are you sure you want to kill the session\nSID: 131, Serial: 2207?");
    EXPECT_EQ(prompt->Asked.at(2).Text,
              "Are you sure you want to disconnect the session\nSID: 131, Serial: 2207?");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(T_ChildSessionsOracleTest, RejectedKillIsShownAndTheListIsNotReadAgain)
{
    ScriptSessions();
    driver->OnContaining("alter system kill").Fails("ORA-01031: insufficient privileges");
    Open();
    Grid().setCurrentIndex(Grid().GetNodeAtIndex(1));
    driver->Statements.clear();
    prompt->Answers = {true};
    sessions->actKillSession->trigger();
    EXPECT_EQ(driver->Texts(), std::vector<AnsiString>{"alter system kill session '140, 15'"});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ORA-01031"), AnsiString::npos) << errors[0];
}

TEST_F(T_ChildSessionsOracleTest, NoAccessToTheViewsShowsThePrefixAndKeepsTheRows)
{
    const char* denied = "ORA-00942: table or view does not exist";
    OnSessions().Fails(denied).Times(1);
    ScriptSessions().Times(1);
    OnSessions().Fails(denied);
    Open();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], TSessionStatements::ErrorPrefix + AnsiString(denied));
    EXPECT_EQ(Grid().GetRowCount(), 0);

    sessions->actRefresh->trigger();
    EXPECT_EQ(Grid().GetRowCount(), 2);
    sessions->actRefresh->trigger();
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(Grid().GetRowCount(), 2);
}

} // namespace
