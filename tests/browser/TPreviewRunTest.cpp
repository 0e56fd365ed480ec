/*
 * Tests the preview's run of SQL: which PostgreSQL statements must run outside a transaction
 * block, and how a failed run reports back. The failure tests drive an Oracle query over
 * TScriptedConnection, which answers a statement containing "missing" with a scripted error or a
 * lost session. The run must rethrow EDatabaseError with its SQLSTATE, line and lost-session flag
 * intact, call the marking callback with the error's place, and leave only a transaction the user
 * had opened. Scripts are split into pieces with their starting lines, so an error's line inside a
 * piece is moved to its line in the whole text.
 */
#include "browser/TPreviewRun.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "core/EDatabaseError.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/access/TQueryOracle.h"
#include "support/TScriptedConnection.h"

// Leading line and block comments are skipped and case does not matter; VACUUM, CREATE DATABASE
// and the CONCURRENTLY forms count, the plain forms and a keyword inside a string literal do not,
// and another server never does.
TEST(TPreviewRun, KnowsPostgreSQLsStatementsThatRefuseATransactionBlock)
{
    const struct {
        ServerType server;
        const char* text;
        bool outside;
    } cases[] = {
        {stype::PostgreSQL, "VACUUM FULL t", true},
        {stype::PostgreSQL, "  -- maintenance\n/* all */ vacuum;", true},
        {stype::PostgreSQL, "create unique index concurrently ix on t (a)", true},
        {stype::PostgreSQL, "CREATE INDEX CONCURRENTLY ix ON t (a)", true},
        {stype::PostgreSQL, "DROP INDEX CONCURRENTLY ix", true},
        {stype::PostgreSQL, "REINDEX TABLE CONCURRENTLY t", true},
        {stype::PostgreSQL, "CREATE DATABASE d", true},
        {stype::PostgreSQL, "CREATE INDEX ix ON t (a)", false},
        {stype::PostgreSQL, "REINDEX TABLE t", false},
        {stype::PostgreSQL, "ANALYZE t", false},
        {stype::PostgreSQL, "SELECT 'VACUUM'", false},
        {stype::Firebird, "VACUUM t", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPreviewRun::RunsOutsideTransaction(c.server, c.text), c.outside) << c.text;
}

namespace
{

// The preview's run over the scripted driver, for a server that cannot run here.
class TPreviewRunFailureTest : public ::testing::Test
{
  protected:
    // The scripted driver is owned by the connection component; the managed connection and the
    // query both work over that one component.
    void SetUp() override
    {
        auto scripted = std::make_unique<TScriptedConnection>();
        // Taken before the move, as the unique_ptr is empty afterwards.
        driver = scripted.get();
        component = std::make_unique<TCustomConnection>(std::move(scripted));
        managed.BindConnection(component.get(), {ctype::Oracle, stype::Oracle, "srv", "u", ""});
        query = std::make_shared<TQueryOracle>(component.get(), false, SQLSyntaxOf(stype::Oracle));
    }

    // Not owning: valid for as long as component holds the driver.
    TScriptedConnection* driver = nullptr;
    std::unique_ptr<TCustomConnection> component;
    TManagedConnection managed;
    std::shared_ptr<IBaseQuery> query;
};

} // namespace

// The dialog learns what the server said, and where: the error keeps its code, its place and a
// lost session, whether the preview ran in a transaction of its own or in the user's.
TEST_F(TPreviewRunFailureTest, AFailedRunRaisesTheServersErrorWithItsType)
{
    // Each case fails the same update either with an Oracle error or with a lost session, in its
    // own or the user's transaction.
    const struct {
        const char* Name;
        bool UsersTransaction;
        bool Lost;
        const char* Message;
        const char* SqlState;
        int Line;
    } cases[] = {
        {"own transaction", false, false, "ORA-00942: table or view does not exist", "42S02", 2},
        {"user's transaction", true, false, "ORA-00942: table or view does not exist", "42S02", 2},
        {"session lost", false, true, "server closed the connection unexpectedly", "08006", -1},
    };
    for (const auto& c : cases) {
        // The user's transaction is open before the run, so the run must not end it.
        if (c.UsersTransaction)
            managed.Connection->StartTransaction();
        if (c.Lost)
            driver->OnContaining("missing").LosesConnection().Times(1);
        else
            driver->OnContaining("missing")
                .Fails("ORA-00942: table or view does not exist", "42S02", 2, 5)
                .Times(1);
        // Every position the run hands to the editor is collected here.
        std::vector<TErrorPosition> marked;
        try {
            TPreviewRun::Run(*managed.Connection, stype::Oracle, *query,
                             "update t\nset a = (select b from missing)",
                             [&](TErrorPosition at) { marked.push_back(at); });
            ADD_FAILURE() << c.Name << ": the run did not fail";
        } catch (const EDatabaseError& error) {
            // rfind at position 0 checks that the message starts the text, whatever detail the
            // driver adds after it.
            EXPECT_EQ(AnsiString(error.what()).rfind(c.Message, 0), 0u) << c.Name;
            EXPECT_EQ(error.SqlState, c.SqlState) << c.Name;
            EXPECT_EQ(error.Line, c.Line) << c.Name;
            EXPECT_EQ(error.ConnectionLost, c.Lost) << c.Name;
        } catch (const std::exception& error) {
            ADD_FAILURE() << c.Name << ": the error lost its type: " << error.what();
        }
        // A position is marked only when the error has a line above zero.
        if (c.Line > 0) {
            ASSERT_EQ(marked.size(), 1u) << c.Name;
            EXPECT_EQ(marked[0].Line, 2) << c.Name;
            EXPECT_EQ(marked[0].Column, 5) << c.Name;
        } else {
            EXPECT_TRUE(marked.empty()) << c.Name;
        }
        // The run's own transaction never stays open, and a lost session ends the user's one too.
        EXPECT_EQ(managed.Connection->InTransaction(), c.UsersTransaction && !c.Lost)
            << c.Name << ": only the user's transaction outlives the run";
        // Clears what this case left so the next one starts outside a transaction.
        if (managed.Connection->InTransaction())
            managed.Connection->Rollback();
    }
}

// A text of several statements runs them one by one in one transaction; the one that fails
// has its line marked in the whole text, and nothing of the run stays.
TEST_F(TPreviewRunFailureTest, AScriptsFailingStatementIsMarkedOnItsLineOfTheText)
{
    const AnsiString text = "create table t (a int);\n\ncomment on column t.a\n  is missing;";
    // Each piece keeps its statement text and the line of the whole text it starts on.
    const std::vector<TPreviewRun::TPiece> pieces = TPreviewRun::Pieces(text, TSQLSyntax::Oracle);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].Text, "create table t (a int);");
    EXPECT_EQ(pieces[0].Line, 1);
    EXPECT_EQ(pieces[1].Text, "comment on column t.a\n  is missing;");
    EXPECT_EQ(pieces[1].Line, 3);

    driver->OnContaining("missing").Fails("ORA-01780: string literal required", "HY000", 2, 6);
    std::vector<TErrorPosition> marked;
    EXPECT_THROW(TPreviewRun::RunPieces(*managed.Connection, stype::Oracle, *query, pieces, true,
                                        [&](TErrorPosition at) { marked.push_back(at); }),
                 EDatabaseError);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].Line, 4);
    EXPECT_EQ(marked[0].Column, 6);
    // The failure leaves no open transaction, so the table created by the first piece does not
    // stay.
    EXPECT_FALSE(managed.Connection->InTransaction());
}
