/*
 * Tests for the main window's connection and transaction commands against live PostgreSQL, MariaDB
 * and Firebird servers; a test whose server is unavailable stops at QDB_NEED. Each test prepares
 * its own schema, database or table, scripts the connect dialog through ConnectAction, then drives
 * the recent-logins box, the databases box and the transaction toolbar. Transaction state is read
 * as four flags: Start, Commit and Rollback enabled, plus the poll timer running. Rows committed
 * by the program's session are counted through a separate connection. Shared helpers exercise
 * three behaviours for each server type: asking before an open transaction ends, a lost session,
 * and Commit or Rollback on a closed connection.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "MainFormCommands.h"
#include "MainFormFixture.h"
#include "childwin/TStatusBar.h"
#include "core/EDatabaseError.h"
#include "core/access/Connect.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/data/TFields.h"
#include "dialects/ISQL.h"
#include "support/TestServers.h"
#include "support/UserInput.h"

namespace
{
// Names of this file's own objects on the shared servers.
constexpr const char* PgSchema = "qdb_cmd_switch";
// The space and backtick test identifier quoting; MyDatabaseQuoted is the same name in MariaDB
// syntax, with the backtick doubled.
constexpr const char* MyDatabase = "qdb_cmd sw`db";
constexpr const char* MyDatabaseQuoted = "`qdb_cmd sw``db`";

// Idle: no transaction, so only Start is enabled and the timer is stopped. Open: Commit and
// Rollback are enabled and the timer polls.
const std::vector<bool> Idle{true, false, false, false};
const std::vector<bool> Open{false, true, true, true};

class MainFormConnectionsTest : public MainFormFixture
{
  protected:
    // Statements run on a connection of their own before the program starts.
    static void Prepare(ConnectionType type, const TConnectParams& server,
                        std::initializer_list<const char*> statements)
    {
        ServerType found = stype::None;
        // ASSERT inside a void helper returns only from the helper, so callers go on after a
        // failed open.
        ASSERT_TRUE(OpenConnection(type, server.User, server.Password, server.Server, 0,
                                   server.Database, found, server.Port));
        for (const char* statement : statements)
            TDatabaseManager::Instance()->GetConnection()->Execute(statement);
        // Releasing the manager drops this setup connection, so Start begins with no manager state
        // from the preparation.
        TDatabaseManager::ReleaseInstance();
    }
    // The connect dialog's OK: the connection opens and its login is saved.
    void ConnectOnOk(ConnectionType type, const TConnectParams& server, const AnsiString& service)
    {
        // Copies of the arguments are captured because the fixture runs ConnectAction later, each
        // time the connect dialog is accepted. The login is saved with its password, so it becomes
        // the first entry of the recent box.
        ConnectAction = [type, server, service] {
            ServerType found = stype::None;
            ASSERT_TRUE(OpenConnection(type, server.User, server.Password, service, 0,
                                       server.Database, found, server.Port));
            TLoginManager::Instance()->Add(server.User, service, server.Password, found,
                                           ConnectionTypeName(type), 0, server.Database,
                                           server.Port, true);
        };
    }
    // The user opens the box's list and clicks the entry.
    static void Choose(QComboBox* box, int index)
    {
        // The popup is opened and its row clicked at its centre, so the box emits the same
        // activation signals a real pick does. processEvents lets the form's handlers finish
        // before the test reads the result.
        box->showPopup();
        QAbstractItemView* list = box->view();
        const QRect place = list->visualRect(box->model()->index(index, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
        QApplication::processEvents();
    }
    static void Choose(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        Choose(box, index);
    }
    static AnsiString FirstValue(const AnsiString& sql)
    {
        // The query runs on the program's current connection, so it sees that session's
        // uncommitted rows and its current schema or database.
        auto query = TDatabaseManager::Instance()->NewQuery(false);
        query->Open(sql);
        return query->GetFields()->Fields(0).AsString();
    }
    QAction* Command(const char* name) const { return form->findChild<QAction*>(name); }
    // Start, Commit, Rollback enabled and the timer running.
    std::vector<bool> TransactionState() const
    {
        return {Command("actTransactionStart")->isEnabled(),
                Command("actTransactionCommit")->isEnabled(),
                Command("actTransactionRollback")->isEnabled(), form->TimerTransaction->isActive()};
    }
    void ClickTransactionButton(const char* action)
    {
        // The button is clicked on the toolbar rather than triggering the action, so the enabled
        // state of the widget a user sees is exercised too.
        auto* bar = form->findChild<QToolBar*>("TransactionToolBar");
        UserInput::MouseClick(bar->widgetForAction(Command(action)));
    }
    // Rows of a table as a session of its own reads them.
    static AnsiString CountElsewhere(TClientKind kind, const TConnectParams& server,
                                     const AnsiString& table)
    {
        // A session of its own sees only committed rows, so the count separates committed from
        // pending work.
        TCustomConnection other(kind, server);
        auto cursor = other.Client().Open("select count(*) from " + table);
        std::vector<TCellRef> row(1);
        EXPECT_TRUE(cursor->Fetch(row));
        // The cell's raw bytes are returned as text; a count of one comes back as "1".
        return AnsiString(row[0].Data, row[0].Size);
    }
    // Connecting again and leaving the program ask first while the user's transaction is open.
    void ExpectTheQuestionBeforeTheTransactionEnds(ConnectionType type, TClientKind kind,
                                                   const TConnectParams& server)
    {
        using Answer = TTransactionControl::TAnswer;
        int dialogs = 0;
        ConnectOnOk(type, server, server.Server);
        const std::function<void()> connect = ConnectAction;
        // The wrapper counts each accepted connect dialog. It captures the locals by reference, so
        // it is only valid while this helper runs.
        ConnectAction = [&] {
            ++dialogs;
            connect();
        };
        Start();
        dialogs = 0; // the start-up connect
        const auto connection = TDatabaseManager::Instance()->GetConnection();
        try {
            // An earlier run may have left the table behind; its absence raises EDatabaseError,
            // which is ignored.
            connection->Execute("drop table t_cmd_settle");
        } catch (const EDatabaseError&) {
        }
        connection->Execute("create table t_cmd_settle (id integer)");
        const auto insert = [&](int id) {
            ClickTransactionButton("actTransactionStart");
            connection->Execute("insert into t_cmd_settle values (" + std::to_string(id) + ")");
        };
        const auto committed = [&] { return CountElsewhere(kind, server, "t_cmd_settle"); };

        insert(1);
        // Keep answers "cancel": the connection and its open transaction stay, and nothing is
        // committed elsewhere.
        TransactionAnswers = {Answer::Keep};
        Command("actConnect")->trigger();
        ASSERT_EQ(transactionQuestions.size(), 1u);
        EXPECT_NE(transactionQuestions[0].find("open transaction"), AnsiString::npos);
        EXPECT_EQ(dialogs, 0) << "Cancel keeps the connection: no connect dialog";
        EXPECT_TRUE(connection->InTransaction());
        EXPECT_EQ(TransactionState(), Open);
        EXPECT_EQ(committed(), "0");

        // Rollback ends the transaction and the connect dialog then opens, so dialogs reaches 1
        // and row 1 never becomes visible.
        TransactionAnswers = {Answer::Rollback};
        Command("actConnect")->trigger();
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(TransactionState(), Idle);
        EXPECT_EQ(committed(), "0");

        insert(2);
        // Commit makes row 2 visible to the other session, so the count becomes 1.
        TransactionAnswers = {Answer::Commit};
        Command("actConnect")->trigger();
        EXPECT_EQ(dialogs, 2);
        EXPECT_EQ(committed(), "1");

        insert(3);
        form->show();
        TransactionAnswers = {Answer::Keep};
        // Leaving asks the same question: Keep makes close() refuse, while Commit lets it close
        // with row 3 committed, giving 2 rows. The five questions are the three connects plus the
        // two close attempts.
        EXPECT_FALSE(form->close()) << "Cancel keeps the program";
        EXPECT_TRUE(connection->InTransaction());
        TransactionAnswers = {Answer::Commit};
        EXPECT_TRUE(form->close());
        EXPECT_EQ(committed(), "2");
        EXPECT_EQ(transactionQuestions.size(), 5u);
    }
    // The server ends the session while the user's transaction holds a row.
    void ExpectALostSessionToEndTheTransaction(ConnectionType type, TClientKind kind,
                                               const TConnectParams& server,
                                               const AnsiString& sessionId, const AnsiString& kill,
                                               const AnsiString& killEnd)
    {
        ConnectOnOk(type, server, server.Server);
        Start();
        // A 50 ms poll lets the buttons notice the ended transaction well within the 5-second
        // wait.
        form->TimerTransaction->setInterval(50);
        const auto connection = TDatabaseManager::Instance()->GetConnection();
        try {
            connection->Execute("drop table t_cmd_lost");
        } catch (const EDatabaseError&) {
        }
        connection->Execute("create table t_cmd_lost (id integer)");
        ClickTransactionButton("actTransactionStart");
        connection->Execute("insert into t_cmd_lost values (1)");
        const AnsiString id = FirstValue(sessionId);
        // The session is killed from a separate connection by joining kill, the session id and
        // killEnd, for example "select pg_terminate_backend(" + id + ")".
        TCustomConnection(kind, server).Client().Execute(kill + id + killEnd);

        try {
            connection->Execute("insert into t_cmd_lost values (2)");
            ADD_FAILURE() << "the statement survived its session";
        } catch (const EDatabaseError& error) {
            // The error is expected to carry ConnectionLost and to say that the server rolled back
            // the open transaction.
            EXPECT_TRUE(error.ConnectionLost);
            EXPECT_NE(AnsiString(error.what())
                          .find("The connection to the server was lost: the server rolled back the "
                                "open transaction."),
                      AnsiString::npos)
                << error.what();
        }
        EXPECT_TRUE(QTest::qWaitFor([this] { return TransactionState() == Idle; }, 5000))
            << "the transaction buttons show it ended";
        connection->Execute("insert into t_cmd_lost values (3)");
        // A different session id shows that this statement reconnected. Rows 1 and 2 are absent: 1
        // was rolled back with the session, and 2 failed. Row 3, inserted outside any transaction,
        // is the only one visible.
        EXPECT_NE(FirstValue(sessionId), id) << "the next statement ran on a new session";
        EXPECT_EQ(CountElsewhere(kind, server, "t_cmd_lost where id < 3"), "0");
        EXPECT_EQ(CountElsewhere(kind, server, "t_cmd_lost"), "1");
    }
    // The user's transaction holds a row when its session closes; Commit and then Rollback
    // are each clicked on the closed connection.
    void ExpectEndingOnAClosedConnectionFails(ConnectionType type, TClientKind kind,
                                              const TConnectParams& server)
    {
        ConnectOnOk(type, server, server.Server);
        Start();
        const auto connection = TDatabaseManager::Instance()->GetConnection();
        try {
            connection->Execute("drop table t_cmd_closed");
        } catch (const EDatabaseError&) {
        }
        connection->Execute("create table t_cmd_closed (id integer)");
        for (const char* action : {"actTransactionCommit", "actTransactionRollback"}) {
            ClickTransactionButton("actTransactionStart");
            connection->Execute("insert into t_cmd_closed values (1)");
            // The connection is closed under an open transaction. Commit and Rollback must then
            // report the closed connection in one box, must not reconnect, and must reset the
            // buttons to Idle.
            connection->Close();
            boxes.clear();
            Command(action)->trigger();
            ASSERT_EQ(boxes.size(), 1u) << action;
            EXPECT_NE(boxes[0].find("The connection is closed"), AnsiString::npos) << boxes[0];
            EXPECT_FALSE(connection->GetComponent()->Connected()) << "no new session: " << action;
            EXPECT_EQ(TransactionState(), Idle) << action;
            EXPECT_EQ(CountElsewhere(kind, server, "t_cmd_closed"), "0") << action;
        }
    }
};
} // namespace

TEST_F(MainFormConnectionsTest, RecentConnectionsAndTheDatabasesBoxSwitchOnTheServer)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    QDB_NEED(my, TestServers::MariaDB());
    // PostgreSQL gets a fresh schema and MariaDB a fresh database for the schema and database
    // boxes to list.
    Prepare(ctype::PostgreSQL, pg,
            {"drop schema if exists qdb_cmd_switch cascade", "create schema qdb_cmd_switch"});
    Prepare(ctype::MySQL, my,
            {"drop database if exists `qdb_cmd sw``db`", "create database `qdb_cmd sw``db`"});
    // MariaDB was saved earlier without its password.
    TLoginManager::Instance()->Add(my.User, my.Server, "", stype::MySQL, "MySQL", 0, my.Database,
                                   my.Port, false);
    // The service is "localhost", so the new login's entry in the box reads user@localhost.
    ConnectOnOk(ctype::PostgreSQL, pg, "localhost");
    Start();

    // PostgreSQL: the new login first, the schemas listed with "public" chosen.
    ASSERT_EQ(TDatabaseManager::Instance()->GetServerType(), stype::PostgreSQL);
    ASSERT_EQ(form->TBXcbLRU->count(), 2);
    EXPECT_EQ(form->TBXcbLRU->itemText(0),
              QString::fromStdString(pg.User + "@localhost (PostgreSQL)"));
    EXPECT_EQ(form->TBXcbLRU->itemText(1),
              QString::fromStdString(my.User + "@" + my.Server + " (MySQL)"));
    EXPECT_EQ(form->TBXcbLRU->currentIndex(), 0);
    EXPECT_FALSE(form->TBXcbLRU->itemIcon(0).isNull());
    EXPECT_FALSE(form->TBXcbDatabases->isHidden());
    EXPECT_EQ(form->TBXcbDatabases->currentText(), "public");
    EXPECT_GE(form->TBXcbDatabases->findText(PgSchema), 0);
    ISQL* pgDialect = TDatabaseManager::Instance()->GetSQL().get();
    // Choosing a schema in the box sets the dialect's SchemaOid to that namespace's oid; "public"
    // is the choice after connecting.
    EXPECT_EQ(pgDialect->SchemaOid,
              FirstValue("select oid from pg_namespace where nspname = 'public'"));
    // Panel 0 of the status bar shows the server version after connecting.
    EXPECT_EQ(form->StatusBar->PanelText(0), pgDialect->Version);
    EXPECT_FALSE(pgDialect->Version.empty());
    ExpectCommands(*form, ExpectedCommands::PostgreSQL());

    Choose(form->TBXcbDatabases, PgSchema);
    EXPECT_EQ(form->TBXcbDatabases->currentText(), PgSchema);
    EXPECT_EQ(pgDialect->SchemaOid,
              FirstValue("select oid from pg_namespace where nspname = 'qdb_cmd_switch'"));

    // Choosing the entry already shown opens nothing.
    Choose(form->TBXcbLRU, 0);
    EXPECT_EQ(passwordQuestions, 0);
    EXPECT_EQ(TDatabaseManager::Instance()->GetServerType(), stype::PostgreSQL);

    // A cancelled password question connects nothing.
    Choose(form->TBXcbLRU, 1);
    // A password question the fixture leaves unanswered cancels the switch, and the PostgreSQL
    // connection stays.
    EXPECT_EQ(passwordQuestions, 1);
    EXPECT_EQ(TDatabaseManager::Instance()->GetServerType(), stype::PostgreSQL);

    // MariaDB from the recent box: asked for the password, which is used and not kept.
    PasswordAnswer = my.Password;
    Choose(form->TBXcbLRU, 0);
    Choose(form->TBXcbLRU, 1);
    EXPECT_EQ(passwordQuestions, 2);
    ASSERT_EQ(TDatabaseManager::Instance()->GetServerType(), stype::MySQL);
    EXPECT_EQ(form->TBXcbLRU->itemText(0),
              QString::fromStdString(my.User + "@" + my.Server + " (MySQL)"));
    EXPECT_EQ(form->TBXcbLRU->currentIndex(), 0);
    // The password typed for this connect is used but not stored. Both the live list and a freshly
    // loaded TLoginManager show it without one.
    EXPECT_FALSE(TLoginManager::Instance()->GetLogin(0).SavePassword);
    const TLoginManager stored; // the list as saved
    EXPECT_EQ(stored.GetLogin(0).User, my.User);
    EXPECT_EQ(stored.GetLogin(0).Password, "");
    EXPECT_EQ(form->TBXcbDatabases->currentText(), QString::fromStdString(my.Database));
    EXPECT_EQ(form->TBXcbDatabases->findText(PgSchema), -1) << "MariaDB's own list";
    ExpectCommands(*form, ExpectedCommands::MySQL());
    EXPECT_TRUE(form->LRUEnabled);

    // The database name is one quoted identifier in the "use" statement.
    Choose(form->TBXcbDatabases, MyDatabase);
    EXPECT_EQ(FirstValue("select database()"), MyDatabase);
    // The dialect's CurrentUser is asserted to equal the name of the chosen database after the
    // switch.
    EXPECT_EQ(TDatabaseManager::Instance()->GetSQL()->CurrentUser, MyDatabase);
    // The program's own session drops the test database, so a later run starts from Prepare again.
    TDatabaseManager::Instance()->GetConnection()->Execute(AnsiString("drop database ") +
                                                           MyDatabaseQuoted);
}

TEST_F(MainFormConnectionsTest, TransactionCommandsFollowThePostgreSQLServer)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    // The unique constraint is deferred, so a duplicate row is accepted on insert and refused only
    // at commit.
    Prepare(ctype::PostgreSQL, pg,
            {"drop table if exists t_cmd_deferred",
             "create table t_cmd_deferred (id integer, constraint u_cmd_deferred unique (id) "
             "deferrable initially deferred)"});
    ConnectOnOk(ctype::PostgreSQL, pg, pg.Server);
    Start();
    form->TimerTransaction->setInterval(50);
    const auto server = TDatabaseManager::Instance()->GetConnection();
    EXPECT_EQ(TransactionState(), Idle);

    ClickTransactionButton("actTransactionStart");
    EXPECT_TRUE(server->InTransaction());
    EXPECT_EQ(TransactionState(), Open);

    // An editor runs a statement in the transaction and commits it: the timer sees it end.
    server->Execute("insert into t_cmd_deferred values (1)");
    // A commit outside the transaction commands is noticed only by the poll timer, which then
    // stops and resets the buttons.
    server->Commit();
    EXPECT_EQ(TransactionState(), Open) << "until the next tick";
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->TimerTransaction->isActive(); }, 5000));
    EXPECT_EQ(TransactionState(), Idle);

    // A commit the server refuses: the server ends the transaction, and so do the commands.
    ClickTransactionButton("actTransactionStart");
    // This duplicate makes the commit fail. PostgreSQL ends the transaction anyway, so the
    // commands return to Idle and only the first row 1 remains.
    server->Execute("insert into t_cmd_deferred values (1)");
    boxes.clear();
    Command("actTransactionCommit")->trigger();
    ASSERT_EQ(boxes.size(), 1u) << "the refusal is shown, not thrown through the signal";
    // The message box's caption is checked at the start of the recorded text.
    EXPECT_EQ(boxes[0].rfind("Quendralith|", 0), 0u) << boxes[0];
    EXPECT_FALSE(server->InTransaction());
    EXPECT_EQ(TransactionState(), Idle);
    EXPECT_EQ(FirstValue("select count(*) from t_cmd_deferred"), "1");

    ClickTransactionButton("actTransactionStart");
    server->Execute("insert into t_cmd_deferred values (2)");
    // The rolled-back row 2 leaves the count at 1.
    ClickTransactionButton("actTransactionRollback");
    EXPECT_EQ(TransactionState(), Idle);
    EXPECT_EQ(FirstValue("select count(*) from t_cmd_deferred"), "1");
    server->Execute("drop table t_cmd_deferred");
}

TEST_F(MainFormConnectionsTest, AFirebirdCommitRefusedKeepsTheTransactionOpenAndCommandsShowIt)
{
    QDB_NEED(fb, TestServers::NewFirebirdDatabase("qdb_cmd_refused_commit"));
    ConnectOnOk(ctype::Firebird, fb, fb.Server);
    Start();
    ASSERT_EQ(TDatabaseManager::Instance()->GetServerType(), stype::Firebird);
    ExpectCommands(*form, ExpectedCommands::Firebird());
    EXPECT_TRUE(form->TBXcbDatabases->isHidden());

    const auto server = TDatabaseManager::Instance()->GetConnection();
    server->Execute("create table t_cmd_flag (id integer)");
    // A commit trigger raises the exception whenever the flag table has a row, so the commit below
    // is refused.
    server->Execute("create exception e_cmd_refused 'commit refused'");
    server->Execute("create trigger t_cmd_refuse on transaction commit as begin "
                    "if (exists(select 1 from t_cmd_flag)) then exception e_cmd_refused; end");

    ClickTransactionButton("actTransactionStart");
    EXPECT_EQ(TransactionState(), Open);
    server->Execute("insert into t_cmd_flag values (1)");
    boxes.clear();
    Command("actTransactionCommit")->trigger();
    ASSERT_EQ(boxes.size(), 1u) << "the refusal is shown, not thrown through the signal";
    EXPECT_NE(boxes[0].find("commit refused"), AnsiString::npos) << boxes[0];
    // Unlike PostgreSQL, Firebird keeps the transaction open after a refused commit, so Commit and
    // Rollback stay enabled.
    ASSERT_TRUE(server->InTransaction());
    EXPECT_EQ(TransactionState(), Open)
        << "the transaction is still open: Commit and Rollback stay";

    // A poll run by hand must not mistake the refused commit for an ended transaction.
    form->TimerTransactionTimer();
    EXPECT_EQ(TransactionState(), Open);
    ClickTransactionButton("actTransactionRollback");
    EXPECT_FALSE(server->InTransaction());
    EXPECT_EQ(TransactionState(), Idle);
    // Rollback removes the flag row, so a count of 0 shows the insert was undone.
    EXPECT_EQ(FirstValue("select count(*) from t_cmd_flag"), "0");
}

TEST_F(MainFormConnectionsTest, CommitOrRollbackOnAClosedPostgreSQLConnectionIsAnError)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    ExpectEndingOnAClosedConnectionFails(ctype::PostgreSQL, TClientKind::PostgreSQL, pg);
}

TEST_F(MainFormConnectionsTest, CommitOrRollbackOnAClosedMariaDBConnectionIsAnError)
{
    QDB_NEED(my, TestServers::MariaDB());
    ExpectEndingOnAClosedConnectionFails(ctype::MySQL, TClientKind::MySQL, my);
}

TEST_F(MainFormConnectionsTest, CommitOrRollbackOnAClosedFirebirdConnectionIsAnError)
{
    QDB_NEED(fb, TestServers::NewFirebirdDatabase("qdb_cmd_closed"));
    ExpectEndingOnAClosedConnectionFails(ctype::Firebird, TClientKind::Firebird, fb);
}

TEST_F(MainFormConnectionsTest, ALostPostgreSQLSessionEndsTheUsersTransactionAndSaysSo)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    ExpectALostSessionToEndTheTransaction(ctype::PostgreSQL, TClientKind::PostgreSQL, pg,
                                          "select pg_backend_pid()", "select pg_terminate_backend(",
                                          ")");
}

TEST_F(MainFormConnectionsTest, ALostMariaDBSessionEndsTheUsersTransactionAndSaysSo)
{
    QDB_NEED(my, TestServers::MariaDB());
    ExpectALostSessionToEndTheTransaction(ctype::MySQL, TClientKind::MySQL, my,
                                          "select connection_id()", "kill connection ", "");
}

TEST_F(MainFormConnectionsTest, ConnectingAgainOrLeavingAsksAboutTheOpenPostgreSQLTransaction)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    ExpectTheQuestionBeforeTheTransactionEnds(ctype::PostgreSQL, TClientKind::PostgreSQL, pg);
}

TEST_F(MainFormConnectionsTest, ConnectingAgainOrLeavingAsksAboutTheOpenMariaDBTransaction)
{
    QDB_NEED(my, TestServers::MariaDB());
    ExpectTheQuestionBeforeTheTransactionEnds(ctype::MySQL, TClientKind::MySQL, my);
}

TEST_F(MainFormConnectionsTest, ConnectingAgainOrLeavingAsksAboutTheOpenFirebirdTransaction)
{
    QDB_NEED(fb, TestServers::NewFirebirdDatabase("qdb_cmd_settle"));
    ExpectTheQuestionBeforeTheTransactionEnds(ctype::Firebird, TClientKind::Firebird, fb);
}

TEST_F(MainFormConnectionsTest, PickingARecentConnectionAsksAboutTheOpenTransaction)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    QDB_NEED(my, TestServers::MariaDB());
    Prepare(ctype::PostgreSQL, pg,
            {"drop table if exists t_cmd_recent", "create table t_cmd_recent (id integer)"});
    // The MariaDB login is saved with its password, so picking it asks only about the open
    // transaction.
    TLoginManager::Instance()->Add(my.User, my.Server, my.Password, stype::MySQL, "MySQL", 0,
                                   my.Database, my.Port, true);
    ConnectOnOk(ctype::PostgreSQL, pg, "localhost");
    Start();
    const auto connection = TDatabaseManager::Instance()->GetConnection();
    ClickTransactionButton("actTransactionStart");
    connection->Execute("insert into t_cmd_recent values (1)");

    TransactionAnswers = {TTransactionControl::TAnswer::Keep};
    Choose(form->TBXcbLRU, 1);
    EXPECT_EQ(transactionQuestions.size(), 1u);
    EXPECT_EQ(TDatabaseManager::Instance()->GetServerType(), stype::PostgreSQL);
    // After Keep, the box moves back to the entry of the connection that stays open.
    EXPECT_EQ(form->TBXcbLRU->currentIndex(), 0) << "the box shows the connection that stays";
    EXPECT_TRUE(connection->InTransaction());
    EXPECT_EQ(TransactionState(), Open);

    TransactionAnswers = {TTransactionControl::TAnswer::Commit};
    Choose(form->TBXcbLRU, 1);
    EXPECT_EQ(TDatabaseManager::Instance()->GetServerType(), stype::MySQL);
    // Commit ends the PostgreSQL transaction before the switch, so its row is visible to another
    // session.
    EXPECT_EQ(CountElsewhere(TClientKind::PostgreSQL, pg, "t_cmd_recent"), "1");
    EXPECT_EQ(TransactionState(), Idle);
}

// With no connection there is no transaction to start, as none to commit or roll back; the
// first connect makes Start available.
TEST_F(MainFormConnectionsTest, StartTransactionWaitsForAConnection)
{
    QDB_NEED(fb, TestServers::NewFirebirdDatabase("qdb_cmd_start_unconnected"));
    // No ConnectAction is set, so the start-up connect opens nothing and all four flags are false.
    Start();
    ASSERT_EQ(TDatabaseManager::Instance()->GetServerType(), stype::None);
    EXPECT_EQ(TransactionState(), (std::vector<bool>{false, false, false, false}));
    ConnectOnOk(ctype::Firebird, fb, fb.Server);
    Command("actConnect")->trigger();
    ASSERT_EQ(TDatabaseManager::Instance()->GetServerType(), stype::Firebird);
    EXPECT_EQ(TransactionState(), Idle);
}
