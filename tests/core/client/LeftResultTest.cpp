// A result left before its end holds its session until the rest is dealt with: the program's
// own read is stopped on the server, any other is read to its end as the user's own client
// would. A sequence, which no rollback takes back, counts the rows the server produced.
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

#include "core/client/TClientFactory.h"
#include "support/ClientRows.h"
#include "support/TestServers.h"

namespace
{

struct TServer {
    const char* Name;
    TClientKind Kind;
    std::vector<const char*> Fixture; // %s stands for the sequence's name
    const char* Rows;                 // 1,000,000 rows, each taking a number of the sequence
    const char* Taken;
};

class LeftResultTest : public ::testing::TestWithParam<std::tuple<TServer, bool>>
{
  protected:
    const TServer& Server() const { return std::get<0>(GetParam()); }
    bool StopWhenLeft() const { return std::get<1>(GetParam()); }
    std::optional<TConnectParams> Params() const
    {
        return Server().Kind == TClientKind::PostgreSQL ? TestServers::PostgreSQL()
                                                        : TestServers::MariaDB();
    }
    // Named after the case: the cases run at once on one server.
    AnsiString Named(const char* sql) const
    {
        AnsiString text = sql;
        const AnsiString name = StopWhenLeft() ? "left_result_stopped" : "left_result_read";
        for (std::size_t at = text.find("%s"); at != AnsiString::npos; at = text.find("%s"))
            text.replace(at, 2, name);
        return text;
    }
};

} // namespace

TEST_P(LeftResultTest, TheProgramsOwnReadIsStoppedAndAnyOtherReadToItsEnd)
{
    QDB_NEED(params, Params());
    const auto connection = CreateClientConnection(Server().Kind, params);
    for (const char* sql : Server().Fixture)
        connection->Execute(Named(sql));
    {
        auto cursor = connection->Open(Named(Server().Rows));
        if (StopWhenLeft())
            cursor->StopWhenLeft();
        std::vector<TCellRef> row;
        ASSERT_TRUE(cursor->Fetch(row));
    }
    EXPECT_EQ(FirstCell(*connection, "select 'next'"), "next") << "the next statement runs";
    const long taken = std::stol(FirstCell(*connection, Named(Server().Taken)));
    if (StopWhenLeft())
        EXPECT_LT(taken, 1000000);
    else
        EXPECT_EQ(taken, 1000000);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, LeftResultTest,
    ::testing::Combine(
        ::testing::Values(TServer{"PostgreSQL",
                                  TClientKind::PostgreSQL,
                                  {"drop sequence if exists %s", "create sequence %s"},
                                  "select g, nextval('%s') from generate_series(1, 1000000) g",
                                  "select last_value from %s"},
                          TServer{"MariaDB",
                                  TClientKind::MySQL,
                                  {"drop sequence if exists %s", "create sequence %s"},
                                  "select seq, nextval(%s) from seq_1_to_1000000",
                                  "select nextval(%s) - 1"}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).Name) +
               (std::get<1>(info.param) ? "_Stopped" : "_Read");
    });
