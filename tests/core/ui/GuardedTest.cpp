// A command whose statement fails on a real server shows the server's message in the error box
// and leaves the program going: the same command runs again afterwards.
#include "core/ui/Guarded.h"

#include <gtest/gtest.h>

#include <QAction>

#include "core/EDatabaseError.h"
#include "core/access/TCustomConnection.h"
#include "core/ui/ErrorBox.h"
#include "support/TestServers.h"

namespace
{

// One error box the handler received, in place of showing it.
struct Box {
    AnsiString Message;
    AnsiString Caption;
};

struct ServerCase {
    const char* Name;
    TClientKind Kind;
    std::optional<TConnectParams> (*Params)();
};

// SetUp swaps in a handler that records each box, and TearDown restores the one it replaced so
// that later tests see the usual handler.
class GuardedTest : public ::testing::TestWithParam<ServerCase>
{
  protected:
    void SetUp() override
    {
        previous =
            ErrorBox::SetHandler([this](const AnsiString& message, const AnsiString& caption) {
                boxes.push_back({message, caption});
            });
    }
    void TearDown() override { ErrorBox::SetHandler(previous); }

    std::vector<Box> boxes;
    ErrorBox::Handler previous;
};

} // namespace

TEST_P(GuardedTest, AFailedStatementShowsTheServersMessageAndTheCommandRunsAgain)
{
    QDB_NEED(params, GetParam().Params());
    TCustomConnection connection(GetParam().Kind, params);
    connection.Open();
    AnsiString statement = "select * from qed_guarded_missing";
    bool databaseErrorSeen = false;
    QAction command;
    // The lambda notes that the error was an EDatabaseError and rethrows it. The test can then
    // check both the kind of error and that Guarded turned it into exactly one box rather than
    // letting it leave trigger.
    QObject::connect(&command, &QAction::triggered, &command, Guarded([&] {
        try {
            connection.Client().Execute(statement);
        } catch (const EDatabaseError&) {
            databaseErrorSeen = true;
            throw;
        }
    }));

    command.trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(databaseErrorSeen);
    EXPECT_NE(boxes[0].Message.find("qed_guarded_missing"), AnsiString::npos) << boxes[0].Message;
    EXPECT_EQ(boxes[0].Caption, "Quendralith");

    // A valid statement on the same connection must add no box.
    statement = "select 1";
    command.trigger();
    EXPECT_EQ(boxes.size(), 1u) << "the connection serves the next command";
}

// One instance per server, each named after its server.
INSTANTIATE_TEST_SUITE_P(
    Servers, GuardedTest,
    ::testing::Values(ServerCase{"PostgreSQL", TClientKind::PostgreSQL, &TestServers::PostgreSQL},
                      ServerCase{"MariaDB", TClientKind::MySQL, &TestServers::MariaDB}),
    [](const auto& info) { return std::string(info.param.Name); });
