// The sessions window on an Oracle connection over the scripted driver: the SQL text of the
// selected session, the locks read anew on each visit of their tab, kill and disconnect with
// their questions, and what a user without access to the catalog views sees.
#include <algorithm>
#include <gtest/gtest.h>

#include <QTabWidget>

#include "OracleScriptedFixture.h"
#include "browser/TSessionStatements.h"
#include "browser/T_ChildSessions.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TStatusBar.h"
#include "core/grid/VirtualGrid.h"
#include "support/TScriptedConnection.h"
#include "ui_T_ChildSessions.h"

namespace
{

// No SetUp override: each test scripts the driver first and only then calls Open, because the
// window reads the session list as it is created.
class T_ChildSessionsOracleTest : public OracleScriptedFixture
{
  protected:
    void TearDown() override
    {
        window.reset();
        OracleScriptedFixture::TearDown();
    }

    TScriptedAnswer& OnSessions()
    {
        return driver->On(TSessionStatements::SessionsSQL(stype::Oracle));
    }
    TScriptedAnswer& ScriptSessions()
    {
        // Two sessions, 131/2207 with SQL text and 140/15 with a null SQL_TEXT.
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
        // Counts exact text matches only, in the order the driver received the statements.
        const std::vector<AnsiString> texts = driver->Texts();
        return int(std::count(texts.begin(), texts.end(), sql));
    }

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
    // Selecting row 0 puts its SQL_TEXT into the editor.
    Grid().setCurrentIndex(Grid().GetNodeAtIndex(0));
    EXPECT_EQ(sessions->ui->SynEdit->text(), "select * from emp");

    QTabWidget& pages = *sessions->ui->rmTBXPageControl;
    ASSERT_TRUE(pages.isTabVisible(pages.indexOf(sessions->ui->TabLocks)));
    // Locks are not read until the tab is visited, then read anew on each visit: two visits give a
    // count of 2.
    EXPECT_EQ(Count(locks), 0);
    pages.setCurrentWidget(sessions->ui->TabLocks);
    pages.setCurrentWidget(sessions->ui->TabSessions);
    pages.setCurrentWidget(sessions->ui->TabLocks);
    EXPECT_EQ(Count(locks), 2);
    // Column 1 is LOCKTYPE.
    EXPECT_EQ(sessions->ui->LocksGrid->GetCells(1, 0), "DML");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(T_ChildSessionsOracleTest, KillRefreshesAfterEitherAnswerDisconnectOnlyAfterYes)
{
    ScriptSessions();
    Open();
    const AnsiString list = TSessionStatements::SessionsSQL(stype::Oracle);
    Grid().setCurrentIndex(Grid().GetNodeAtIndex(0));
    // Each case gives the action, the prompt's answer, the statement expected first, and how many
    // times the session list is read.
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
        // Re-selects row 0, since a preceding refresh rebuilt the grid.
        Grid().setCurrentIndex(Grid().GetNodeAtIndex(0));
        // Clearing the log makes the counts cover this action alone.
        driver->Statements.clear();
        prompt->Answers = {c.Answer};
        c.Action->trigger();
        const std::vector<AnsiString> sent = driver->Texts();
        EXPECT_EQ(Count(list), c.Refreshes);
        // For example, Kill with Yes sends 1 refresh plus 1 statement, 2 in all; Disconnect with
        // No sends 0.
        EXPECT_EQ(sent.size(), std::size_t(c.Refreshes + (c.Statement ? 1 : 0)));
        if (c.Statement) {
            // The action's statement goes out before the refresh.
            EXPECT_EQ(sent.front(), c.Statement);
        }
    }
    // Asked is never cleared in the loop, so entries 0 and 2 are the first Kill and the first
    // Disconnect questions.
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
    // Row 1 is session 140/15.
    Grid().setCurrentIndex(Grid().GetNodeAtIndex(1));
    driver->Statements.clear();
    prompt->Answers = {true};
    sessions->actKillSession->trigger();
    // Only the kill is sent; the list is not read again after its failure.
    EXPECT_EQ(driver->Texts(), std::vector<AnsiString>{"alter system kill session '140, 15'"});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ORA-01031"), AnsiString::npos) << errors[0];
}

TEST_F(T_ChildSessionsOracleTest, NoAccessToTheViewsShowsThePrefixAndKeepsTheRows)
{
    const char* denied = "ORA-00942: table or view does not exist";
    // Three rules in order: the first read fails, the second returns the rows, every later read
    // fails.
    OnSessions().Fails(denied).Times(1);
    ScriptSessions().Times(1);
    OnSessions().Fails(denied);
    Open();
    ASSERT_EQ(errors.size(), 1u);
    // The window puts its prefix in front of the server's message.
    EXPECT_EQ(errors[0], TSessionStatements::ErrorPrefix + AnsiString(denied));
    EXPECT_EQ(Grid().GetRowCount(), 0);

    sessions->actRefresh->trigger();
    EXPECT_EQ(Grid().GetRowCount(), 2);
    sessions->actRefresh->trigger();
    // The failing third read adds a second error but keeps the two rows already shown.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(Grid().GetRowCount(), 2);
}

} // namespace
