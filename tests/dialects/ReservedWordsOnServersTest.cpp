// Each dialect quotes exactly the words its server reads as its own: every word the server
// reserves (read from the server, or probed where it keeps no list) goes between quotes, and
// names the server takes bare stay bare. A MySQL release without a keyword list quotes every
// word this MariaDB refuses.
#include <gtest/gtest.h>

#include "MyOldServerDriver.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "dialects/DialectFactory.h"
#include "dialects/ISQL.h"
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
    // Names the server takes bare: a keyword it does not reserve among them where it has one.
    std::vector<AnsiString> bare;
};

void PrintTo(const Server& server, std::ostream* out)
{
    *out << server.name;
}

class ReservedWordsOnServersTest : public ::testing::TestWithParam<Server>
{
  protected:
    void SetUp() override
    {
        const Server& s = GetParam();
        const std::optional<TConnectParams> params =
            s.kind == TClientKind::PostgreSQL ? TestServers::PostgreSQL()
            : s.kind == TClientKind::MySQL    ? TestServers::MariaDB()
                                              : TestServers::NewFirebirdDatabase("rwos_words");
        QDB_NEED(p, params);
        TDatabaseManager::ReleaseInstance();
        InstallDialectFactory();
        component = RegisterConnection(s.kind, p, {s.type, s.server, p.Server, p.User, p.Database});
        sql = TDatabaseManager::Instance()->GetSQL();
        ASSERT_TRUE(sql);
    }
    void TearDown() override
    {
        sql.reset();
        TDatabaseManager::SetDialectFactory(nullptr);
        TDatabaseManager::ReleaseInstance();
    }

    TCustomConnection* component = nullptr;
    std::shared_ptr<ISQL> sql;
};

TEST_P(ReservedWordsOnServersTest, QuotesEveryWordTheServerReservesAndNoOtherName)
{
    const Server& s = GetParam();
    const std::vector<AnsiString> words = ReservedWordTables::Words(s.kind, component->Client());
    ASSERT_GT(words.size(), 100u);
    for (const AnsiString& word : words) {
        EXPECT_EQ(sql->QuoteName(word), ReservedWordTables::Quoted(s.kind, word));
        EXPECT_EQ(sql->QuoteSimpleName(word), ReservedWordTables::Quoted(s.kind, word));
    }
    for (const AnsiString& name : s.bare)
        EXPECT_EQ(sql->QuoteName(name), name);
}

INSTANTIATE_TEST_SUITE_P(Servers, ReservedWordsOnServersTest,
                         ::testing::Values(Server{"PostgreSQL",
                                                  TClientKind::PostgreSQL,
                                                  ctype::PostgreSQL,
                                                  stype::PostgreSQL,
                                                  {"name", "type", "value", "data", "customer_id"}},
                                           Server{"MariaDB",
                                                  TClientKind::MySQL,
                                                  ctype::MySQL,
                                                  stype::MySQL,
                                                  {"customer_id", "Orders", "t1"}},
                                           Server{"Firebird",
                                                  TClientKind::Firebird,
                                                  ctype::Firebird,
                                                  stype::Firebird,
                                                  {"NAME", "TYPE", "DATA", "CUSTOMER_ID"}}),
                         [](const ::testing::TestParamInfo<Server>& info) {
                             return info.param.name;
                         });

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

} // namespace
