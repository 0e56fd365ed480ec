#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QtTest/QTest>

#include "core/EDatabaseError.h"
#include "core/client/TCallGate.h"
#include "core/client/TClientFactory.h"
#include "support/TPausingProxy.h"
#include "support/TestServers.h"

namespace
{

constexpr int WaitMs = 30000;
constexpr int Rows = 3000;

struct TServerCase {
    const char* Name;
    TClientKind Kind;
};

void PrintTo(const TServerCase& server, std::ostream* out)
{
    *out << server.Name;
}

AnsiString Text(const TCellRef& cell)
{
    return cell.IsNull ? AnsiString("NULL") : AnsiString(cell.Data, cell.Size);
}

// The session a connection keeps ready for the results it reads on sessions of their own, on
// each real server whose results are read so. The connection's sessions are told apart on the
// server by a name of their own (PostgreSQL) or a database of their own (MariaDB), counted
// from a second connection.
class SpareSessionTest : public ::testing::TestWithParam<TServerCase>
{
  protected:
    bool Pg() const { return GetParam().Kind == TClientKind::PostgreSQL; }

    void SetUp() override
    {
        QDB_NEED(server, Pg() ? TestServers::PostgreSQL() : TestServers::MariaDB());
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        tag_ = "qdb_spare_" + std::to_string(std::hash<std::string>{}(name) % 100000);
        admin_ = CreateClientConnection(GetParam().Kind, server);
        admin_->Connect();
        params_ = server;
        if (Pg()) {
            params_.ApplicationName = tag_;
        } else {
            // A blank and capitals in the name the results' sessions open in.
            database_ = "Qdb Spare " + tag_.substr(10);
            admin_->Execute("DROP DATABASE IF EXISTS `" + database_ + "`");
            admin_->Execute("CREATE DATABASE `" + database_ + "`");
            params_.Database = database_;
        }
        numbers_ = "numbers_" + tag_;
        user_ = Connect();
        user_->Execute("DROP TABLE IF EXISTS " + numbers_);
        user_->Execute("CREATE TABLE " + numbers_ + " (id INTEGER NOT NULL PRIMARY KEY)");
        user_->Execute(Pg() ? "INSERT INTO " + numbers_ + " SELECT generate_series(1, " +
                                  std::to_string(Rows) + ")"
                            : "INSERT INTO " + numbers_ + " SELECT seq FROM seq_1_to_" +
                                  std::to_string(Rows));
    }
    void TearDown() override
    {
        user_.reset();
        if (!admin_)
            return;
        if (Pg())
            admin_->Execute("DROP TABLE IF EXISTS " + numbers_);
        else
            admin_->Execute("DROP DATABASE IF EXISTS `" + database_ + "`");
    }

    std::unique_ptr<TClientConnection> Connect() const
    {
        auto connection = CreateClientConnection(GetParam().Kind, params_);
        connection->Connect();
        return connection;
    }
    std::vector<AnsiString> Column(TClientConnection& connection, const AnsiString& sql)
    {
        const auto cursor = connection.Open(sql);
        std::vector<AnsiString> values;
        std::vector<TCellRef> row;
        while (cursor->Fetch(row))
            values.push_back(Text(row[0]));
        return values;
    }
    // The ids of the connection's sessions on the server, its own session first.
    std::vector<AnsiString> OtherSessions(TClientConnection& connection)
    {
        const AnsiString own =
            Column(connection, Pg() ? "SELECT pg_backend_pid()" : "SELECT CONNECTION_ID()").at(0);
        return Column(*admin_, Pg() ? "SELECT pid FROM pg_catalog.pg_stat_activity "
                                      "WHERE application_name = '" +
                                          tag_ + "' AND pid <> " + own
                                    : "SELECT ID FROM information_schema.PROCESSLIST WHERE DB = '" +
                                          database_ + "' AND ID <> " + own);
    }
    int Sessions()
    {
        return std::stoi(
            Column(*admin_,
                   Pg() ? "SELECT COUNT(*) FROM pg_catalog.pg_stat_activity "
                          "WHERE application_name = '" +
                              tag_ + "'"
                        : "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '" +
                              database_ + "'")
                .at(0));
    }
    bool SessionsBecome(int count)
    {
        return QTest::qWaitFor([&] { return Sessions() == count; }, WaitMs);
    }
    // Reads count ids of a result of numbers, checking they follow on from next.
    void ReadIds(TClientCursor& cursor, int& next, int count)
    {
        std::vector<TCellRef> row;
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(cursor.Fetch(row)) << "row " << next;
            ASSERT_EQ(Text(row[0]), std::to_string(next));
            ++next;
        }
    }

    // The user's connection made again through a relay of the test's own, its spare standing.
    void ConnectThroughRelay()
    {
        user_.reset();
        ASSERT_TRUE(SessionsBecome(0));
        relay_ = std::make_unique<TPausingProxy>(params_.Server, params_.Port);
        TConnectParams params = params_;
        params.Server = "127.0.0.1";
        params.Port = relay_->Port();
        user_ = CreateClientConnection(GetParam().Kind, params);
        user_->Connect();
        ASSERT_TRUE(SessionsBecome(2)) << Sessions() << " sessions: the user's and one spare";
    }
    // The server's error for a statement the user stopped.
    void ExpectStoppedByTheUser(const EDatabaseError& error) const
    {
        if (Pg())
            EXPECT_EQ(error.SqlState, "57014") << error.Message();
        else
            EXPECT_EQ(error.NativeCode, 1317) << error.Message();
    }

    TConnectParams params_;
    AnsiString tag_;
    AnsiString database_;
    AnsiString numbers_;
    std::unique_ptr<TClientConnection> admin_;
    std::unique_ptr<TPausingProxy> relay_; // outlives user_, whose sessions may pass it
    std::unique_ptr<TClientConnection> user_;
};

} // namespace

// Two results read side by side, each on a session of its own, with one more standing by;
// closing the connection leaves none of them on the server.
TEST_P(SpareSessionTest, TwoResultsOpenAtOnceAndNoSessionOutlivesTheConnection)
{
    ASSERT_TRUE(SessionsBecome(2)) << Sessions() << " sessions: the user's and one spare";
    auto first = user_->OpenPaged("SELECT id FROM " + numbers_ + " ORDER BY id");
    auto second = user_->OpenPaged("SELECT id FROM " + numbers_ + " ORDER BY id DESC");
    EXPECT_TRUE(SessionsBecome(4)) << Sessions() << " sessions: the user's, two results, a spare";
    int next = 1;
    ReadIds(*first, next, 1500);
    std::vector<TCellRef> row;
    ASSERT_TRUE(second->Fetch(row));
    EXPECT_EQ(Text(row[0]), std::to_string(Rows));
    ReadIds(*first, next, Rows - 1500);
    EXPECT_FALSE(first->Fetch(row));
    // Read to its end, the first result's session stands as the spare in place of the other.
    EXPECT_TRUE(SessionsBecome(3)) << Sessions() << " sessions after the first result's end";

    second.reset();
    first.reset();
    user_.reset();
    EXPECT_TRUE(SessionsBecome(0)) << Sessions() << " sessions left by a closed connection";

    // Disconnect closes the spare as well; the next statement opens both again.
    user_ = Connect();
    ASSERT_TRUE(SessionsBecome(2));
    user_->Disconnect();
    EXPECT_TRUE(SessionsBecome(0)) << Sessions() << " sessions after Disconnect";
    EXPECT_EQ(Column(*user_, "SELECT COUNT(*) FROM " + numbers_).at(0), std::to_string(Rows));
    EXPECT_TRUE(SessionsBecome(2));
}

// An administrator ends the standing spare: the next result opens on a new session, and the
// user hears nothing of the one that ended.
TEST_P(SpareSessionTest, ASpareEndedByTheServerGivesWayWithoutAnError)
{
    ASSERT_TRUE(SessionsBecome(2));
    const std::vector<AnsiString> spares = OtherSessions(*user_);
    ASSERT_EQ(spares.size(), 1u);
    admin_->Execute(Pg() ? "SELECT pg_catalog.pg_terminate_backend(" + spares[0] + ")"
                         : "KILL " + spares[0]);
    ASSERT_TRUE(SessionsBecome(1)) << "the spare did not end";

    const auto cursor = user_->OpenPaged("SELECT id FROM " + numbers_ + " ORDER BY id");
    int next = 1;
    ReadIds(*cursor, next, Rows);
    std::vector<TCellRef> row;
    EXPECT_FALSE(cursor->Fetch(row));
}

// A result read to its end leaves its session standing for the next result, and none is opened
// beside it; a result let go before its end takes its session with it. A query whose answer is
// the session's own (its id) is read on the user's session.
TEST_P(SpareSessionTest, AResultReadToItsEndLeavesItsSessionForTheNext)
{
    ASSERT_TRUE(SessionsBecome(2));
    const AnsiString ownId = Pg() ? "SELECT pg_backend_pid()" : "SELECT CONNECTION_ID()";
    const auto readPaged = [&](const AnsiString& sql) {
        const auto cursor = user_->OpenPaged(sql);
        std::vector<TCellRef> row;
        EXPECT_TRUE(cursor->Fetch(row));
        const AnsiString value = Text(row.at(0));
        EXPECT_FALSE(cursor->Fetch(row));
        return value;
    };
    EXPECT_EQ(readPaged(ownId), Column(*user_, ownId).at(0)) << "read on another session";
    // The session a plain query was read on: while the result is open a new spare stands
    // beside it; once read to its end, the result's session stands alone as the spare.
    const auto readOnItsOwnSession = [&] {
        const auto cursor = user_->OpenPaged("SELECT id FROM " + numbers_ + " WHERE id = 1");
        std::vector<TCellRef> row;
        EXPECT_TRUE(cursor->Fetch(row));
        EXPECT_TRUE(SessionsBecome(3)) << Sessions() << " sessions: read on the user's session";
        EXPECT_FALSE(cursor->Fetch(row));
        EXPECT_TRUE(SessionsBecome(2)) << Sessions() << " sessions: the user's and the one given "
                                       << "back";
        const std::vector<AnsiString> others = OtherSessions(*user_);
        return others.size() == 1 ? others[0] : AnsiString("none");
    };
    const AnsiString first = readOnItsOwnSession();
    EXPECT_EQ(readOnItsOwnSession(), first);
    EXPECT_EQ(readOnItsOwnSession(), first);

    {
        const auto halfRead = user_->OpenPaged("SELECT id FROM " + numbers_ + " ORDER BY id");
        int next = 1;
        ReadIds(*halfRead, next, 10);
        EXPECT_TRUE(SessionsBecome(3)) << Sessions() << " sessions: the user's, the result's and "
                                       << "a new spare";
    }
    EXPECT_TRUE(SessionsBecome(2)) << Sessions() << " sessions after a result let go";
    EXPECT_NE(readOnItsOwnSession(), first);
}

// Settings the user makes after the spare stood reach the results read on it: a schema or
// database of a name with a blank and capitals, a time zone, the server's modes. Each is
// checked after a result has been read under the settings before, so none is remembered.
TEST_P(SpareSessionTest, SettingsMadeAfterTheSpareOpenedReachTheResult)
{
    ASSERT_TRUE(SessionsBecome(2));
    const auto readPaged = [&](const AnsiString& sql) {
        const auto cursor = user_->OpenPaged(sql);
        std::vector<AnsiString> cells;
        std::vector<TCellRef> row;
        while (cursor->Fetch(row))
            for (const TCellRef& cell : row)
                cells.push_back(Text(cell));
        return cells;
    };
    struct TStep {
        std::vector<AnsiString> Settings;
        AnsiString Query;
        std::vector<AnsiString> Expected;
    };
    std::vector<TStep> steps;
    if (Pg()) {
        // The same table name in two schemas: a result read with the search path before the
        // last one shows the other schema's rows.
        for (const AnsiString& schema : {"Spare Schema " + tag_, "Other " + tag_}) {
            user_->Execute("DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE");
            user_->Execute("CREATE SCHEMA \"" + schema + "\"");
            user_->Execute("CREATE TABLE \"" + schema + "\".\"Order\" (\"Name\" text, note text)");
        }
        user_->Execute("INSERT INTO \"Spare Schema " + tag_ +
                       "\".\"Order\" VALUES ('Grüße', NULL), ('it''s', '')");
        user_->Execute("INSERT INTO \"Other " + tag_ + "\".\"Order\" VALUES ('other', 'x')");
        const AnsiString query = "SELECT \"Name\", note, to_char(timestamptz '2020-01-01 "
                                 "00:00:00+00', 'HH24:MI') FROM \"Order\" ORDER BY 1";
        // Settings the user resets again are not kept by a session that read before.
        const AnsiString defaults =
            "SELECT current_setting('search_path') || ' / ' || current_setting('TimeZone')";
        steps = {
            {{"SET search_path TO \"Other " + tag_ + "\"", "SET TIME ZONE 'Asia/Kolkata'"},
             query,
             {"other", "x", "05:30"}},
            {{"SET search_path TO \"Spare Schema " + tag_ + "\", public",
              "SET TIME ZONE 'America/St_Johns'"},
             query,
             {"Grüße", "NULL", "20:30", "it's", "", "20:30"}},
            {{"RESET search_path", "RESET TIME ZONE"}, defaults, Column(*admin_, defaults)},
        };
    } else {
        const AnsiString other = "Qdb Other " + tag_.substr(10);
        const AnsiString defaults = "SELECT CONCAT('a' || 'b', ' / ', FROM_UNIXTIME(86400))";
        admin_->Execute("DROP DATABASE IF EXISTS `" + other + "`");
        admin_->Execute("CREATE DATABASE `" + other + "`");
        admin_->Execute("CREATE TABLE `" + other + "`.`Order` (`Name` text, note text)");
        admin_->Execute("INSERT INTO `" + other +
                        "`.`Order` VALUES ('Grüße', NULL), ('it''s', '')");
        steps = {
            {{}, "SELECT 'a' || 'b', FROM_UNIXTIME(86400) <> '1970-01-02 05:30:00'", {"0", "1"}},
            {{"SET SESSION sql_mode = 'ANSI_QUOTES,PIPES_AS_CONCAT'", "SET time_zone = '+05:30'",
              "USE `" + other + "`"},
             "SELECT \"Name\" || '!', note, FROM_UNIXTIME(86400) FROM \"Order\" ORDER BY 1",
             {"Grüße!", "NULL", "1970-01-02 05:30:00", "it's!", "", "1970-01-02 05:30:00"}},
            {{"SET time_zone = '-03:30'"},
             "SELECT FROM_UNIXTIME(86400) FROM \"Order\" WHERE note = ''",
             {"1970-01-01 20:30:00"}},
            {{"SET SESSION sql_mode = DEFAULT", "SET time_zone = DEFAULT"},
             defaults,
             Column(*admin_, defaults)},
        };
    }
    for (const TStep& step : steps) {
        for (const AnsiString& setting : step.Settings)
            user_->Execute(setting);
        EXPECT_EQ(readPaged(step.Query), step.Expected) << step.Query;
    }
    if (Pg())
        user_->Execute("DROP SCHEMA \"Spare Schema " + tag_ + "\", \"Other " + tag_ + "\" CASCADE");
    else
        admin_->Execute("DROP DATABASE `Qdb Other " + tag_.substr(10) + "`");
}

// The user stops a result while its session is still being opened (a server slow to take new
// sessions): the request finds no statement on the server then, and once the session stands the
// statement is not run there.
TEST_P(SpareSessionTest, ACancelWhileTheResultsSessionOpensStopsTheResult)
{
    ASSERT_NO_FATAL_FAILURE(ConnectThroughRelay());
    TPausingProxy& relay = *relay_;
    TClientConnection* user = user_.get();
    // The first result takes the spare; the next one's opening waits at the relay.
    relay.HoldNewSessions();
    const auto first = user->OpenPaged("SELECT id FROM " + numbers_);

    TCallGate::TWork work;
    std::optional<EDatabaseError> error;
    bool opened = false;
    std::thread caller([&] {
        const TCallGate::TWork::TScope scope(work);
        try {
            opened = bool(user->OpenPaged(Pg() ? "SELECT pg_sleep(2)" : "SELECT SLEEP(2)"));
        } catch (const EDatabaseError& e) {
            error = e;
        }
    });
    const bool called = QTest::qWaitFor([&] { return user->Gate()->Busy(); }, WaitMs);
    work.Cancel();
    relay.TakeNewSessions();
    caller.join();
    ASSERT_TRUE(called);

    EXPECT_FALSE(opened) << "the statement ran after the user stopped it";
    ASSERT_TRUE(error.has_value());
    ExpectStoppedByTheUser(*error);
    // The session serves the next statement.
    EXPECT_EQ(Column(*user, "SELECT COUNT(*) FROM " + numbers_).at(0), std::to_string(Rows));
}

// The user stops a result read on a session of its own: the request goes to that session
// alone. One sent to the user's session as well would find no statement there, or, coming late,
// stop the user's next one.
TEST_P(SpareSessionTest, ACancelGoesOnlyToTheSessionTheResultIsReadOn)
{
    ASSERT_NO_FATAL_FAILURE(ConnectThroughRelay());
    TPausingProxy& relay = *relay_;
    TClientConnection* user = user_.get();

    TCallGate::TWork work;
    std::optional<EDatabaseError> error;
    std::thread caller([&] {
        const TCallGate::TWork::TScope scope(work);
        try {
            // MariaDB's SLEEP stopped alone gives 1; a row it decides stops with the error.
            const auto rows =
                user->OpenPaged(Pg() ? "SELECT pg_sleep(60)"
                                     : "SELECT id FROM " + numbers_ + " WHERE SLEEP(60) = 0");
            std::vector<TCellRef> row;
            rows->Fetch(row);
        } catch (const EDatabaseError& e) {
            error = e;
        }
    });
    // The result's first page is read by a FETCH on its own session.
    const AnsiString running =
        Pg() ? "SELECT COUNT(*) FROM pg_catalog.pg_stat_activity WHERE application_name = '" +
                   tag_ + "' AND state = 'active' AND query LIKE 'FETCH%'"
             : "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '" + database_ +
                   "' AND INFO LIKE '%SLEEP(60)%'";
    const bool started =
        QTest::qWaitFor([&] { return Column(*admin_, running).at(0) == "1"; }, WaitMs);
    // The requests to stop it are held at the relay, where they are counted.
    relay.HoldNewSessions();
    work.Cancel();
    const bool requested = QTest::qWaitFor([&] { return relay.HeldSessions() > 0; }, WaitMs);
    QTest::qWait(1000);
    const int requests = relay.HeldSessions();
    relay.TakeNewSessions();
    caller.join();

    ASSERT_TRUE(started);
    ASSERT_TRUE(requested);
    EXPECT_EQ(requests, 1);
    ASSERT_TRUE(error.has_value()) << "the statement was not stopped";
    ExpectStoppedByTheUser(*error);
    EXPECT_EQ(Column(*user, "SELECT COUNT(*) FROM " + numbers_).at(0), std::to_string(Rows));
}

INSTANTIATE_TEST_SUITE_P(Servers, SpareSessionTest,
                         ::testing::Values(TServerCase{"PostgreSQL", TClientKind::PostgreSQL},
                                           TServerCase{"MariaDB", TClientKind::MySQL}),
                         [](const auto& info) { return std::string(info.param.Name); });
