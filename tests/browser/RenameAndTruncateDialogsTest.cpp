/*
 * Checks the rename and truncation dialogs on each test server: the truncation statement text per
 * server kind, then renaming a column, an index and a table whose names need quoting, and emptying
 * a table that holds a row. Each dialog is driven as a user would, by filling its field and
 * clicking its execute button. The fixture's collected errors, the dialog's visibility and the
 * table's rows then show what ran.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "TablesServerFixture.h"
#include "browser/T_dlgRename.h"
#include "browser/T_dlgTruncation.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TManagedConnection.h"
#include "dialects/ISQL.h"

namespace
{

using RenameAndTruncateDialogsTest = TablesServerFixture;

// Shows the dialog before the click, so that isVisible afterwards tells whether a run closed it.
void Execute(T_BaseDialogForm& dialog)
{
    dialog.show();
    dialog.findChild<QPushButton*>("btnExecute")->click();
}

} // namespace

TEST(T_dlgTruncation, ComposesTheServersStatement)
{
    // The Oracle statement follows the flag: false keeps the storage with REUSE, true gives DROP;
    // DB2 falls back to DELETE FROM and MSSQL ignores the flag.
    EXPECT_EQ(T_dlgTruncation::Statement(stype::Oracle, "EMP", false),
              "TRUNCATE TABLE EMP REUSE  STORAGE");
    EXPECT_EQ(T_dlgTruncation::Statement(stype::Oracle, "EMP", true),
              "TRUNCATE TABLE EMP DROP  STORAGE");
    EXPECT_EQ(T_dlgTruncation::Statement(stype::DB2, "EMP", true), "DELETE FROM EMP");
    EXPECT_EQ(T_dlgTruncation::Statement(stype::MSSQL, "EMP", true), "TRUNCATE TABLE EMP");
}

TEST_P(RenameAndTruncateDialogsTest, AwkwardTableIsTruncatedAndItsColumnAndIndexRenamed)
{
    // The name holds a single quote, a double quote and a space, so every statement here wraps it
    // in QuoteSimpleName.
    const AnsiString table = "we'i\"rd tab";
    ISQL& sql = *connection->SQL;
    Exec("CREATE TABLE " + sql.QuoteSimpleName(table) + " (" + sql.QuoteSimpleName("co'l x") +
         " INTEGER)");
    Exec("CREATE INDEX " + sql.QuoteSimpleName("ix one") + " ON " + sql.QuoteSimpleName(table) +
         " (" + sql.QuoteSimpleName("co'l x") + ")");
    Exec("INSERT INTO " + sql.QuoteSimpleName(table) + " VALUES (1)");

    T_dlgRename column(nullptr, TRenameMode::Column, "co'l x", table, connection);
    EXPECT_EQ(column.windowTitle(), "Change column name");
    column.findChild<QLineEdit*>("edtNewName")->setText("new \"col\"");
    Execute(column);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // A successful run closes the dialog; a refused one leaves it shown.
    EXPECT_FALSE(column.isVisible());
    EXPECT_EQ(Rows("SELECT " + sql.QuoteSimpleName("new \"col\"") + " FROM " +
                   sql.QuoteSimpleName(table)),
              (std::vector<AnsiString>{"1"}));

    T_dlgRename index(nullptr, TRenameMode::Index, "ix one", table, connection);
    EXPECT_EQ(index.windowTitle(), "Change index name");
    index.findChild<QLineEdit*>("edtNewName")->setText("ix_two");
    Execute(index);
    // Firebird has no rename of an index: there is no statement, and that is said.
    if (Server() == stype::Firebird) {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("no statement"), AnsiString::npos);
        EXPECT_TRUE(index.isVisible());
        errors.clear();
    } else {
        EXPECT_TRUE(errors.empty()) << errors.front();
    }

    T_dlgTruncation truncation(nullptr, table, connection);
    // The drop-storage choice stays hidden on every server of this suite.
    EXPECT_FALSE(truncation.findChild<QRadioButton*>("rbDrop")->isVisibleTo(&truncation));
    Execute(truncation);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // An open transaction is committed first, so the count reads the emptied table.
    if (connection->GetConnection()->InTransaction())
        connection->GetConnection()->Commit();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + sql.QuoteSimpleName(table)),
              (std::vector<AnsiString>{"0"}));
}

TEST_P(RenameAndTruncateDialogsTest, TableIsRenamedWhereTheServerCan)
{
    T_dlgRename dialog(nullptr, TRenameMode::Table, N("t_child"), "", connection);
    EXPECT_EQ(dialog.windowTitle(), "Change table name");
    dialog.findChild<QLineEdit*>("edtNewName")->setText("t child2");
    Execute(dialog);
    if (Server() == stype::Firebird) {
        // Firebird cannot rename a table: refused with a message, nothing run.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(dialog.isVisible());
        return;
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The table's three rows must be found under its new name.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + connection->SQL->QuoteSimpleName("t child2")),
              (std::vector<AnsiString>{"3"}));
}

// Each test runs once per listed server, named by ServerName.
INSTANTIATE_TEST_SUITE_P(Servers, RenameAndTruncateDialogsTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
