// Names that are no plain identifiers, on the real servers: a table whose name holds a
// quote, a blank and mixed case is listed and dropped; a name built to inject stays one
// name and a canary table survives it; every word the server reserves is quoted and no other
// plain name; names beginning with a blank are shown and loaded as stored.
#include <algorithm>
#include <gtest/gtest.h>

#include "DialectTestSupport.h"
#include "MyOldServerDriver.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStrings.h"
#include "dialects/DialectFactory.h"
#include "dialects/ISQL.h"
#include "support/DataSetRows.h"
#include "support/RegisterConnection.h"
#include "support/ReservedWordTables.h"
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
        component = RegisterConnection(s.kind, p, {s.type, s.server, p.Server, p.User, p.Database});
        TDatabaseManager* manager = TDatabaseManager::Instance();
        entry = manager->GetCurrent();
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

    // A table whose name begins with a blank and its trimmed twin, each with a named primary
    // key (name + "_pk") and index (name + "_i"); the name with the blank, as stored.
    AnsiString LeadingBlankTables()
    {
        const AnsiString table = GetParam().server == stype::Firebird ? " QOS LEAD" : " qos lead";
        for (const AnsiString& name : {table, table.substr(1)}) {
            Exec("drop table " + Quoted(name), true);
            Exec("create table " + Quoted(name) + " (id integer not null, constraint " +
                 Quoted(name + "_pk") + " primary key (id))");
            Exec("create index " + Quoted(name + "_i") + " on " + Quoted(name) + " (id)");
            created.push_back(name);
        }
        return table;
    }

    static bool Shows(TVirtualGridModel& grid, const AnsiString& value)
    {
        for (int row = 0; row < grid.GetRowCount(); ++row)
            if (grid.GetCells(1, row) == value)
                return true;
        return false;
    }

    // Every row of the statement, its fields joined by "|", NULL as "<null>", in id order.
    std::vector<AnsiString> Rows(const AnsiString& select)
    {
        auto query = NewQuery(entry, false);
        query->Open(select);
        return RowsAsText(*query->Dataset);
    }

    TCustomConnection* component = nullptr;
    TManagedConnection* entry = nullptr;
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

// The data grid's way of writing a table back: the dialect's statements on an editable
// query, one cell edited, one row inserted and one deleted, then Apply.
TEST_P(QuotingOnServersTest, GridWritesColumnsWithAwkwardNames)
{
    const char q = GetParam().quote;
    AnsiString canary = AnsiString("qos_cnr_") + GetParam().name;
    if (GetParam().server == stype::Firebird)
        std::transform(canary.begin(), canary.end(), canary.begin(), ::toupper);
    Create(canary);
    ASSERT_TRUE(Exists(canary));
    const AnsiString columns[] = {"a\"q",
                                  "it's",
                                  AnsiString("b") + q + "t",
                                  "in side",
                                  " lead",
                                  "MixCs",
                                  "order",
                                  "select",
                                  "a.b",
                                  "n\xC3\xA4\xC3\xAFve",
                                  "x; drop table " + canary + "; --"};
    const AnsiString table = "qos dml " + AnsiString(GetParam().name);
    AnsiString list = "id";
    AnsiString definition = "id int not null primary key";
    for (const AnsiString& column : columns) {
        list += ", " + Quoted(column);
        definition += ", " + Quoted(column) + " varchar(10)";
    }
    Exec("drop table " + Quoted(table), true);
    Exec("create table " + Quoted(table) + " (" + definition + ")");
    created.push_back(table);
    for (const char* id : {"1", "2"}) {
        AnsiString values = id;
        for (size_t i = 0; i < std::size(columns); ++i)
            values += ", 'v" + std::to_string(i) + "'";
        Exec("insert into " + Quoted(table) + " (" + list + ") values (" + values + ")");
    }

    const AnsiString select = "select " + list + " from " + Quoted(table) + " order by id";
    std::shared_ptr<IBaseQuery> query = NewQuery(entry, true);
    query->Open(select);
    SetUpdateSQL(entry, table, query);
    query->Edit();
    for (size_t i = 0; i < std::size(columns); ++i)
        query->Dataset->Fields().Fields(int(i) + 1).SetAsString("e" + std::to_string(i));
    query->Post();
    query->Next();
    query->Delete();
    std::vector<TValue> inserted = {TValue::Of(ftInteger, "3")};
    for (size_t i = 0; i < std::size(columns); ++i)
        inserted.push_back(TValue::Of(ftString, "n" + std::to_string(i)));
    query->InsertRecord(inserted);
    query->ApplyUpdates();
    query->CommitUpdates();

    AnsiString edited = "1";
    AnsiString added = "3";
    for (size_t i = 0; i < std::size(columns); ++i) {
        edited += "|e" + std::to_string(i);
        added += "|n" + std::to_string(i);
    }
    EXPECT_EQ(Rows(select), (std::vector<AnsiString>{edited, added}));
    EXPECT_EQ(Rows("select id from " + canary), (std::vector<AnsiString>{"1"}));
}

// Exactly the words the server reads as its own are quoted: every word it reserves (read from
// the server, or probed where it keeps no list), and no plain name it takes bare.
TEST_P(QuotingOnServersTest, QuotesEveryWordTheServerReservesAndNoOtherName)
{
    const TClientKind kind = GetParam().kind;
    const std::vector<AnsiString> words = ReservedWordTables::Words(kind, component->Client());
    ASSERT_GT(words.size(), 100u);
    for (const AnsiString& word : words) {
        EXPECT_EQ(sql->QuoteName(word), Quoted(word));
        EXPECT_EQ(sql->QuoteSimpleName(word), Quoted(word));
    }
    // PostgreSQL and Firebird keep some keywords unreserved; MariaDB quotes every one it lists.
    const std::vector<AnsiString> bare =
        kind == TClientKind::PostgreSQL ? std::vector<AnsiString>{"name", "type", "value", "data"}
        : kind == TClientKind::Firebird ? std::vector<AnsiString>{"NAME", "TYPE", "DATA"}
                                        : std::vector<AnsiString>{"Orders", "t1"};
    for (const AnsiString& name : bare)
        EXPECT_EQ(sql->QuoteName(name), name);
    EXPECT_EQ(sql->QuoteName("customer_id"),
              kind == TClientKind::Firebird ? "\"customer_id\"" : "customer_id");
}

// Names that begin with a blank beside their trimmed twins: the table, index and constraint
// property grids show the name as stored.
TEST_P(QuotingOnServersTest, PropertyGridsShowNamesWithALeadingBlankAsStored)
{
    const AnsiString table = LeadingBlankTables();
    TVirtualGridModel grid;
    grid.SetColCount(2);
    sql->ShowTableProperties(&grid, table);
    EXPECT_TRUE(Shows(grid, table));
    // MySQL names an index by its table, and keeps no constraint of its own name.
    const bool mysql = GetParam().server == stype::MySQL;
    sql->ShowIndexProperties(&grid, mysql ? table + "." + table + "_i" : table + "_i");
    EXPECT_TRUE(Shows(grid, table + "_i"));
    if (!mysql) {
        sql->ShowConstraintProperties(&grid, table + "_pk");
        EXPECT_TRUE(Shows(grid, table + "_pk"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, QuotingOnServersTest,
    ::testing::Values(Server{"pg", TClientKind::PostgreSQL, ctype::PostgreSQL, stype::PostgreSQL,
                             '"'},
                      Server{"my", TClientKind::MySQL, ctype::MySQL, stype::MySQL, '`'},
                      Server{"fb", TClientKind::Firebird, ctype::Firebird, stype::Firebird, '"'}),
    [](const ::testing::TestParamInfo<Server>& info) { return AnsiString(info.param.name); });

// The source loaded for compiling names the very procedure and trigger it came from.
using FirebirdQuotingTest = QuotingOnServersTest;

TEST_P(FirebirdQuotingTest, SourcesNameTheObjectNotItsTrimmedTwin)
{
    const AnsiString table = LeadingBlankTables();
    for (const AnsiString& name : {table, table.substr(1)}) {
        const AnsiString body = name == table ? "1" : "2";
        Exec("CREATE PROCEDURE " + Quoted(name + "_p") +
             " RETURNS (r INTEGER) AS BEGIN r = " + body + "; SUSPEND; END");
        Exec("CREATE TRIGGER " + Quoted(name + "_t") + " FOR " + Quoted(name) +
             " BEFORE INSERT AS BEGIN NEW.id = " + body + "; END");
    }
    TStrings lines;
    sql->GetSource(&lines, table + "_p", okProcedure);
    ASSERT_GT(lines.Count(), 0);
    EXPECT_EQ(lines[0].substr(0, lines[0].find('(')),
              "CREATE OR ALTER PROCEDURE " + Quoted(table + "_p"));
    AnsiString text;
    for (const AnsiString& line : lines)
        text += line + "\n";
    EXPECT_NE(text.find("r = 1"), AnsiString::npos) << text;

    sql->GetSource(&lines, table + "_t", okTrigger);
    ASSERT_GT(lines.Count(), 1);
    EXPECT_EQ(lines[0], "CREATE OR ALTER TRIGGER " + Quoted(table + "_t"));
    EXPECT_EQ(lines[1], "FOR " + Quoted(table));
    EXPECT_TRUE(sql->IsObjectValid(table + "_t", okTrigger));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, FirebirdQuotingTest,
    ::testing::Values(Server{"fb", TClientKind::Firebird, ctype::Firebird, stype::Firebird, '"'}),
    [](const ::testing::TestParamInfo<Server>& info) { return AnsiString(info.param.name); });

// A release older than the keyword list (4.1 here) quotes from the list the program keeps:
// every word this MariaDB refuses bare is on it.
TEST(ReservedWordsOnOlderMySQLTest, ReleaseListHoldsEveryWordThisServerRefuses)
{
    QDB_NEED(params, TestServers::MariaDB());
    TDatabaseManager::ReleaseInstance();
    InstallDialectFactory();
    TCustomConnection* words = RegisterConnection(
        TClientKind::MySQL, params,
        {ctype::MySQL, stype::MySQL, params.Server, params.User, params.Database});
    const std::vector<AnsiString> refused =
        ReservedWordTables::Words(TClientKind::MySQL, words->Client());
    RegisterConnection(std::make_unique<MyOldServerDriver>(params),
                       {ctype::MySQL, stype::MySQL, params.Server, "old", params.Database});
    const std::shared_ptr<ISQL> sql = TDatabaseManager::Instance()->GetSQL();
    ASSERT_TRUE(sql);
    for (const AnsiString& word : refused)
        EXPECT_EQ(sql->QuoteName(word), "`" + word + "`");
    EXPECT_EQ(sql->QuoteName("customer_id"), "customer_id");
    TDatabaseManager::SetDialectFactory(nullptr);
    TDatabaseManager::ReleaseInstance();
}
