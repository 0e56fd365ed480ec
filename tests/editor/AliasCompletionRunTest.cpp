// The table completion list beside the user's other work on the real servers: a "." typed in
// a comment or a string, and a list whose delay ends while a statement of the window runs.
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QCoreApplication>

#include "SQLEditorWindowFixture.h"
#include "childwin/TCompletionPopup.h"
#include "childwin/TCompletionProposal.h"
#include "childwin/TDataSetTableModel.h"
#include "core/ui/TStatementWait.h"
#include "dialects/DialectFactory.h"
#include "dialects/ISQL.h"
#include "support/RegisterConnection.h"
#include "support/TWaitWatch.h"
#include "support/TestServers.h"
#include "support/UserInput.h"

namespace
{

struct TRunServer {
    const char* Name;
    TClientKind Kind;
    ConnectionType Connection;
    ServerType Server;
    std::optional<TConnectParams> (*Params)();
    // A statement that takes a while and names the table's alias e.
    const char* SlowTail;
};

void PrintTo(const TRunServer& server, std::ostream* out)
{
    *out << server.Name;
}

const TRunServer RunServers[] = {
    {"PostgreSQL", TClientKind::PostgreSQL, ctype::PostgreSQL, stype::PostgreSQL,
     TestServers::PostgreSQL, " e, pg_sleep(0.6)"},
    {"MariaDB", TClientKind::MySQL, ctype::MySQL, stype::MySQL, TestServers::MariaDB,
     " e, (select sleep(0.6)) s"},
};

// A table of three rows of the test's own, and a window whose list opens `delay` ms after a ".".
class AliasCompletionRunTest : public SQLEditorWindowFixture,
                               public ::testing::WithParamInterface<TRunServer>
{
  protected:
    void SetUp() override
    {
        SQLEditorWindowFixture::SetUp();
        InstallDialectFactory();
        const std::optional<TConnectParams> params = GetParam().Params();
        if (!params) {
            if (TestServers::Required())
                FAIL() << "test server missing";
            GTEST_SKIP() << "test server not running";
        }
        component = RegisterConnection(GetParam().Kind, *params,
                                       {GetParam().Connection, GetParam().Server, params->Server,
                                        params->User, params->Database});
        if (GetParam().Server == stype::PostgreSQL)
            TDatabaseManager::Instance()->GetCurrent()->SQL->SetCurrentSchema("public");
        table = "acr_rows_" + std::to_string(QCoreApplication::applicationPid());
        Run("DROP TABLE IF EXISTS " + table);
        Run("CREATE TABLE " + table + " (id INTEGER, name VARCHAR(20))");
        Run("INSERT INTO " + table + " VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    }
    void TearDown() override
    {
        CloseWindow();
        if (component)
            Run("DROP TABLE IF EXISTS " + table);
        SQLEditorWindowFixture::TearDown();
        TDatabaseManager::SetDialectFactory(nullptr);
    }

    void Run(const AnsiString& sql)
    {
        component->Client().Execute(sql);
        if (component->Client().InTransaction())
            component->Client().Commit();
    }

    void Open(int delay)
    {
        TConfig::Instance()
            ->OpenSection("Environment\\Editor")
            ->WriteInteger("CompletionTimeInterval", delay);
        OpenWindow();
    }

    TCompletionProposal* List() const { return window->SynCompletionProposal1; }

    // Types the text into an empty editor and waits past the list's delay.
    void TypeAndWait(const QString& text)
    {
        List()->Close();
        window->Editor->setText("");
        UserInput::KeyClicks(window->Editor, text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !List()->DelayRunning(); }));
    }

    TCustomConnection* component = nullptr;
    AnsiString table;
};

} // namespace

TEST_P(AliasCompletionRunTest, ADotInACommentOrAStringOpensNoList)
{
    Open(10);
    const QString from = "select * from " + QString::fromStdString(table) + " e where ";
    TypeAndWait(from + "e.");
    ASSERT_TRUE(List()->IsOpen()) << "the alias's columns";
    const QString inText[] = {from + "e.name = 'see e.", from + "-- see e.", from + "/* see e.",
                              from + "e.name = \"see e."};
    for (const QString& typed : inText) {
        SCOPED_TRACE(typed.toStdString());
        TypeAndWait(typed);
        EXPECT_FALSE(List()->IsOpen());
        QTest::keyClick(window->Editor, Qt::Key_Return);
        EXPECT_EQ(window->Editor->lines(), 2) << "Return starts a new line";
    }
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

// The user types the "." of "e.*" and runs the statement before the list's delay is over: the
// statement alone talks to the server, and its rows come.
TEST_P(AliasCompletionRunTest, AListDueWhileAStatementRunsStaysShut)
{
    Open(100);
    window->Editor->setText(
        QString::fromStdString("select e* from " + table + GetParam().SlowTail));
    window->Editor->setCursorPosition(0, 8);
    UserInput::KeyClicks(window->Editor, ".");
    PressExecute();
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(window->GridModel->rowCount(), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !List()->DelayRunning(); }));
    EXPECT_FALSE(List()->IsOpen()) << "the list's time passed while the statement ran";
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

// A catalog that does not answer: the column read waits in the running box, whose Cancel
// stops it, and the program stays alive. The catalog of a database of the test's own is locked
// from another session until the user has cancelled (or a minute has passed whatever happens,
// so that a cancel that does not reach the server fails the test rather than hanging it).
TEST_P(AliasCompletionRunTest, AColumnReadThatHangsCanBeCancelled)
{
    if (GetParam().Server != stype::PostgreSQL)
        GTEST_SKIP() << "its catalog is locked only on PostgreSQL";
    TConnectParams params = *GetParam().Params();
    params.Database = "acr_catalog_" + std::to_string(QCoreApplication::applicationPid());
    Run("DROP DATABASE IF EXISTS " + params.Database + " WITH (FORCE)");
    Run("CREATE DATABASE " + params.Database);
    TDatabaseManager* manager = TDatabaseManager::Instance();
    TCustomConnection* own =
        manager->Own(std::make_unique<TCustomConnection>(TClientKind::PostgreSQL, params));
    own->Open();
    own->Client().Execute("CREATE TABLE locked_rows (id INTEGER)");
    own->Client().Commit();
    manager->AddConnection(
        own, {ctype::PostgreSQL, stype::PostgreSQL, params.Server, params.User, params.Database});
    manager->GetCurrent()->SQL->SetCurrentSchema("public");
    Open(10);

    TCustomConnection locker(TClientKind::PostgreSQL, params);
    locker.Open();
    locker.Client().StartTransaction();
    locker.Client().Execute("LOCK TABLE pg_catalog.pg_attribute IN ACCESS EXCLUSIVE MODE");
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread release([&] {
        std::unique_lock lock(mutex);
        finished.wait_for(lock, std::chrono::seconds(60), [&] { return done; });
        locker.Client().Rollback();
    });
    {
        TWaitWatch watch(TStopBy::CancelButton);
        UserInput::KeyClicks(window->Editor, "select * from locked_rows l where l.");
        // The list's delay starts the read; the watch cancels it once the box is up.
        EXPECT_TRUE(QTest::qWaitFor([&] { return watch.BoxSeen; }, 60000));
        watch.End();
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        finished.notify_one();
        release.join();
        EXPECT_TRUE(watch.BoxSeen) << "the read waits in the running box";
        EXPECT_GT(watch.Ticks, 0) << "the window stayed alive";
    }
    EXPECT_FALSE(List()->IsOpen());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], TStatementWait::CancelledMessage);
    CloseWindow();
    Run("DROP DATABASE " + params.Database + " WITH (FORCE)");
}

INSTANTIATE_TEST_SUITE_P(Servers, AliasCompletionRunTest, ::testing::ValuesIn(RunServers),
                         [](const auto& info) { return std::string(info.param.Name); });
