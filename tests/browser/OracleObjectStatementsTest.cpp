// The database link, synonym and directory statements as the Oracle dialect quotes them.
#include <gtest/gtest.h>

#include "OracleScriptedFixture.h"
#include "browser/TDBLinkStatement.h"
#include "browser/TOracleObjectStatements.h"
#include "core/access/TManagedConnection.h"
#include "dialects/ISQL.h"

namespace
{

using OracleObjectStatementsTest = OracleScriptedFixture;

// Entries with only a name and a host set; each case below turns on its own options.
TDBLinkEntries Link(const char* name, const char* host)
{
    TDBLinkEntries entries;
    entries.Name = name;
    entries.Host = host;
    return entries;
}

} // namespace

TEST_F(OracleObjectStatementsTest, LinksAreComposedWithTheirPasswordsMasked)
{
    ISQL& sql = *connection->SQL;
    TDBLinkEntries plain = Link("L1", "orcl");
    plain.Connect = true;
    plain.User = "SCOTT";
    // The double quote inside the password is doubled in the run statement: "ti""ger".
    plain.Password = "ti\"ger";
    // A current-user public link has no host and no password, so neither a USING clause nor a
    // placeholder appears.
    TDBLinkEntries current = Link("sales.example.com", "");
    current.Connect = true;
    current.CurrentUser = true;
    current.Public = true;
    // The single quote in the host is doubled inside the USING literal.
    TDBLinkEntries shared = Link("L2", "o'host");
    shared.Shared = true;
    shared.Connect = true;
    shared.User = "SCOTT";
    shared.Password = "first";
    shared.Authenticated = true;
    shared.AuthUser = "auth user";
    shared.AuthPassword = "second";
    const struct {
        TDBLinkEntries entries;
        const char* masked;
        const char* run;
    } cases[] = {
        {plain,
         "CREATE DATABASE LINK L1\n  CONNECT TO SCOTT IDENTIFIED BY <password>\n  USING 'orcl'",
         "CREATE DATABASE LINK L1\n  CONNECT TO SCOTT IDENTIFIED BY \"ti\"\"ger\"\n  USING 'orcl'"},
        {current, "CREATE PUBLIC DATABASE LINK sales.example.com\n  CONNECT TO CURRENT_USER",
         "CREATE PUBLIC DATABASE LINK sales.example.com\n  CONNECT TO CURRENT_USER"},
        {shared,
         "CREATE SHARED DATABASE LINK L2\n  CONNECT TO SCOTT IDENTIFIED BY <password>\n"
         "  AUTHENTICATED BY \"auth user\" IDENTIFIED BY <authentication password>\n"
         "  USING 'o''host'",
         "CREATE SHARED DATABASE LINK L2\n  CONNECT TO SCOTT IDENTIFIED BY \"first\"\n"
         "  AUTHENTICATED BY \"auth user\" IDENTIFIED BY \"second\"\n  USING 'o''host'"},
    };
    for (const auto& c : cases) {
        // Masked puts <password> and <authentication password> where the secrets go, and Unmasked
        // fills them in from the entries; the run text comes from the masked one, so the preview
        // and the executed statement can differ only in the secrets.
        const AnsiString masked = TDBLinkStatement::Masked(sql, stype::Oracle, c.entries);
        EXPECT_EQ(masked, c.masked);
        EXPECT_EQ(TDBLinkStatement::Unmasked(masked, c.entries), c.run);
    }
    // An empty link name throws, and so does any dialect other than Oracle.
    EXPECT_THROW(TDBLinkStatement::Masked(sql, stype::Oracle, Link("", "orcl")), std::exception);
    EXPECT_THROW(TDBLinkStatement::Masked(sql, stype::PostgreSQL, plain), std::exception);
}

TEST_F(OracleObjectStatementsTest, SynonymsNameTheirOwnersOnlyWhereNeeded)
{
    ISQL& sql = *connection->SQL;
    const struct {
        TSynonymEntries entries;
        const char* expected;
    } cases[] = {
        {{"public", "EMP_S", "SCOTT", "EMP"}, "CREATE PUBLIC SYNONYM EMP_S FOR EMP"},
        {{"SCOTT", "EMP_S", "HR", "EMPLOYEES"}, "CREATE SYNONYM EMP_S FOR HR.EMPLOYEES"},
        {{"HR", "EMP_S", "", "EMP"}, "CREATE SYNONYM HR.EMP_S FOR EMP"},
        {{"SCOTT", "odd name", "SCOTT", "EMP;DROP"},
         "CREATE SYNONYM \"odd name\" FOR \"EMP;DROP\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TOracleObjectStatements::Synonym(sql, stype::Oracle, "SCOTT", c.entries),
                  c.expected);
    // An empty synonym name throws, and so does an empty object name.
    EXPECT_THROW(TOracleObjectStatements::Synonym(sql, stype::Oracle, "SCOTT", {"", "", "", "EMP"}),
                 std::exception);
    EXPECT_THROW(TOracleObjectStatements::Synonym(sql, stype::Oracle, "SCOTT", {"", "S", "", ""}),
                 std::exception);
}

TEST_F(OracleObjectStatementsTest, DirectoriesNameAFolderAsALiteral)
{
    ISQL& sql = *connection->SQL;
    // The folder is written as a literal with its quote doubled; an empty folder throws, and so
    // does the MySQL dialect.
    EXPECT_EQ(TOracleObjectStatements::Directory(sql, stype::Oracle, "DATA_DIR", "/srv/o'data"),
              "CREATE DIRECTORY DATA_DIR AS '/srv/o''data'");
    EXPECT_THROW(TOracleObjectStatements::Directory(sql, stype::Oracle, "DATA_DIR", ""),
                 std::exception);
    EXPECT_THROW(TOracleObjectStatements::Directory(sql, stype::MySQL, "D", "/x"), std::exception);
}
