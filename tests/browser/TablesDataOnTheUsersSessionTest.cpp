// The tables window's data tab reads a table's rows on the user's session, with what the user
// made of it in the SQL editor of the same connection: the role the user took decides which
// rows may be read, as it does in the server's own client on one session.
#include <gtest/gtest.h>
#include <memory>

#include <QAbstractItemModel>
#include <QTableView>

#include "TablesServerFixture.h"
#include "browser/T_ChildTables.h"
#include "childwin/TScriptedPrompt.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/access/TManagedConnection.h"
#include "support/RegisterConnection.h"
#include "support/TestServers.h"
#include "ui_T_ChildTables.h"

namespace
{

class TablesDataOnTheUsersSession : public TablesServerFixture
{
  protected:
    void TearDown() override
    {
        window.reset();
        TablesServerFixture::TearDown();
    }

    // The window opened on the current connection, the table named selected in its list.
    void ShowTable(const AnsiString& table)
    {
        window.reset(OpenWindow());
        window->Prompt = std::make_shared<TScriptedPrompt>();
        ASSERT_TRUE(Select(*window, table)) << ::testing::PrintToString(ListNames(*window));
    }
    int RowsShown() { return window->ui->DBGrid->model()->rowCount(); }

    AnsiString Role() const { return prefix + "_r"; }
    void PermissionErrorOfTheRole();
    void RowsTheRoleMayRead();

    std::unique_ptr<T_ChildTables> window;
};

} // namespace

// PostgreSQL: after "set role" to a role that may not read the table, the data tab shows the
// server's "permission denied", as psql would, where the login itself may read it. MariaDB: a
// login that may read the table only through a role it was granted; after "SET ROLE" the data
// tab shows the rows, as the mariadb client would.
TEST_P(TablesDataOnTheUsersSession, TheDataTabReadsWithTheRoleTheUserSet)
{
    if (Server() == stype::PostgreSQL)
        PermissionErrorOfTheRole();
    else
        RowsTheRoleMayRead();
}

void TablesDataOnTheUsersSession::PermissionErrorOfTheRole()
{
    Exec("CREATE TABLE priv (v INTEGER PRIMARY KEY)");
    Exec("INSERT INTO priv VALUES (1), (2)");
    Exec("DROP ROLE IF EXISTS " + Role());
    Exec("CREATE ROLE " + Role());
    Exec("GRANT USAGE ON SCHEMA " + prefix + " TO " + Role());
    // As the SQL editor runs it, on the user's session.
    Exec("SET ROLE " + Role());
    ASSERT_NO_FATAL_FAILURE(ShowTable("priv"));
    EXPECT_EQ(RowsShown(), 0);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("permission denied for table priv"), AnsiString::npos) << errors[0];

    errors.clear();
    Exec("RESET ROLE");
    ASSERT_NO_FATAL_FAILURE(ShowTable("priv"));
    EXPECT_EQ(RowsShown(), 2);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    window.reset();
    Exec("REVOKE USAGE ON SCHEMA " + prefix + " FROM " + Role());
    Exec("DROP ROLE " + Role());
}

void TablesDataOnTheUsersSession::RowsTheRoleMayRead()
{
    const AnsiString login = "'" + prefix + "_l'@'127.0.0.1'";
    Exec("DROP USER IF EXISTS " + login);
    Exec("DROP ROLE IF EXISTS " + Role());
    Exec("CREATE TABLE rsec (v INT PRIMARY KEY)");
    Exec("INSERT INTO rsec VALUES (1), (2), (3)");
    Exec("CREATE ROLE " + Role());
    Exec("GRANT SELECT ON " + prefix + ".rsec TO " + Role());
    Exec("CREATE USER " + login + " IDENTIFIED BY 'Qdb-login-1'");
    Exec("GRANT SELECT ON " + prefix + ".t_parent TO " + login);
    Exec("GRANT " + Role() + " TO " + login);
    QDB_NEED(params, TestServers::MariaDB());
    params.User = prefix + "_l";
    params.Password = "Qdb-login-1";
    params.Database = prefix;
    TCustomConnection* user = RegisterConnection(
        TClientKind::MySQL, params,
        {ctype::MySQL, stype::MySQL, params.Server, params.User, params.Database});
    // As the SQL editor runs it, on the user's session.
    user->Client().Execute("SET ROLE " + Role());
    ASSERT_NO_FATAL_FAILURE(ShowTable("rsec"));
    EXPECT_EQ(RowsShown(), 3);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    window.reset();
    Exec("DROP USER " + login);
    Exec("DROP ROLE " + Role());
}

INSTANTIATE_TEST_SUITE_P(Servers, TablesDataOnTheUsersSession,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB),
                         ServerName);
