/*
 * Prepares a real server session for each test of the tables window, chosen by the test's
 * parameter. SetUp points settings at a private folder, makes a fresh database manager, registers
 * the server's connection as its current one, and sends error boxes into errors and captions. It
 * then builds a schema or database named after the test, holding related tables, a view and on
 * most servers a sequence. Exec and Rows run on that current connection, while SessionElsewhere
 * and Other open further sessions with the same parameters. TearDown drops what was built,
 * releases the manager and removes any role made for a session time zone.
 */
#include "TablesServerFixture.h"

#include <algorithm>
#include <utility>

#include <QGuiApplication>
#include <QTest>

#include "browser/T_ChildTables.h"
#include "childwin/TStatusBar.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/access/TSQLQuery.h"
#include "core/client/TClientConnection.h"
#include "core/grid/VirtualGrid.h"
#include "core/settings/TConfig.h"
#include "core/settings/TSettingsStore.h"
#include "core/ui/TStatementWait.h"
#include "dialects/DialectFactory.h"
#include "dialects/ISQL.h"
#include "support/ClientRows.h"
#include "support/DataSetRows.h"
#include "support/RegisterConnection.h"
#include "support/TWaitWatch.h"
#include "support/TestServers.h"
#include "ui_T_ChildTables.h"

namespace
{

// Turns the test's name into an identifier for its schema, database, role and application name.
// Every character other than a letter or digit becomes "_" and letters go to lower case, so "A/b"
// gives "tbw_a_b". Only the first 40 characters of the name are kept.
AnsiString TestName()
{
    AnsiString name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return std::isalnum(c) ? char(std::tolower(c)) : '_'; });
    // A suite run on the real X server too runs beside its offscreen run: each has its own.
    const AnsiString display = QGuiApplication::platformName() == "xcb" ? "_xcb" : "";
    return "tbw_" + name.substr(0, 40) + display;
}

} // namespace

// Lets gtest print a parameter with the same name the instantiation gives it.
void PrintTo(TTestServer server, std::ostream* out)
{
    *out << ServerName(::testing::TestParamInfo<TTestServer>(server, 0));
}

// Any value other than PostgreSQL and MariaDB is named Firebird, matching Server().
std::string ServerName(const ::testing::TestParamInfo<TTestServer>& info)
{
    switch (info.param) {
    case TTestServer::PostgreSQL:
        return "PostgreSQL";
    case TTestServer::MariaDB:
        return "MariaDB";
    default:
        return "Firebird";
    }
}

TablesServerFixture::TablesServerFixture() = default;
TablesServerFixture::~TablesServerFixture() = default;

// MariaDB runs are treated as the MySQL server type throughout.
ServerType TablesServerFixture::Server() const
{
    switch (GetParam()) {
    case TTestServer::PostgreSQL:
        return stype::PostgreSQL;
    case TTestServer::MariaDB:
        return stype::MySQL;
    default:
        return stype::Firebird;
    }
}

// Settings are closed and moved to the fixture's folder before the manager is released and made
// again, so nothing carries over from an earlier test. The prefix is set before any connection
// because the PostgreSQL branch uses it.
void TablesServerFixture::SetUp()
{
    ASSERT_TRUE(settings_.isValid());
    TConfig::Instance()->Close();
    TSettingsStore::SetFolder(settings_.path().toStdString());
    TDatabaseManager::ReleaseInstance();
    InstallDialectFactory();
    prefix = TestName();
    TDatabaseManager* manager = TDatabaseManager::Instance();
    switch (GetParam()) {
    case TTestServer::PostgreSQL: {
        QDB_NEED(params, TestServers::PostgreSQL());
        // The program's sessions, known by this name.
        params.ApplicationName = "qdb " + prefix;
        // With a session time zone set, PostgreSQL logs in as a role made with that zone;
        // MakeZoneRole also changes params.User, so everything below connects as that role.
        if (!sessionTimeZone.empty())
            MakeZoneRole(params);
        params_ = params;
        RegisterConnection(
            TClientKind::PostgreSQL, params,
            {ctype::PostgreSQL, stype::PostgreSQL, params.Server, params.User, params.Database});
        // Keeps the kind and the final parameters for sessions opened later by SessionElsewhere.
        elsewhere_ = {TClientKind::PostgreSQL, params};
        break;
    }
    case TTestServer::MariaDB: {
        QDB_NEED(params, TestServers::MariaDB());
        params_ = params;
        RegisterConnection(
            TClientKind::MySQL, params,
            {ctype::MySQL, stype::MySQL, params.Server, params.User, params.Database});
        elsewhere_ = {TClientKind::MySQL, params};
        break;
    }
    case TTestServer::Firebird: {
        // Firebird gets a new database per test, which is why CreateSchema has nothing to make for
        // it. The fixture owns this connection and adds it to the manager itself, so it must
        // outlive the manager.
        QDB_NEED(params, TestServers::NewFirebirdDatabase(prefix));
        params_ = params;
        firebird_ = std::make_unique<TCustomConnection>(TClientKind::Firebird, params);
        elsewhere_ = {TClientKind::Firebird, params};
        firebird_->Open();
        manager->AddConnection(firebird_.get(), Attributes(ctype::Firebird, stype::Firebird,
                                                           params.Server, params.User, ""));
        break;
    }
    }
    // Exec, Rows and the windows work on the manager's current connection.
    connection = manager->GetCurrent();
    ASSERT_TRUE(connection->SQL);
    // MariaDB takes the time zone per session, so it is set on the connection here.
    if (!sessionTimeZone.empty() && GetParam() == TTestServer::MariaDB)
        Exec("SET time_zone = '" + sessionTimeZone + "'");
    // The previous handler is kept so TearDown can put it back.
    previousHandler_ =
        ErrorBox::SetHandler([this](const AnsiString& message, const AnsiString& caption) {
            errors.push_back(message);
            captions.push_back(caption);
        });
    // The status bar is owned here; OpenWindow hands windows the address of statusBarField.
    statusBar = std::make_unique<TStatusBar>();
    statusBarField = statusBar.get();
    CreateSchema();
}

void TablesServerFixture::CreateSchema()
{
    // PostgreSQL's notices are quieted before DROP IF EXISTS. Any schema left by a stopped run is
    // dropped, then the search path is set both on the server and in the SQL object. MariaDB makes
    // its database and re-reads the current user after USE.
    switch (GetParam()) {
    case TTestServer::PostgreSQL:
        Exec("SET client_min_messages = warning");
        Exec("DROP SCHEMA IF EXISTS " + prefix + " CASCADE");
        Exec("CREATE SCHEMA " + prefix);
        Exec("SET search_path TO " + prefix);
        connection->SQL->SetCurrentSchema(prefix);
        break;
    case TTestServer::MariaDB:
        Exec("DROP DATABASE IF EXISTS " + prefix);
        Exec("CREATE DATABASE " + prefix);
        Exec("USE " + prefix);
        connection->SQL->ReadCurrentUser();
        break;
    case TTestServer::Firebird:
        break;
    }
    // Every test starts from the same objects: two parents and three children, joined by a foreign
    // key, with a unique key, a check and a view. MariaDB gets no sequence.
    Exec("CREATE TABLE t_parent (id INTEGER NOT NULL PRIMARY KEY, code INTEGER NOT NULL, "
         "CONSTRAINT uq_parent UNIQUE (code))");
    Exec("CREATE TABLE t_child (id INTEGER NOT NULL, pid INTEGER NOT NULL, "
         "name VARCHAR(20) NOT NULL, PRIMARY KEY (id, pid), "
         "CONSTRAINT fk_child_parent FOREIGN KEY (pid) REFERENCES t_parent (id), "
         "CONSTRAINT ck_child CHECK (id > 0))");
    Exec("CREATE VIEW v_child AS SELECT id, name FROM t_child");
    if (GetParam() != TTestServer::MariaDB)
        Exec("CREATE SEQUENCE s_child");
    Exec("INSERT INTO t_parent (id, code) VALUES (1, 10)");
    Exec("INSERT INTO t_parent (id, code) VALUES (2, 20)");
    Exec("INSERT INTO t_child (id, pid, name) VALUES (1, 1, 'one')");
    Exec("INSERT INTO t_child (id, pid, name) VALUES (2, 1, 'two')");
    Exec("INSERT INTO t_child (id, pid, name) VALUES (3, 2, 'three')");
}

// Drops the test's schema or database only while the connection is usable and no fatal failure
// occurred, rolling back any open transaction first. Errors are swallowed so that the rest of the
// cleanup still runs. The manager is released before the Firebird connection it refers to is
// destroyed.
void TablesServerFixture::TearDown()
{
    ErrorBox::SetHandler(previousHandler_);
    if (connection && connection->SQL && !HasFatalFailure()) {
        try {
            if (connection->GetConnection()->InTransaction())
                connection->GetConnection()->Rollback();
            if (GetParam() == TTestServer::PostgreSQL)
                Exec("DROP SCHEMA IF EXISTS " + prefix + " CASCADE");
            if (GetParam() == TTestServer::MariaDB)
                Exec("DROP DATABASE IF EXISTS " + prefix);
        } catch (const std::exception&) {
        }
    }
    statusBar.reset();
    other_.reset();
    TDatabaseManager::ReleaseInstance();
    firebird_.reset();
    DropZoneRole();
    TConfig::Instance()->Close();
    TSettingsStore::SetFolder("");
}

// Firebird stores unquoted names in upper case, so "t_child" is listed as "T_CHILD"; the other
// servers keep the name as given.
AnsiString TablesServerFixture::N(const AnsiString& name) const
{
    if (GetParam() != TTestServer::Firebird)
        return name;
    AnsiString upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    return upper;
}

// Doubles each quote character inside the name, so a`b becomes `a``b` on MariaDB and a"b becomes
// "a""b" elsewhere.
AnsiString TablesServerFixture::Quoted(const AnsiString& name) const
{
    const char q = Server() == stype::MySQL ? '`' : '"';
    AnsiString text(1, q);
    for (char c : name)
        text += c == q ? AnsiString(2, c) : AnsiString(1, c);
    return text + q;
}

// Returns a name as it must be written or compared: quoted on MariaDB, upper-cased on Firebird,
// unchanged on PostgreSQL.
AnsiString TablesServerFixture::Keyword(const AnsiString& name) const
{
    return Server() == stype::MySQL ? Quoted(name) : N(name);
}

// Only when no transaction is already open does Firebird get one started and committed around the
// statement. A transaction the caller opened is left for the caller to end.
void TablesServerFixture::Exec(const AnsiString& sql)
{
    // Firebird runs DDL in the connection's transaction: each statement is committed.
    const bool own = !connection->GetConnection()->InTransaction();
    if (own && GetParam() == TTestServer::Firebird)
        connection->GetConnection()->StartTransaction();
    NewQuery(connection, false)->ExecSQL(sql);
    if (own && GetParam() == TTestServer::Firebird)
        connection->GetConnection()->Commit();
}

// The rows come back as text through RowsAsText, one string per row.
std::vector<AnsiString> TablesServerFixture::Rows(const AnsiString& sql)
{
    std::shared_ptr<IBaseQuery> query = NewQuery(connection, false);
    query->Open(sql);
    return RowsAsText(*query->Dataset);
}

// Works in its own admin session with the original parameters and clears what an earlier run left
// behind. It then makes a login role named after the test with that run's password and the chosen
// zone as its default. Finally it sets params.User so later connections log in as that role and
// get the zone.
void TablesServerFixture::MakeZoneRole(TConnectParams& params)
{
    adminParams_ = params;
    TCustomConnection admin(TClientKind::PostgreSQL, params);
    admin.Open();
    TClientConnection& client = admin.Client();
    // What a test stopped before its end left behind.
    client.Execute("SET client_min_messages = warning");
    client.Execute("DROP SCHEMA IF EXISTS " + prefix + " CASCADE");
    client.Execute("DROP ROLE IF EXISTS " + prefix);
    client.Execute("CREATE ROLE " + prefix + " LOGIN SUPERUSER PASSWORD '" + params.Password + "'");
    client.Execute("ALTER ROLE " + prefix + " SET timezone = '" + sessionTimeZone + "'");
    zoneRole_ = true;
    params.User = prefix;
}

void TablesServerFixture::DropZoneRole()
{
    // std::exchange makes the drop run at most once. A failure becomes a test failure rather than
    // an exception thrown out of TearDown.
    if (!std::exchange(zoneRole_, false))
        return;
    try {
        TCustomConnection admin(TClientKind::PostgreSQL, adminParams_);
        admin.Open();
        admin.Client().Execute("SET client_min_messages = warning");
        admin.Client().Execute("DROP SCHEMA IF EXISTS " + prefix + " CASCADE");
        admin.Client().Execute("DROP ROLE IF EXISTS " + prefix);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the test's role stays: " << e.what();
    }
}

// Only MariaDB sets the zone per session; PostgreSQL sessions get it from the role they log in as.
void TablesServerFixture::SetZone(TCustomConnection& session)
{
    if (!sessionTimeZone.empty() && GetParam() == TTestServer::MariaDB)
        session.Client().Execute("SET time_zone = '" + sessionTimeZone + "'");
}

// Each call makes a new session on the test's schema or database; the caller decides how long it
// lives.
std::unique_ptr<TCustomConnection> TablesServerFixture::SessionElsewhere()
{
    auto other = std::make_unique<TCustomConnection>(elsewhere_.Kind, elsewhere_.Params);
    SetZone(*other);
    if (GetParam() == TTestServer::PostgreSQL)
        other->Client().Execute("SET search_path TO " + prefix);
    if (GetParam() == TTestServer::MariaDB)
        other->Client().Execute("USE " + prefix);
    return other;
}

// The session ends when the returned pointer goes, right after the one statement.
void TablesServerFixture::ExecElsewhere(const AnsiString& sql)
{
    SessionElsewhere()->Client().Execute(sql);
}

std::vector<AnsiString> TablesServerFixture::RowsElsewhere(const AnsiString& sql)
{
    // The session is held in a local variable so it outlives the reading of its rows.
    const std::unique_ptr<TCustomConnection> other = SessionElsewhere();
    return RowsAsText(*other->Client().Open(sql));
}

// The caller owns the returned window.
T_ChildTables* TablesServerFixture::OpenWindow()
{
    return CreateChildTables(nullptr, &statusBarField);
}

// Shows the window at a fixed size and waits until it is exposed before the test goes on.
T_ChildTables* TablesServerFixture::OpenShownWindow(std::shared_ptr<IUserPrompt> prompt)
{
    T_ChildTables* window = OpenWindow();
    window->Prompt = std::move(prompt);
    window->resize(1100, 760);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    return window;
}

// The name goes through N, so Firebird's upper-case names match. If no row matches, it returns
// false. If a statement was already running, it returns true at once. Otherwise it waits up to 30
// seconds for the change timer to stop and the statement to end, returning false on timeout.
bool TablesServerFixture::Select(T_ChildTables& window, const AnsiString& name)
{
    TVirtualGrid* list = window.ui->TablesList;
    for (int row = 0; row < list->GetRowCount(); ++row)
        if (list->GetCells(0, row) == N(name)) {
            // A change made while no statement runs is shown before the next step, as the user
            // sees it; one made during a wait is left to come once the wait has ended.
            const bool free = !TStatementWait::Running();
            list->SetIndex(row);
            return !free || QTest::qWaitFor(
                                [&] {
                                    return !window.TablesChangeTimer.isActive() &&
                                           !TStatementWait::Running();
                                },
                                30000);
        }
    return false;
}

// Each entry is "name:image" and the list is sorted, so two lists compare the same whatever order
// the window shows them in.
std::vector<AnsiString> TablesServerFixture::ListNames(T_ChildTables& window)
{
    std::vector<AnsiString> names;
    TVirtualGrid* list = window.ui->TablesList;
    for (int row = 0; row < list->GetRowCount(); ++row)
        names.push_back(list->GetCells(0, row) + ":" + std::to_string(list->GetImage(row)));
    std::sort(names.begin(), names.end());
    return names;
}

// Opened on first use and kept until TearDown, so every call in one test shares one session apart
// from the window's.
TCustomConnection& TablesServerFixture::Other()
{
    if (!other_) {
        const TClientKind kind = GetParam() == TTestServer::PostgreSQL ? TClientKind::PostgreSQL
                                 : GetParam() == TTestServer::MariaDB  ? TClientKind::MySQL
                                                                       : TClientKind::Firebird;
        other_ = std::make_unique<TCustomConnection>(kind, params_);
        other_->Open();
        SetZone(*other_);
        if (GetParam() == TTestServer::PostgreSQL)
            other_->Client().Execute("SET search_path TO " + prefix);
        if (GetParam() == TTestServer::MariaDB)
            other_->Client().Execute("USE " + prefix);
    }
    return *other_;
}

// The no-op update holds a lock on parent row 1 in Other's open transaction until
// ReleaseFirstParentRow commits it, so calls must come in that order.
void TablesServerFixture::HoldFirstParentRow()
{
    Other().Client().StartTransaction();
    Other().Client().Execute("UPDATE t_parent SET code = code WHERE id = 1");
}

void TablesServerFixture::ReleaseFirstParentRow()
{
    Other().Client().Commit();
}

// Expects exactly one error box: its text must start with the cancel message and end with the
// given transaction note, and it must bear the cancel caption.
void TablesServerFixture::ExpectCancelled(const TWaitWatch& watch, const char* transactionNote)
{
    EXPECT_TRUE(watch.BoxSeen) << "the box came up and the user stopped the statement";
    EXPECT_GT(watch.Ticks, 0) << "the window's timers ran through the wait";
    EXPECT_FALSE(ShownRunningBox());
    EXPECT_FALSE(TStatementWait::Running());
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_TRUE(errors[0].starts_with(TStatementWait::CancelledMessage)) << errors[0];
    EXPECT_TRUE(errors[0].ends_with(transactionNote)) << errors[0];
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.back(), ErrorBox::CancelledCaption) << "told as asked for, not as an error";
}

std::vector<AnsiString> TablesServerFixture::OtherRows(const AnsiString& sql)
{
    // The query reads through Other's session, the same one KillSession polls with.
    TSQLQuery query(Other());
    query.SetSQL(sql);
    query.Open();
    const std::vector<AnsiString> rows = RowsAsText(query);
    query.Close();
    // Each read sees what is committed by then.
    if (Other().Client().InTransaction())
        Other().Client().Commit();
    return rows;
}

// Fills a two-column table with numbers 1 to rows, each paired with width x's; rows 3 and width 2
// give (1,'xx'), (2,'xx') and (3,'xx'). PostgreSQL uses generate_series and MariaDB a seq_1_to_N
// table. Firebird runs a loop in its own transaction.
void TablesServerFixture::FillNumbered(const AnsiString& table, int rows, int width)
{
    TClientConnection& other = Other().Client();
    const AnsiString count = std::to_string(rows);
    const AnsiString size = std::to_string(width);
    switch (GetParam()) {
    case TTestServer::PostgreSQL:
        other.Execute("INSERT INTO " + table + " SELECT g, repeat('x', " + size +
                      ") FROM generate_series(1, " + count + ") g");
        break;
    case TTestServer::MariaDB:
        other.Execute("INSERT INTO " + table + " SELECT seq, REPEAT('x', " + size +
                      ") FROM seq_1_to_" + count);
        break;
    case TTestServer::Firebird:
        other.StartTransaction();
        other.Execute("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= " + count +
                      ") DO BEGIN INSERT INTO " + table + " VALUES (:i, LPAD('', " + size +
                      ", 'x')); i = i + 1; END END");
        other.Commit();
        break;
    }
}

// Reads the server's id of the current connection's session, as text for KillSession.
AnsiString TablesServerFixture::SessionId()
{
    return Rows(GetParam() == TTestServer::PostgreSQL ? "SELECT pg_backend_pid()"
                : GetParam() == TTestServer::MariaDB
                    ? "SELECT CONNECTION_ID()"
                    : "SELECT CURRENT_CONNECTION FROM RDB$DATABASE")
        .at(0);
}

// With WithItsResults, the program's other sessions are ended too, not just the one with the given
// id. Each server ends sessions through Other's session, which is never among those ended.
void TablesServerFixture::KillSession(const AnsiString& id, TKill kill)
{
    TClientConnection& other = Other().Client();
    const bool results = kill == TKill::WithItsResults;
    switch (GetParam()) {
    case TTestServer::PostgreSQL:
        // The program's other sessions share the window's name.
        other.Open("SELECT pg_catalog.pg_terminate_backend(pid) FROM pg_catalog.pg_stat_activity "
                   "WHERE (pid = " +
                   id +
                   (results
                        ? " OR application_name = pg_catalog.current_setting('application_name')"
                        : "") +
                   ") AND pid <> pg_catalog.pg_backend_pid()");
        // The server ends a session a moment after it is asked to: until then the session
        // still runs what it is given.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The session counts as gone only when the activity view no longer lists its pid.
                return OtherRows("SELECT COUNT(*) FROM pg_catalog.pg_stat_activity WHERE pid = " +
                                 id) == std::vector<AnsiString>{"0"};
            },
            30000));
        break;
    case TTestServer::MariaDB: {
        // The program's other sessions are in the fixture's database.
        std::vector<AnsiString> ids = {id};
        if (results) {
            const auto readers =
                other.Open("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = DATABASE() "
                           "AND ID <> CONNECTION_ID() AND ID <> " +
                           id);
            // Each fetched row fills these cell references; the id is copied out using its data
            // and size.
            std::vector<TCellRef> row;
            while (readers->Fetch(row))
                ids.push_back(AnsiString(row[0].Data, row[0].Size));
        }
        for (const AnsiString& session : ids)
            other.Execute("KILL " + session);
        break;
    }
    case TTestServer::Firebird:
        other.StartTransaction();
        // Deleting a session's row from MON$ATTACHMENTS ends it, and the delete is committed in
        // its own transaction.
        other.Execute("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = " + id);
        other.Commit();
        break;
    }
}
