// A result left before its end holds its session until its rest is dealt with: its statement is
// stopped on the server, never read to its end, unless its end has come already; how it ended
// is told to whoever asked. A sequence, which no rollback takes back, counts the rows the server
// produced.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/client/TClientFactory.h"
#include "support/ClientRows.h"
#include "support/TestServers.h"

namespace
{

struct TLeftCase {
    const char* Name;
    TClientKind Kind;
    const char* Rows; // %s stands for the sequence's name
    // Rows the sequence counts afterwards: -1 for fewer than the statement's million.
    long Taken;
    TLeftEnd::TKind End;
    const char* Why; // part of the failure's message
};

void PrintTo(const TLeftCase& left, std::ostream* out)
{
    *out << left.Name;
}

class LeftResultTest : public ::testing::TestWithParam<TLeftCase>
{
  protected:
    std::optional<TConnectParams> Params() const
    {
        return GetParam().Kind == TClientKind::PostgreSQL ? TestServers::PostgreSQL()
                                                          : TestServers::MariaDB();
    }
    // Named after the case: the cases run at once on one server.
    AnsiString Named(const char* sql) const
    {
        AnsiString text = sql;
        const AnsiString name = AnsiString("left_") + GetParam().Name;
        for (std::size_t at = text.find("%s"); at != AnsiString::npos; at = text.find("%s"))
            text.replace(at, 2, name);
        return text;
    }
};

} // namespace

TEST_P(LeftResultTest, ItsStatementIsStoppedUnlessEndedAndHowItEndedIsTold)
{
    QDB_NEED(params, Params());
    const TLeftCase& left = GetParam();
    const auto connection = CreateClientConnection(left.Kind, params);
    connection->Execute(Named("drop sequence if exists %s"));
    connection->Execute(Named("create sequence %s"));
    std::optional<TLeftEnd> told;
    {
        auto cursor = connection->Open(Named(left.Rows));
        cursor->WhenLeft([&](const TLeftEnd& end) { told = end; });
        std::vector<TCellRef> row;
        ASSERT_TRUE(cursor->Fetch(row));
    }
    EXPECT_FALSE(told) << "nothing is told before the session's next call";
    EXPECT_EQ(FirstCell(*connection, "select 'next'"), "next") << "the next statement runs";
    ASSERT_TRUE(told);
    EXPECT_EQ(told->Kind, left.End) << told->Why;
    EXPECT_NE(told->Why.find(left.Why), AnsiString::npos) << told->Why;
    const AnsiString taken = FirstCell(*connection, Named(left.Kind == TClientKind::PostgreSQL
                                                              ? "select last_value from %s"
                                                              : "select nextval(%s) - 1"));
    if (left.Taken < 0)
        EXPECT_LT(std::stol(taken), 1000000);
    else
        EXPECT_EQ(std::stol(taken), left.Taken);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, LeftResultTest,
    ::testing::Values(
        TLeftCase{"pg_streaming", TClientKind::PostgreSQL,
                  "select g, nextval('%s') from generate_series(1, 1000000) g", -1,
                  TLeftEnd::Stopped, "canceling statement"},
        TLeftCase{"pg_ended", TClientKind::PostgreSQL,
                  "select g, nextval('%s') from generate_series(1, 10) g", 10,
                  TLeftEnd::RanToItsEnd, ""},
        TLeftCase{"pg_failed", TClientKind::PostgreSQL,
                  "select nextval('%s'), 1 / (g - 3) from generate_series(1, 1000000) g", 3,
                  TLeftEnd::Failed, "division by zero"},
        TLeftCase{"my_streaming", TClientKind::MySQL,
                  "select seq, nextval(%s) from seq_1_to_1000000", -1, TLeftEnd::Stopped,
                  "interrupted"},
        TLeftCase{"my_ended", TClientKind::MySQL, "select seq, nextval(%s) from seq_1_to_10", 10,
                  TLeftEnd::RanToItsEnd, ""},
        TLeftCase{"my_failed", TClientKind::MySQL,
                  "select seq, nextval(%s), if(seq = 3, (select 1 union select 2), seq) "
                  "from seq_1_to_1000000",
                  3, TLeftEnd::Failed, "more than 1 row"}),
    [](const auto& info) { return std::string(info.param.Name); });
