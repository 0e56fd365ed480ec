// Names that are no plain identifiers, on the real servers: a table whose name holds a
// quote, a blank and mixed case is listed and dropped; a name built to inject stays one
// name and a canary table survives it.
#include <algorithm>
#include <gtest/gtest.h>

#include "DialectTestSupport.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/grid/TVirtualGridModel.h"
#include "dialects/DialectFactory.h"
#include "dialects/ISQL.h"
#include "support/TestServers.h"

namespace
{

struct Server {
    const char* name;
    TClientKind kind;
    ConnectionType type;
    ServerType server;
    char quote; // the server's identifier quote
};

void PrintTo(const Server& server, std::ostream* out)
{
    *out << server.name;
}

class QuotingOnServersTest : public ::testing::TestWithParam<Server>
{
  protected:
    void SetUp() override
    {
        const Server& s = GetParam();
        std::optional<TConnectParams> params;
        if (s.kind == TClientKind::PostgreSQL)
            params = TestServers::PostgreSQL();
        else if (s.kind == TClientKind::MySQL)
            params = TestServers::MariaDB();
        else
            params = TestServers::NewFirebirdDatabase("qos_" + DialectTest::TestPrefix());
        QDB_NEED(p, params);

        TDatabaseManager::ReleaseInstance();
        InstallDialectFactory();
        TDatabaseManager* manager = TDatabaseManager::Instance();
        component = manager->Own(std::make_unique<TCustomConnection>(s.kind, p));
        component->Open();
        manager->AddConnection(component, {s.type, s.server, p.Server, p.User, p.Database});
        sql = manager->GetSQL();
        ASSERT_TRUE(sql);
        if (s.server == stype::PostgreSQL)
            sql->SetCurrentSchema("public");
        boxes = std::make_unique<DialectTest::ErrorBoxes>();
    }

    void TearDown() override
    {
        for (const AnsiString& name : created)
            Exec("drop table " + Quoted(name), true);
        boxes.reset();
        sql.reset();
        TDatabaseManager::SetDialectFactory(nullptr);
        TDatabaseManager::ReleaseInstance();
    }

    // The name between the server's quotes, written by hand here so the test does not lean
    // on the code under test.
    AnsiString Quoted(const AnsiString& name) const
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

    void Create(const AnsiString& name)
    {
        Exec("drop table " + Quoted(name), true);
        Exec("create table " + Quoted(name) + " (id int)");
        created.push_back(name);
    }

    bool Listed(const AnsiString& name)
    {
        TVirtualGridModel grid;
        grid.SetColCount(2);
        sql->FillTables(&grid, false, "0");
        for (int row = 0; row < grid.GetRowCount(); ++row)
            if (grid.GetCells(0, row) == name)
                return true;
        return false;
    }

    bool Exists(const AnsiString& name)
    {
        try {
            component->Client().Execute("insert into " + Quoted(name) + " (id) values (1)");
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    TCustomConnection* component = nullptr;
    std::shared_ptr<ISQL> sql;
    std::unique_ptr<DialectTest::ErrorBoxes> boxes;
    std::vector<AnsiString> created;
};

} // namespace

TEST_P(QuotingOnServersTest, OddNameIsListedAndDropped)
{
    const char q = GetParam().quote;
    // Short: Firebird 3 allows 31 bytes.
    const AnsiString name = AnsiString("Qos It's ") + q + "Q" + q + " Mx";
    Create(name);
    ASSERT_TRUE(Listed(name));
    sql->DropTableObject(name, tkTable);
    EXPECT_FALSE(Listed(name));
    EXPECT_FALSE(Exists(name));
    created.clear();
    EXPECT_TRUE(boxes->Messages.empty());
}

TEST_P(QuotingOnServersTest, CanarySurvivesNamesBuiltToInject)
{
    const char q = GetParam().quote;
    // In the case the server folds unquoted names to, so the injected statement would hit it.
    AnsiString canary = AnsiString("qos_can_") + GetParam().name;
    if (GetParam().server == stype::Firebird)
        std::transform(canary.begin(), canary.end(), canary.begin(), ::toupper);
    Create(canary);
    const AnsiString drop = "; drop table " + canary + "; --";
    const AnsiString quote(1, q);
    const AnsiString attempts[] = {
        AnsiString("x").append(drop),
        AnsiString("x").append(quote).append(drop),
        quote + drop + quote,
        AnsiString("x").append(quote).append(quote).append(drop),
        AnsiString("x\\").append(quote).append(drop),
    };
    for (const AnsiString& name : attempts) {
        // No such table: the server refuses, the name was one name.
        EXPECT_ANY_THROW(sql->DropTableObject(name, tkTable)) << name;
        ASSERT_TRUE(Exists(canary)) << name;
    }
    EXPECT_TRUE(Listed(canary));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, QuotingOnServersTest,
    ::testing::Values(Server{"pg", TClientKind::PostgreSQL, ctype::PostgreSQL, stype::PostgreSQL,
                             '"'},
                      Server{"my", TClientKind::MySQL, ctype::MySQL, stype::MySQL, '`'},
                      Server{"fb", TClientKind::Firebird, ctype::Firebird, stype::Firebird, '"'}),
    [](const ::testing::TestParamInfo<Server>& info) { return AnsiString(info.param.name); });
