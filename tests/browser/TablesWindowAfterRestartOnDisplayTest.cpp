// The server restarted while the program stood connected and idle (every session of the
// program ended by the server): the first tables window opened afterwards connects again and
// lists the schema, as the SQL editor's next statement does, instead of failing once with the
// server's "terminating connection due to administrator command.", when the session held
// nothing of the user's. Inside the user's open transaction, or after the user changed the
// session (a setting, rows written), the loss is told, since what the user made is gone.
#include <algorithm>
#include <gtest/gtest.h>

#include <QTest>

#include "TablesServerFixture.h"
#include "browser/T_ChildTables.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/client/TClientConnection.h"
#include "core/grid/VirtualGrid.h"
#include "core/ui/Guarded.h"
#include "ui_T_ChildTables.h"

namespace
{

class TablesWindowAfterRestartOnDisplay : public TablesServerFixture
{
  protected:
    void TearDown() override
    {
        window.reset();
        TablesServerFixture::TearDown();
    }

    // Every session of the program ended by the server, and gone from its list.
    void Restart() { KillSession(SessionId()); }

    // Opened as the main window's command opens it: what fails shows in the error box, and
    // no window comes.
    void OpenShown()
    {
        Guarded([this] { window.reset(OpenWindow()); })();
        if (!window)
            return;
        window->resize(900, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    std::unique_ptr<T_ChildTables> window;
};

} // namespace

TEST_P(TablesWindowAfterRestartOnDisplay, TheFirstWindowAfterARestartConnectsAgain)
{
    // The set-up's setting and rows were made on the window's session: a session of its own
    // holds nothing of the user's.
    connection->GetConnection()->Close();
    const AnsiString before = SessionId();
    ASSERT_NO_FATAL_FAILURE(Restart());
    ASSERT_NO_FATAL_FAILURE(OpenShown());
    ASSERT_TRUE(window) << ::testing::PrintToString(errors);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    const std::vector<AnsiString> names = ListNames(*window);
    for (const char* name : {"t_child", "t_parent"})
        EXPECT_NE(
            std::find_if(names.begin(), names.end(),
                         [&](const AnsiString& shown) { return shown.starts_with(N(name) + ":"); }),
            names.end())
            << name << " in " << ::testing::PrintToString(names);
    ASSERT_TRUE(Select(*window, "t_child"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->ui->ColumnsGrid->GetRowCount() == 3; }));
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    EXPECT_NE(SessionId(), before) << "the window works on a new session";
}

TEST_P(TablesWindowAfterRestartOnDisplay, ARestartInsideTheUsersTransactionIsTold)
{
    connection->GetConnection()->StartTransaction();
    Exec("INSERT INTO t_parent (id, code) VALUES (7, 70)");
    ASSERT_NO_FATAL_FAILURE(Restart());
    ASSERT_NO_FATAL_FAILURE(OpenShown());
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("rolled back the open transaction"), AnsiString::npos) << errors[0];
    EXPECT_FALSE(connection->GetConnection()->InTransaction());
    EXPECT_EQ(OtherRows("SELECT COUNT(*) FROM t_parent WHERE id = 7"),
              std::vector<AnsiString>{"0"});

    // The user has heard of it: the next window works on a new session.
    errors.clear();
    ASSERT_NO_FATAL_FAILURE(OpenShown());
    ASSERT_TRUE(window) << ::testing::PrintToString(errors);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

TEST_P(TablesWindowAfterRestartOnDisplay, ARestartAfterTheUsersSettingIsTold)
{
    Exec("SET search_path TO " + prefix);
    ASSERT_NO_FATAL_FAILURE(Restart());
    ASSERT_NO_FATAL_FAILURE(OpenShown());
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("settings, temporary tables, locks and prepared statements of the "
                             "lost one are gone"),
              AnsiString::npos)
        << errors[0];

    // The user has heard of it: the next window works on a new session.
    errors.clear();
    ASSERT_NO_FATAL_FAILURE(OpenShown());
    ASSERT_TRUE(window) << ::testing::PrintToString(errors);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

INSTANTIATE_TEST_SUITE_P(Servers, TablesWindowAfterRestartOnDisplay,
                         ::testing::Values(TTestServer::PostgreSQL), ServerName);
