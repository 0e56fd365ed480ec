// The run decisions against the servers that cannot run here (Oracle, SQL Server), through
// the scripted driver: what is sent, in which transaction, and where errors are said to lie.
#include <condition_variable>
#include <gtest/gtest.h>
#include <map>
#include <mutex>

#include "childwin/TScriptedPrompt.h"
#include "childwin/TStatementRules.h"
#include "core/EDatabaseError.h"
#include "core/Exception.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/access/TQueryMSSQL.h"
#include "core/access/TQueryOracle.h"
#include "core/data/TParams.h"
#include "editor/TStatementRunner.h"
#include "support/TScriptedConnection.h"
#include "support/TWaitWatch.h"

namespace
{

// Bind builds the whole chain again on each call: the scripted driver, the component owning it,
// the managed session, the query and the runner. Other members such as values, bound, prompt and
// errorAt carry over between calls.
class StatementRunnerScriptedTest : public ::testing::Test
{
  protected:
    void
    Bind(ConnectionType connectionType, ServerType serverType,
         std::unique_ptr<TScriptedConnection> scripted = std::make_unique<TScriptedConnection>())
    {
        // The raw pointer is taken before the move, because after it scripted is empty. From then
        // on component owns the driver.
        driver = scripted.get();
        component = std::make_unique<TCustomConnection>(std::move(scripted));
        managed.BindConnection(component.get(), {connectionType, serverType, "srv", "u", ""});
        const TSQLSyntax syntax = SQLSyntaxOf(serverType);
        // SQL Server gets TQueryMSSQL, and any other connection type, Oracle and DB2 here, gets
        // TQueryOracle.
        if (connectionType == ctype::MSSQL)
            query = std::make_shared<TQueryMSSQL>(component.get(), false, syntax);
        else
            query = std::make_shared<TQueryOracle>(component.get(), false, syntax);
        runner = std::make_unique<TStatementRunner>(managed, *query, prompt, Hooks());
    }

    TStatementRunner::THooks Hooks()
    {
        // The first hook binds the parameter values and the last records where the error lies. The
        // three in between do nothing.
        return {[this](const std::vector<AnsiString>& names) { BindValues(names); }, [] {}, [] {},
                [] {},
                [this](int line, int column) {
                    errorAt = {line, column};
                }};
    }

    // The values of the parameters, as the parameter panel gives them.
    void BindValues(const std::vector<AnsiString>& names)
    {
        // Each call records the names, then rebuilds Params from scratch as string inputs in the
        // order given. A name missing from values gets an empty string, because the map's
        // operator[] inserts it.
        bound.push_back(names);
        query->Params->Clear();
        for (const AnsiString& name : names)
            query->Params->CreateParam(ftString, name, pdInput).SetAsString(values[name]);
    }

    // Runs the text as the editor reads and runs it.
    TStatementRunner::TOutcome Run(const AnsiString& text, bool multiProcess)
    {
        // The runner gets the text wrapped in a TStatementScript for the managed session, the same
        // object the editor hands it.
        return runner->Run(TStatementScript(text, managed), multiProcess);
    }

    TScriptedConnection* driver = nullptr;
    std::unique_ptr<TCustomConnection> component;
    TManagedConnection managed;
    std::shared_ptr<IBaseQuery> query;
    TScriptedPrompt prompt;
    std::unique_ptr<TStatementRunner> runner;
    std::map<AnsiString, AnsiString> values;
    // The names bound before each run.
    std::vector<std::vector<AnsiString>> bound;
    // errorAt stays {0, 0} until the error hook reports a place, so tests reset it before each
    // case.
    std::pair<int, int> errorAt{0, 0};
};

// A server that finishes the statement it runs when asked to stop it (the request came too late
// for it): a statement containing "waits" runs until that request comes.
class TFinishingServer : public TScriptedConnection
{
  public:
    // The flag is set under the lock and then waiters are woken. Because the wait below checks the
    // flag, a cancel that comes before the wait still lets it go.
    void DoCancel() override
    {
        {
            std::lock_guard lock(mutex_);
            asked_ = true;
        }
        askedToStop_.notify_all();
    }

  protected:
    std::int64_t DoExecute(const AnsiString& sql, const std::vector<TValue>& params) override
    {
        // Only a statement containing "waits" blocks. It then runs as any other, so it counts as
        // sent even though a stop was asked for.
        if (sql.find("waits") != AnsiString::npos) {
            std::unique_lock lock(mutex_);
            askedToStop_.wait(lock, [this] { return asked_; });
        }
        return TScriptedConnection::DoExecute(sql, params);
    }

  private:
    std::mutex mutex_;
    std::condition_variable askedToStop_;
    bool asked_ = false;
};

} // namespace

TEST_F(StatementRunnerScriptedTest, AScriptCancelledBetweenTwoStatementsSaysNoneOfItWasKept)
{
    // Oracle with the finishing server, so "insert waits" runs until the cancel comes.
    Bind(ctype::Oracle, stype::Oracle, std::make_unique<TFinishingServer>());
    // The first statement changes a row: the rest run in one wait whose box counts them.
    driver->OnContaining("insert a").Affects(1);
    prompt.Answers = {true};
    TWaitWatch watch(TStopBy::CancelButton);
    try {
        Run("insert a;\ninsert b;\ninsert waits;\ninsert d;\ninsert e;", true);
        ADD_FAILURE() << "the script ran to its end";
    } catch (const Exception& error) {
        // Statements 1 to 3 were sent and "insert waits" finished, so the cancel is noticed before
        // statement 4, "insert d".
        EXPECT_EQ(error.Message(), "Cancelled before statement 4 of 5\nThe script's transaction "
                                   "was rolled back: none of its statements were kept.");
    }
    watch.End();
    EXPECT_TRUE(watch.BoxSeen);
    EXPECT_EQ(driver->Texts(), (std::vector<AnsiString>{"insert a", "insert b", "insert waits"}));
    // The script ran in its own transaction: it was started and rolled back, with no commit.
    EXPECT_EQ(driver->Events, (std::vector<AnsiString>{"connect", "start", "rollback"}));
    EXPECT_FALSE(managed.Connection->InTransaction());
}

TEST_F(StatementRunnerScriptedTest, OracleErrorPositionAndRollbackOfTheRunsOwnTransaction)
{
    Bind(ctype::Oracle, stype::Oracle);
    driver->OnContaining("bad").Fails("ORA-00942: table or view does not exist", "42S02", 2, 5);
    try {
        Run("update t\nset a = bad", false);
        FAIL() << "the error must reach the window";
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "ORA-00942: table or view does not exist");
        EXPECT_EQ(error.SqlState, "42S02") << "the error keeps its code up to the error box";
    }
    EXPECT_EQ(errorAt, std::make_pair(2, 5));
    EXPECT_EQ(driver->Events, (std::vector<AnsiString>{"connect", "start", "rollback"}));
    // A single failing update is refused before any question is asked, and its own transaction is
    // rolled back.
    EXPECT_TRUE(prompt.Asked.empty());

    driver->OnContaining("zero").Fails("ORA-1", "", 0, 0);
    EXPECT_THROW(Run("update zero", false), Exception);
    // A place of 0, 0 from the server reaches the hook as 1, 1.
    EXPECT_EQ(errorAt, std::make_pair(1, 1)) << "a 0 counts as 1";
}

// The lines a message names are the server's (a line of the procedure that failed, a line of
// the batch): the message is shown as it came, and the caret goes where the error fields say.
TEST_F(StatementRunnerScriptedTest, TheMessageStaysAsTheServerWroteIt)
{
    // Both messages name lines (3, 7, 2, 4, 5) that are not where the error fields point. The
    // message must still come through unchanged.
    const AnsiString oracle = "ORA-20001: order line 3 has no price\nORA-06512: at \"SCOTT.P\", "
                              "line 7\nORA-06512: at line 2";
    const AnsiString sqlServer = "Msg 50000, Level 16, State 1, Procedure p, Line 4\nline 5 fails";
    const struct {
        ConnectionType Connection;
        ServerType Server;
        AnsiString Message;
        int Line;
        std::pair<int, int> ErrorAt;
    } cases[] = {
        {ctype::Oracle, stype::Oracle, oracle, 3, {3, 1}},
        {ctype::MSSQL, stype::MSSQL, sqlServer, 3, {3, 0}},
    };
    for (const auto& c : cases) {
        Bind(c.Connection, c.Server);
        // Bind does not reset errorAt, so each case starts from {0, 0} here.
        errorAt = {0, 0};
        driver->OnContaining("p(").Fails(c.Message, "", c.Line, 1);
        try {
            Run("begin\n  null;\n  p(1);\nend;", false);
            ADD_FAILURE() << "the run did not fail";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.what(), c.Message);
        }
        EXPECT_EQ(errorAt, c.ErrorAt) << c.Message;
    }
}

TEST_F(StatementRunnerScriptedTest, SqlServerGivesTheLineOnly)
{
    Bind(ctype::MSSQL, stype::MSSQL);
    driver->OnContaining("bad").Fails("Invalid object name 'bad'.", "42S02", 3, 9);
    EXPECT_THROW(Run("select *\nfrom\nbad", false), Exception);
    EXPECT_EQ(errorAt, std::make_pair(3, 0));
    EXPECT_TRUE(driver->Events.empty() || driver->Events.back() != "rollback")
        << "a result set has no transaction of its own";
}

TEST_F(StatementRunnerScriptedTest, MultiStatementRunKeepsTheUsersWorkThroughASavepoint)
{
    struct Case {
        ConnectionType connectionType;
        ServerType serverType;
        const char* set;
        const char* rollbackTo;
        // What follows the rollback: the savepoint let go where the server can.
        const char* release;
    };
    const Case cases[] = {
        {ctype::Oracle, stype::Oracle, "SAVEPOINT quendralith_run",
         "ROLLBACK TO SAVEPOINT quendralith_run", nullptr},
        {ctype::MSSQL, stype::MSSQL, "SAVE TRANSACTION quendralith_run",
         "ROLLBACK TRANSACTION quendralith_run", nullptr},
        {ctype::DB2, stype::DB2, "SAVEPOINT quendralith_run ON ROLLBACK RETAIN CURSORS",
         "ROLLBACK TO SAVEPOINT quendralith_run", "RELEASE SAVEPOINT quendralith_run"},
    };
    for (const Case& c : cases) {
        Bind(c.connectionType, c.serverType);
        managed.Connection->StartTransaction();
        driver->OnContaining("fails").Fails("no such table");
        prompt.Answers = {true};
        EXPECT_THROW(Run("insert a;\ninsert fails;\ninsert c;", true), Exception);
        const std::vector<AnsiString> sent = driver->Texts();
        // At least four texts are sent: the savepoint, "insert a", "insert fails" and the rollback
        // to the savepoint.
        ASSERT_GE(sent.size(), 4u);
        EXPECT_EQ(sent[0], c.set);
        if (c.release) {
            EXPECT_EQ(sent[sent.size() - 2], c.rollbackTo);
            EXPECT_EQ(sent.back(), c.release);
        } else {
            EXPECT_EQ(sent.back(), c.rollbackTo);
        }
        // No rollback event means the user's transaction itself was never rolled back, only undone
        // back to the savepoint.
        EXPECT_EQ(std::count(driver->Events.begin(), driver->Events.end(), "rollback"), 0);
        EXPECT_TRUE(managed.Connection->InTransaction()) << "the user's transaction stays open";
        // The question counts the script's statements: 3.
        EXPECT_EQ(prompt.Asked.back().Text, "3 queries will be proceeded.\nDo you accept?");
    }
}

TEST_F(StatementRunnerScriptedTest, WithoutASavepointTheMessageSaysTheTransactionWent)
{
    Bind(ctype::Oracle, stype::Oracle);
    managed.Connection->StartTransaction();
    // Setting the savepoint fails, so the run goes on without one. Its failure then ends in a full
    // rollback, the last event.
    driver->OnContaining("SAVEPOINT").Fails("savepoints not supported");
    driver->OnContaining("fails").Fails("no such table");
    prompt.Answers = {true};
    try {
        Run("insert a;\ninsert fails;\n", true);
        FAIL();
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "no such table\nThe server could not set a savepoint: the "
                                   "whole open transaction was rolled back.");
    }
    EXPECT_EQ(driver->Events.back(), "rollback");
}

// Every statement of a script gets the values of its own markers, also after one has changed
// rows: the script's names are bound once before it runs, and each statement binds its own.
TEST_F(StatementRunnerScriptedTest, EveryStatementOfAScriptGetsTheValuesOfItsOwnMarkers)
{
    Bind(ctype::Oracle, stype::Oracle);
    // Rows affected are 0, 2 and 1, making the 3 of the status line. Two questions are queued and
    // both answered yes.
    driver->OnContaining("one").Affects(0);
    driver->OnContaining("two").Affects(2);
    driver->OnContaining("three").Affects(1);
    values = {{"p", "first"}, {"q", "second"}};
    prompt.Answers = {true, true};
    const TStatementRunner::TOutcome outcome =
        Run("insert one :p;\ninsert two :q, :p;\ninsert three :q;\n", true);
    // The names are bound once for the whole script, in first-seen order: p, q.
    EXPECT_EQ(bound, (std::vector<std::vector<AnsiString>>{{"p", "q"}}));
    // Each statement gets only its own markers, in its own order. "insert two :q, :p" gets
    // "second", then "first".
    const std::vector<std::vector<AnsiString>> sent = {{"first"}, {"second", "first"}, {"second"}};
    ASSERT_EQ(driver->Statements.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        std::vector<AnsiString> given;
        for (const TValue& value : driver->Statements[i].Params)
            given.push_back(value.Text);
        EXPECT_EQ(given, sent[i]) << driver->Statements[i].Sql;
    }
    EXPECT_EQ(outcome.Status, "3 row(s) were affected.");
    EXPECT_EQ(prompt.Asked.back().Text, "3 rows will be affected.\nDo you accept?");
    // The script ran in its own transaction, and that transaction was committed.
    EXPECT_EQ(driver->Events.back(), "commit");
}

// A trigger's source goes whole, with its final ";" and its :new and :old untouched: they are
// the trigger's own, not parameters of the run.
TEST_F(StatementRunnerScriptedTest, OracleTriggerBodiesGoWholeWithTheirBindVariables)
{
    // Each source must go as one text. The first holds a string with ";" and a newline, the second
    // a comment before "trigger", and the third is in upper case with a line break before TRIGGER.
    const char* sources[] = {
        "create or replace trigger trg before insert on t for each row\nbegin\n"
        "  :new.id := nvl(:old.id, 1);\n  :new.note := 'a;\nb';\nend;",
        "create or replace /* audited */ trigger trg before update on t for each row\nbegin\n"
        "  :new.changed := sysdate;\nend;",
        "CREATE OR REPLACE\n  TRIGGER trg AFTER DELETE ON t FOR EACH ROW\nBEGIN\n"
        "  insert into log values (:old.id);\nEND;",
    };
    for (const char* source : sources) {
        // Rebinding gives a fresh driver, so Texts holds only this source. The prompt carries
        // over, so Asked is cleared by hand.
        Bind(ctype::Oracle, stype::Oracle);
        prompt.Asked.clear();
        prompt.Answers = {true};
        Run(source, true);
        EXPECT_EQ(driver->Texts(), std::vector<AnsiString>{source}) << source;
        ASSERT_EQ(prompt.Asked.size(), 1u) << "only the question before a create";
        EXPECT_EQ(driver->Events.back(), "commit");
    }
}

// A failed run reaches the window's error box and the run's callers as the server's error:
// its code, its place and a lost session stay, in the run's own transaction as in the
// user's, behind a savepoint or without one.
TEST_F(StatementRunnerScriptedTest, AFailedRunRaisesTheServersErrorWithItsType)
{
    const AnsiString refused = "ORA-00904: invalid identifier";
    const struct {
        const char* Name;
        bool UsersTransaction;
        bool Savepoints;
        bool Lost;
        AnsiString Message;
        const char* SqlState;
        std::pair<int, int> ErrorAt;
    } cases[] = {
        {"own transaction",
         false,
         true,
         false,
         refused + TStatementRules::ScriptRolledBackNote,
         "42000",
         {2, 8}},
        {"user's transaction", true, true, false, refused, "42000", {2, 8}},
        {"user's transaction without savepoints",
         true,
         false,
         false,
         refused + TStatementRules::NoSavepointNote,
         "42000",
         {2, 8}},
        {"session lost in the user's transaction",
         true,
         true,
         true,
         "server closed the connection unexpectedly",
         "08006",
         {0, 0}},
    };
    for (const auto& c : cases) {
        Bind(ctype::Oracle, stype::Oracle);
        errorAt = {0, 0};
        if (c.UsersTransaction)
            managed.Connection->StartTransaction();
        // Failing every "SAVEPOINT" text stands for a server that cannot set one.
        if (!c.Savepoints)
            driver->OnContaining("SAVEPOINT").Fails("savepoints not supported");
        if (c.Lost)
            driver->OnContaining("fails").LosesConnection();
        else
            driver->OnContaining("fails").Fails(refused, "42000", 1, 8);
        prompt.Answers = {true};
        try {
            Run("insert a;\ninsert fails;\ninsert c;", true);
            ADD_FAILURE() << c.Name << ": the run did not fail";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(AnsiString(error.what()).substr(0, c.Message.size()), c.Message) << c.Name;
            EXPECT_EQ(error.SqlState, c.SqlState) << c.Name;
            EXPECT_EQ(error.ConnectionLost, c.Lost) << c.Name;
        } catch (const std::exception& error) {
            ADD_FAILURE() << c.Name << ": the error lost its type: " << error.what();
        }
        EXPECT_EQ(errorAt, c.ErrorAt) << c.Name;
    }
}
