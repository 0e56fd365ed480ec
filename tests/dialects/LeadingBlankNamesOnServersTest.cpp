// Names that begin with a blank, beside their trimmed twins: the table, index and constraint
// property grids show the name as stored, and a Firebird procedure's or trigger's source names
// that object, not its twin.
#include <algorithm>
#include <gtest/gtest.h>

#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStrings.h"
#include "dialects/DialectFactory.h"
#include "dialects/ISQL.h"
#include "support/RegisterConnection.h"
#include "support/TestServers.h"

namespace
{

// A server to run against: its client kind, the entry's connection and server kinds, and the
// character it quotes names with.
struct Server {
    const char* name;
    TClientKind kind;
    ConnectionType type;
    ServerType server;
    char quote;
};

// Lets gtest print a case by its name rather than the struct's bytes.
void PrintTo(const Server& server, std::ostream* out)
{
    *out << server.name;
}

class LeadingBlankNamesOnServersTest : public ::testing::TestWithParam<Server>
{
  protected:
    void SetUp() override
    {
        const Server& s = GetParam();
        // The MySQL kind runs against MariaDB; any other kind gets a Firebird database of its own,
        // named by DatabaseName.
        const std::optional<TConnectParams> params =
            s.kind == TClientKind::PostgreSQL ? TestServers::PostgreSQL()
            : s.kind == TClientKind::MySQL    ? TestServers::MariaDB()
                                              : TestServers::NewFirebirdDatabase(DatabaseName());
        QDB_NEED(p, params);
        // The manager is released before the factory is installed and the entry registered, so the
        // dialect comes from the real factory for this kind; TearDown clears the factory and
        // releases it again.
        TDatabaseManager::ReleaseInstance();
        InstallDialectFactory();
        component = RegisterConnection(s.kind, p, {s.type, s.server, p.Server, p.User, p.Database});
        sql = TDatabaseManager::Instance()->GetSQL();
        ASSERT_TRUE(sql);
        if (s.kind == TClientKind::PostgreSQL)
            sql->SetCurrentSchema("public");
        // Both the blank-led table and its trimmed twin get a named primary key and index, so a
        // lookup that trims the name would find the twin's objects and fail the checks.
        for (const AnsiString& table : {Table(), Table().substr(1)}) {
            // Quiet: a table left by an earlier run is dropped, and its absence is not an error.
            Exec("DROP TABLE " + Q(table), true);
            Exec("CREATE TABLE " + Q(table) + " (id INTEGER NOT NULL, CONSTRAINT " +
                 Q(table + "_pk") + " PRIMARY KEY (id))");
            Exec("CREATE INDEX " + Q(table + "_i") + " ON " + Q(table) + " (id)");
        }
    }
    void TearDown() override
    {
        for (const AnsiString& table : {Table(), Table().substr(1)})
            Exec("DROP TABLE " + Q(table), true);
        sql.reset();
        TDatabaseManager::SetDialectFactory(nullptr);
        TDatabaseManager::ReleaseInstance();
    }

    // A Firebird file of the test's own: the cases run side by side.
    static std::string DatabaseName()
    {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The test's name hashed into a number below 100000, giving names like "lbn_" plus up to
        // five digits.
        return "lbn_" + std::to_string(std::hash<std::string>()(test) % 100000);
    }

    // As the server stores it: Firebird keeps only the letters it was given.
    AnsiString Table() const
    {
        // The leading blank is the point; substr(1) of this gives the trimmed twin.
        return GetParam().kind == TClientKind::Firebird ? " RLEAD" : " rlead";
    }
    AnsiString Q(const AnsiString& name) const
    {
        const char q = GetParam().quote;
        AnsiString text(1, q);
        for (char c : name)
            text += c == q ? AnsiString(2, c) : AnsiString(1, c);
        return text + q;
    }
    void Exec(const AnsiString& statement, bool quiet = false)
    {
        try {
            component->Client().Execute(statement);
        } catch (const std::exception&) {
            if (!quiet)
                throw;
        }
    }
    // Looks only at column 1, where the property grids put values; true when any row holds exactly
    // the text, leading blank included.
    static bool Shows(TVirtualGridModel& grid, const AnsiString& value)
    {
        for (int row = 0; row < grid.GetRowCount(); ++row)
            if (grid.GetCells(1, row) == value)
                return true;
        return false;
    }

    TCustomConnection* component = nullptr;
    std::shared_ptr<ISQL> sql;
};

TEST_P(LeadingBlankNamesOnServersTest, PropertyGridsShowTheNameAsStored)
{
    TVirtualGridModel grid;
    grid.SetColCount(2);
    sql->ShowTableProperties(&grid, Table());
    EXPECT_TRUE(Shows(grid, Table()));
    // MySQL names an index by its table, and keeps no constraint of its own name.
    const bool mysql = GetParam().kind == TClientKind::MySQL;
    // For MySQL the index is addressed as "table.index".
    sql->ShowIndexProperties(&grid, mysql ? Table() + "." + Table() + "_i" : Table() + "_i");
    EXPECT_TRUE(Shows(grid, Table() + "_i"));
    if (!mysql) {
        sql->ShowConstraintProperties(&grid, Table() + "_pk");
        EXPECT_TRUE(Shows(grid, Table() + "_pk"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, LeadingBlankNamesOnServersTest,
    ::testing::Values(
        Server{"PostgreSQL", TClientKind::PostgreSQL, ctype::PostgreSQL, stype::PostgreSQL, '"'},
        Server{"MariaDB", TClientKind::MySQL, ctype::MySQL, stype::MySQL, '`'},
        Server{"Firebird", TClientKind::Firebird, ctype::Firebird, stype::Firebird, '"'}),
    [](const ::testing::TestParamInfo<Server>& info) { return info.param.name; });

using FirebirdLeadingBlankSourcesTest = LeadingBlankNamesOnServersTest;

// The source loaded for compiling names the very procedure and trigger it came from.
TEST_P(FirebirdLeadingBlankSourcesTest, SourcesNameTheObjectNotItsTrimmedTwin)
{
    // The bodies differ, r = 1 for the blank-led objects and 2 for the twins, so the source read
    // back shows which procedure it came from.
    for (const AnsiString& name : {Table(), Table().substr(1)}) {
        const AnsiString body = name == Table() ? "1" : "2";
        Exec("CREATE PROCEDURE " + Q(name + "_p") + " RETURNS (r INTEGER) AS BEGIN r = " + body +
             "; SUSPEND; END");
        Exec("CREATE TRIGGER " + Q(name + "_t") + " FOR " + Q(name) +
             " BEFORE INSERT AS BEGIN NEW.id = " + body + "; END");
    }
    TStrings lines;
    sql->GetSource(&lines, Table() + "_p", okProcedure);
    ASSERT_GT(lines.Count(), 0);
    // Only the text before the parameter list's "(" is compared.
    EXPECT_EQ(lines[0].substr(0, lines[0].find('(')),
              "CREATE OR ALTER PROCEDURE " + Q(Table() + "_p"));
    AnsiString text;
    for (const AnsiString& line : lines)
        text += line + "\n";
    EXPECT_NE(text.find("r = 1"), AnsiString::npos) << text;

    sql->GetSource(&lines, Table() + "_t", okTrigger);
    ASSERT_GT(lines.Count(), 1);
    EXPECT_EQ(lines[0], "CREATE OR ALTER TRIGGER " + Q(Table() + "_t"));
    EXPECT_EQ(lines[1], "FOR " + Q(Table()));
    // The trigger's validity is looked up by the blank-led name, not the twin's.
    EXPECT_TRUE(sql->IsObjectValid(Table() + "_t", okTrigger));
    // Quiet drops, so a failed create above does not mask the test's own result.
    for (const AnsiString& name : {Table(), Table().substr(1)}) {
        Exec("DROP TRIGGER " + Q(name + "_t"), true);
        Exec("DROP PROCEDURE " + Q(name + "_p"), true);
    }
}

// Firebird only: the procedures and triggers are written in Firebird's syntax.
INSTANTIATE_TEST_SUITE_P(Servers, FirebirdLeadingBlankSourcesTest,
                         ::testing::Values(Server{"Firebird", TClientKind::Firebird,
                                                  ctype::Firebird, stype::Firebird, '"'}),
                         [](const ::testing::TestParamInfo<Server>& info) {
                             return info.param.name;
                         });

} // namespace
