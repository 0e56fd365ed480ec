// The users window on the real servers: the users the server lists, and never a column that
// holds a secret.
#include <gtest/gtest.h>

#include <QString>
#include <QTest>

#include "TablesServerFixture.h"
#include "browser/T_ChildUsers.h"
#include "core/grid/VirtualGrid.h"
#include "ui_T_ChildUsers.h"

namespace
{

using T_ChildUsersOnDisplayTest = TablesServerFixture;

// Every column the server's users statement gives shows; a column that holds a password shows
// only whether one is set, never the password or its hash.
TEST_P(T_ChildUsersOnDisplayTest, ListsUsersWithoutSecrets)
{
    std::unique_ptr<T_ChildWin> window(CreateChildUsers(nullptr, &statusBarField));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TVirtualGrid& grid = *static_cast<T_ChildUsers*>(window.get())->ui->VST;
    ASSERT_GT(grid.GetColCount(), 0);
    EXPECT_GT(grid.GetRowCount(), 0);
    std::vector<AnsiString> captions;
    for (int column = 0; column < grid.GetColCount(); ++column)
        captions.push_back(
            grid.model()->headerData(column, Qt::Horizontal).toString().toStdString());
    bool passwordSet = false;
    for (int column = 0; column < grid.GetColCount(); ++column) {
        const QString caption = QString::fromStdString(captions[column]).toLower();
        if (caption != "password" && caption != "authentication_string" &&
            !caption.contains("hash") && !caption.contains("secret"))
            continue;
        for (int row = 0; row < grid.GetRowCount(); ++row) {
            const QString shown = grid.model()->index(row, column).data().toString();
            EXPECT_TRUE(shown.isEmpty() || shown == "********")
                << captions[column] << ": " << shown.toStdString();
            passwordSet |= shown == "********";
        }
    }
    // MariaDB: the columns of mysql.user, in the server's order.
    if (GetParam() == TTestServer::MariaDB) {
        EXPECT_EQ(captions,
                  RowsElsewhere("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE "
                                "TABLE_SCHEMA = 'mysql' AND TABLE_NAME = 'user' "
                                "ORDER BY ORDINAL_POSITION"));
        EXPECT_TRUE(passwordSet) << "the test's user logs in with a password";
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
