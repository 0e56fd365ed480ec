// The users window on the real servers: the users the server lists, and never a column that
// holds a secret.
#include <gtest/gtest.h>

#include <QString>

#include "TablesServerFixture.h"
#include "browser/T_ChildUsers.h"
#include "core/grid/VirtualGrid.h"
#include "ui_T_ChildUsers.h"

namespace
{

using T_ChildUsersOnDisplayTest = TablesServerFixture;

TEST_P(T_ChildUsersOnDisplayTest, ListsUsersWithoutSecretColumns)
{
    std::unique_ptr<T_ChildWin> window(CreateChildUsers(nullptr, &statusBarField));
    TVirtualGrid& grid = *static_cast<T_ChildUsers*>(window.get())->ui->VST;
    ASSERT_GT(grid.GetColCount(), 0);
    EXPECT_GT(grid.GetRowCount(), 0);
    for (int column = 0; column < grid.GetColCount(); ++column) {
        const QString caption =
            grid.model()->headerData(column, Qt::Horizontal).toString().toLower();
        for (const char* secret : {"pass", "authentication", "hash", "secret"})
            EXPECT_FALSE(caption.contains(secret)) << caption.toStdString();
    }
    const int before = grid.GetRowCount();
    static_cast<T_ChildUsers*>(window.get())->actRefresh->trigger();
    EXPECT_EQ(grid.GetRowCount(), before);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Servers, T_ChildUsersOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);

} // namespace
