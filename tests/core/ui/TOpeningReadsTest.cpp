// The lists a window opens with wait while the user's result still holds the session with rows
// to come, and are read once it has ended, each event of their table met as the session meets
// it: a result read to its end, stopped, read for another call, gone with the session; a table's
// rows, left to be read again, keep nothing waiting; a new result by then is waited for too; a
// statement running then is let end first; a window gone reads nothing; a read failing later is
// told and the others still run.
#include "core/ui/TOpeningReads.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include <QTest>

#include "core/ui/ErrorBox.h"
#include "core/ui/TStatementWait.h"
#include "support/TScriptedConnection.h"

namespace
{

// A session whose results hold it while their rows come, as libpq's and libmariadb's do.
class THoldingConnection : public TScriptedConnection
{
  protected:
    bool DoStreamsHoldSession() const override { return true; }
};

class TOpeningReadsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        session.OnContaining("select").Returns({TScriptedConnection::Column("n", ftInteger)},
                                               {{"1"}, {"2"}});
        previous = ErrorBox::SetHandler(
            [this](const AnsiString& message, const AnsiString&) { told.push_back(message); });
        reads = std::make_unique<TOpeningReads>(nullptr, [this] { return &session; });
        QObject::connect(reads.get(), &TOpeningReads::WaitingChanged,
                         [this](bool waiting) { shownWaiting.push_back(waiting); });
    }
    void TearDown() override { ErrorBox::SetHandler(previous); }

    // A result of the user's streaming on the session; readsRest: its holder reads the rest
    // when another call wants the session (a table's rows are left to be read again instead).
    std::unique_ptr<TClientCursor> Streaming(bool readsRest = true)
    {
        std::unique_ptr<TClientCursor> rows = session.Open("select n");
        rows->WhenSessionWanted(
            [cursor = rows.get()](TRestWanted wanted) {
                std::vector<TCellRef> row;
                if (wanted == TRestWanted::Read)
                    while (cursor->Fetch(row)) {
                    }
            },
            readsRest);
        return rows;
    }

    // A read that notes that it ran, and whether a statement was running then.
    std::function<void()> Noting(int number)
    {
        return [this, number] {
            ran.push_back(number);
            ranInsideAWait = ranInsideAWait || TStatementWait::Running();
        };
    }

    // What ran once the window's thread has had time to take what the session told.
    std::vector<int> RanAfterEvents()
    {
        QTest::qWait(4 * TOpeningReads::RetryMs);
        return ran;
    }

    THoldingConnection session;
    std::unique_ptr<TOpeningReads> reads;
    std::vector<int> ran;
    std::vector<bool> shownWaiting;
    std::vector<AnsiString> told;
    bool ranInsideAWait = false;
    ErrorBox::Handler previous;
};

// How the result the reads wait for comes to its end.
struct TEndCase {
    const char* Name;
    std::function<void(std::unique_ptr<TClientCursor>& rows, TClientConnection& session)> End;
};

const TEndCase EndCases[] = {
    {"ReadToItsEnd",
     [](std::unique_ptr<TClientCursor>& rows, TClientConnection&) {
         std::vector<TCellRef> row;
         while (rows->Fetch(row)) {
         }
     }},
    {"Stopped", [](std::unique_ptr<TClientCursor>& rows, TClientConnection&) { rows.reset(); }},
    {"ReadForAnotherCall",
     [](std::unique_ptr<TClientCursor>&, TClientConnection& session) {
         session.Execute("update t set n = 1");
     }},
    {"ReadForAStatementInTheWait",
     [](std::unique_ptr<TClientCursor>&, TClientConnection& session) {
         // The statement goes on after the rest was read for it.
         TStatementWait::Run([&] {
             session.Execute("update t set n = 1");
             std::this_thread::sleep_for(std::chrono::milliseconds(300));
         });
     }},
    {"GoneWithTheSession",
     [](std::unique_ptr<TClientCursor>&, TClientConnection& session) { session.Disconnect(); }},
};

} // namespace

TEST_F(TOpeningReadsTest, OnAFreeSessionTheReadsRunAtOnce)
{
    reads->Read(Noting(1));
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_FALSE(reads->Waiting());
    EXPECT_TRUE(shownWaiting.empty());
}

TEST_F(TOpeningReadsTest, ATablesRowsLeftToBeReadAgainKeepNothingWaiting)
{
    const std::unique_ptr<TClientCursor> rows = Streaming(false);
    reads->Read(Noting(1));
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_FALSE(reads->Waiting());
}

TEST_F(TOpeningReadsTest, TheReadsWaitForTheResultAndRunInTheirOrderOnceItHasEnded)
{
    for (const TEndCase& end : EndCases) {
        SCOPED_TRACE(end.Name);
        ran.clear();
        shownWaiting.clear();
        std::unique_ptr<TClientCursor> rows = Streaming();
        reads->Read(Noting(1));
        reads->Read(Noting(2));
        EXPECT_TRUE(reads->Waiting());
        EXPECT_EQ(shownWaiting, std::vector<bool>{true});
        EXPECT_TRUE(RanAfterEvents().empty()) << "nothing runs while the rest is to be read";

        end.End(rows, session);
        EXPECT_EQ(RanAfterEvents(), (std::vector<int>{1, 2}));
        EXPECT_FALSE(reads->Waiting());
        EXPECT_EQ(shownWaiting, (std::vector<bool>{true, false}));
        EXPECT_FALSE(ranInsideAWait) << "a statement running when the result ended ended first";
        EXPECT_TRUE(told.empty());
    }
}

TEST_F(TOpeningReadsTest, ANewResultHoldingTheSessionByThenIsWaitedForToo)
{
    std::unique_ptr<TClientCursor> first = Streaming();
    reads->Read(Noting(1));
    // The next statement of the result's window stops it and streams rows of its own.
    first.reset();
    std::unique_ptr<TClientCursor> second = Streaming();
    EXPECT_TRUE(RanAfterEvents().empty());
    EXPECT_TRUE(reads->Waiting());
    second.reset();
    EXPECT_EQ(RanAfterEvents(), std::vector<int>{1});
}

TEST_F(TOpeningReadsTest, AWindowGoneBeforeTheResultEndedReadsNothing)
{
    std::unique_ptr<TClientCursor> rows = Streaming();
    reads->Read(Noting(1));
    reads.reset();
    rows.reset();
    EXPECT_TRUE(RanAfterEvents().empty());
}

TEST_F(TOpeningReadsTest, AReadFailingLaterIsToldAndTheOthersRun)
{
    std::unique_ptr<TClientCursor> rows = Streaming();
    reads->Read([] { throw std::runtime_error("the catalog cannot be read"); });
    reads->Read(Noting(2));
    rows.reset();
    EXPECT_EQ(RanAfterEvents(), std::vector<int>{2});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("the catalog cannot be read"), AnsiString::npos) << told[0];
}
