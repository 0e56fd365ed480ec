// The sessions window on the real MariaDB: the process list shows another session of the
// test's own, and killing it ends that session.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QToolBar>

#include "TablesServerFixture.h"
#include "browser/T_ChildSessions.h"
#include "childwin/TScriptedPrompt.h"
#include "core/grid/VirtualGrid.h"
#include "ui_T_ChildSessions.h"

namespace
{

// The fixture opens a sessions window on the real server and keeps otherId, the connection id of
// the session that OtherRows queries run on, so tests can find and kill a session other than the
// window's own.
class T_ChildSessionsOnDisplayTest : public TablesServerFixture
{
  protected:
    void SetUp() override
    {
        TablesServerFixture::SetUp();
        // On a skipped or failed base setup no window is made; TearDown's reset of an empty
        // pointer is then a no-op.
        if (HasFatalFailure() || IsSkipped())
            return;
        // at(0) throws if the query returned no row.
        otherId = OtherRows("SELECT CONNECTION_ID()").at(0);
        window.reset(CreateChildSessions(nullptr, &statusBarField));
        sessions = static_cast<T_ChildSessions*>(window.get());
        // The window and the tests share one prompt, so a test scripts answers on it before
        // triggering an action.
        sessions->Prompt = prompt;
    }
    void TearDown() override
    {
        // Destroys the window before the fixture's own teardown, the reverse of SetUp's order.
        window.reset();
        TablesServerFixture::TearDown();
    }

    TVirtualGrid& Grid() { return *sessions->ui->SessionsGrid; }
    // Selects the row of the process id as a click would; false when it is not listed.
    bool Pick(const AnsiString& id)
    {
        // Linear scan of column 0 for an exact string match; the first match wins.
        for (int row = 0; row < Grid().GetRowCount(); ++row)
            if (Grid().GetCells(0, row) == id) {
                Grid().setCurrentIndex(Grid().GetNodeAtIndex(row));
                return true;
            }
        return false;
    }
    // Any exception from a trivial query on the other session counts as that session being gone.
    bool OtherAlive()
    {
        try {
            OtherRows("SELECT 1");
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    AnsiString otherId;
    std::unique_ptr<T_ChildWin> window;
    T_ChildSessions* sessions = nullptr;
    std::shared_ptr<TScriptedPrompt> prompt = std::make_shared<TScriptedPrompt>();
};

// On MariaDB the window lists both sessions, hides the Locks tab and the SQL text editor, and
// leaves Disconnect off its toolbar.
TEST_P(T_ChildSessionsOnDisplayTest, ProcessListWithoutLocksOrSessionText)
{
    EXPECT_TRUE(Pick(otherId));
    EXPECT_TRUE(Pick(SessionId())) << "the window's own session is listed as well";
    EXPECT_EQ(Grid().model()->headerData(0, Qt::Horizontal).toString(), "Id");
    QTabWidget& pages = *sessions->ui->rmTBXPageControl;
    EXPECT_FALSE(pages.isTabVisible(pages.indexOf(sessions->ui->TabLocks)));
    // isVisibleTo is relative to the window, which SetUp never shows.
    EXPECT_FALSE(sessions->ui->SynEdit->isVisibleTo(sessions));
    EXPECT_FALSE(sessions->ui->TBXToolbarSessions->actions().contains(sessions->actDisconnect));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_P(T_ChildSessionsOnDisplayTest, KillAnsweredNoKeepsTheSessionAndRefreshes)
{
    ASSERT_TRUE(Pick(otherId));
    const int row = Grid().currentIndex().row();
    const AnsiString user = Grid().GetCells(1, row);
    // Overwriting the user cell locally proves below that the list was read again from the server
    // after the No.
    Grid().SetCells(1, row, "stale");
    prompt->Answers = {false};
    sessions->actKillSession->trigger();
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].Text,
              "Are you sure you want to kill the process\nID: " + otherId + "?");
    EXPECT_EQ(prompt->Asked[0].Caption, "Confirmation");
    EXPECT_TRUE(OtherAlive());
    // Picks again because the refresh rebuilt the grid.
    ASSERT_TRUE(Pick(otherId));
    EXPECT_EQ(Grid().GetCells(1, Grid().currentIndex().row()), user);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_P(T_ChildSessionsOnDisplayTest, KillEndsTheOtherSession)
{
    ASSERT_TRUE(OtherAlive());
    ASSERT_TRUE(Pick(otherId));
    prompt->Answers = {true};
    sessions->actKillSession->trigger();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_FALSE(OtherAlive());
    // Finding the window's own session shows the list was read again after the kill.
    EXPECT_TRUE(Pick(SessionId())) << "the window's session lives on and the list was read anew";
}

// A row that names no session (nothing selected, or a cell that is not a process id) is
// refused before any question, and no statement reaches the server.
TEST_P(T_ChildSessionsOnDisplayTest, RowsThatNameNoSessionAreRefused)
{
    // The empty case clears the selection; the other two put text that is not a plain number into
    // the id cell.
    for (const char* cell : {"", "0 OR 1=1", "1; KILL 2"}) {
        SCOPED_TRACE(cell);
        errors.clear();
        prompt->Asked.clear();
        ASSERT_TRUE(Pick(otherId));
        if (*cell)
            Grid().SetCells(0, Grid().currentIndex().row(), cell);
        else
            Grid().setCurrentIndex({});
        sessions->actKillSession->trigger();
        // Refused before the confirmation question is asked.
        EXPECT_TRUE(prompt->Asked.empty());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("is not a session number"), AnsiString::npos) << errors[0];
        EXPECT_TRUE(OtherAlive());
        // Re-reads the list so an overwritten cell does not carry into the next pass.
        sessions->RefreshSessions();
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, T_ChildSessionsOnDisplayTest,
                         ::testing::Values(TTestServer::MariaDB), ServerName);

} // namespace
