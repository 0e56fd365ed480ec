// A result whose rows are still arriving meets, over its life, the next statement of its window,
// its window closing, its transaction ending, a disconnect, its session lost, another window
// opening and a table read beside it. Each case starts an endless (or failing) query in a SQL
// editor, shows its first rows, lets the event happen as the user makes it happen, and then
// reads what the grid holds, what the user was told and where, what the server still runs for
// the session, and what the next statement answers.
#include <functional>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "EditorWindowsFixture.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TStatusBar.h"
#include "childwin/TSynEdit.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/data/TDataSet.h"
#include "core/ui/TStatementWait.h"
#include "editor/T_ChildSQL.h"

namespace
{

// What the user does while the rows still come.
enum class TEvent {
    NextStatement,
    FailedThenNextStatement,
    WindowClosed,
    Rollback,
    Commit,
    Disconnect,
    SessionKilled,
    OtherWindowOpens,
};

struct TLifeCase {
    const char* Name;
    TEvent Event;
    // What the result's window tells afterwards (its status, or else the box of its next read),
    // a part of it; empty where nothing is to be told.
    const char* Told;
    // A part of what the window tells on Firebird, whose rows come on a session left free.
    const char* ToldOnFirebird;
};

const TLifeCase LifeCases[] = {
    {"NextStatement", TEvent::NextStatement, "The previous statement was stopped after ", ""},
    {"FailedThenNextStatement", TEvent::FailedThenNextStatement,
     "The previous statement failed after ", nullptr},
    {"WindowClosed", TEvent::WindowClosed, "", ""},
    {"Rollback", TEvent::Rollback, " as its transaction ended",
     "The rest of the result was not read as its transaction ended"},
    {"Commit", TEvent::Commit, " as its transaction ended",
     "The rest of the result was not read as its transaction ended"},
    {"Disconnect", TEvent::Disconnect, "The connection was closed while the result was read",
     "The connection was closed while the result was read"},
    {"SessionKilled", TEvent::SessionKilled, "The next statement runs on a new session", nullptr},
    {"OtherWindowOpens", TEvent::OtherWindowOpens, "", ""},
};

class ResultLifeOnDisplay : public EditorWindowsFixture
{
  protected:
    QString Endless() const
    {
        switch (GetParam()) {
        case TTestServer::PostgreSQL:
            // In the select list the series streams; in FROM the server builds it whole first.
            return "SELECT generate_series(1, 100000000) AS g";
        case TTestServer::MariaDB:
            return "SELECT seq FROM seq_1_to_100000000";
        case TTestServer::Firebird:
            break;
        }
        return "SELECT a.RDB$FIELD_NAME FROM RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c";
    }

    QString Answer() const
    {
        return GetParam() == TTestServer::Firebird ? "SELECT 42 FROM RDB$DATABASE" : "SELECT 42";
    }

    // Fails at its 5,000th row, after the grid has shown its first.
    QString FailingLate() const
    {
        return GetParam() == TTestServer::PostgreSQL
                   ? "SELECT 1 / (generate_series(1, 100000000) - 5000)"
                   : "SELECT seq, IF(seq = 5000, (SELECT 1 UNION SELECT 2), seq) FROM "
                     "seq_1_to_100000000";
    }

    // Statements the server runs for the session now, as another session sees them.
    int RunningFor(const AnsiString& id)
    {
        const AnsiString count =
            GetParam() == TTestServer::PostgreSQL
                ? "SELECT COUNT(*) FROM pg_catalog.pg_stat_activity WHERE state = 'active' AND "
                  "pid = " +
                      id
                : "SELECT COUNT(*) FROM information_schema.processlist WHERE command = 'Query' "
                  "AND id = " +
                      id;
        return std::stoi(OtherRows(count).at(0));
    }

    bool NothingRunsFor(const AnsiString& id)
    {
        return GetParam() == TTestServer::Firebird ||
               QTest::qWaitFor([&] { return RunningFor(id) == 0; }, 10000);
    }

    void InTransaction(const std::function<void(IBaseConnection&)>& call)
    {
        TStatementWait::Run([&] { call(*connection->Connection); });
    }

    // What the window tells of the result: its status, or else what its next read says.
    AnsiString Told(T_ChildSQL& window)
    {
        const AnsiString status = statusBarField->PanelText(0);
        if (!status.empty() || !errors.empty())
            return status;
        window.GridModel->FetchRest();
        QApplication::processEvents();
        return errors.empty() ? AnsiString() : errors.back();
    }

    void Live(const TLifeCase& life);
};

void ResultLifeOnDisplay::Live(const TLifeCase& life)
{
    const bool firebird = GetParam() == TTestServer::Firebird;
    const char* expected = firebird ? life.ToldOnFirebird : life.Told;
    if (!expected)
        return; // not a case of this server
    errors.clear();
    statusBarField->SetPanelText(0, "");
    const AnsiString id = SessionId();
    T_ChildSQL* window = ShownWindow();
    const bool transaction = life.Event == TEvent::Rollback || life.Event == TEvent::Commit;
    if (transaction)
        InTransaction([](IBaseConnection& server) { server.StartTransaction(); });
    Run(*window, life.Event == TEvent::FailedThenNextStatement ? FailingLate() : Endless());
    ASSERT_TRUE(errors.empty()) << errors[0];
    TDataSet& rows = *window->GridModel->DataSet();
    const int shown = rows.RecordCount();
    ASSERT_GT(shown, 0) << "the first rows show while the rest still comes";
    ASSERT_FALSE(rows.AllFetched());

    switch (life.Event) {
    case TEvent::NextStatement:
    case TEvent::FailedThenNextStatement:
        Run(*window, Answer());
        EXPECT_TRUE(errors.empty()) << errors[0];
        EXPECT_EQ(window->GridModel->index(0, 0).data().toString(), "42")
            << "the next statement ran";
        break;
    case TEvent::WindowClosed:
        window->close();
        QApplication::processEvents();
        EXPECT_TRUE(NothingRunsFor(id)) << "no statement of the closed window runs on";
        EXPECT_TRUE(errors.empty()) << errors[0];
        return;
    case TEvent::Rollback:
        InTransaction([](IBaseConnection& server) { server.Rollback(); });
        break;
    case TEvent::Commit:
        InTransaction([](IBaseConnection& server) { server.Commit(); });
        break;
    case TEvent::Disconnect:
        InTransaction([](IBaseConnection& server) { server.Close(); });
        break;
    case TEvent::SessionKilled:
        KillSession(id, TKill::Alone);
        break;
    case TEvent::OtherWindowOpens: {
        const int read = rows.RowsFetched();
        ShownWindow();
        EXPECT_EQ(rows.RowsFetched(), read) << "a window opening reads nothing of the result";
        EXPECT_FALSE(rows.AllFetched());
        EXPECT_TRUE(errors.empty()) << errors[0];
        return;
    }
    }
    QApplication::processEvents();
    if (life.Event != TEvent::NextStatement && life.Event != TEvent::FailedThenNextStatement) {
        EXPECT_EQ(window->GridModel->rowCount(), shown) << "the rows read stay";
        EXPECT_LT(rows.RowsFetched(), 1000000) << "the rest was not read to be thrown away";
    }
    const AnsiString told = Told(*window);
    if (*expected) {
        EXPECT_NE(told.find(expected), AnsiString::npos) << told;
    } else {
        EXPECT_EQ(told, "") << "nothing is told of a statement that had ended";
    }
    EXPECT_TRUE(NothingRunsFor(id)) << "the result's statement runs no more";
    if (life.Event != TEvent::SessionKilled && life.Event != TEvent::Disconnect) {
        EXPECT_TRUE(errors.empty()) << errors[0];
    }
    errors.clear();
    Run(*window, Answer());
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(window->GridModel->index(0, 0).data().toString(), "42");
    EXPECT_FALSE(connection->Connection->InTransaction()) << "the next statement ran alone";
}

} // namespace

TEST_P(ResultLifeOnDisplay, EveryEventEndsTheResultAsItsTableSays)
{
    for (const TLifeCase& life : LifeCases) {
        SCOPED_TRACE(life.Name);
        Live(life);
        CloseWindows();
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, ResultLifeOnDisplay,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
