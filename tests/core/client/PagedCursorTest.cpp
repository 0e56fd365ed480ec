#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "core/EDatabaseError.h"
#include "core/client/TClientFactory.h"
#include "support/TestServers.h"

namespace
{

constexpr int TotalRows = 20000;

struct TServerCase {
    const char* Name;
    TClientKind Kind;
    // The server behind it: the client library's own, or the one an ODBC source reaches.
    TClientKind Server;
    const char* Dsn = nullptr;
};

void PrintTo(const TServerCase& server, std::ostream* out)
{
    *out << server.Name;
}

// The parameters of an ODBC source over a running server, or nothing.
std::optional<TConnectParams> OdbcSource(const char* dsn, std::optional<TConnectParams> server)
{
    if (!server || !TestServers::OdbcDataSource(dsn))
        return std::nullopt;
    TConnectParams params;
    params.Server = dsn;
    params.User = server->User;
    params.Password = server->Password;
    return params;
}

// A paged result on one real server, with other statements run on its connection between
// the pages.
class PagedCursorTest : public ::testing::TestWithParam<TServerCase>
{
  protected:
    std::optional<TConnectParams> Server() const
    {
        if (GetParam().Dsn)
            return OdbcSource(GetParam().Dsn, GetParam().Server == TClientKind::PostgreSQL
                                                  ? TestServers::PostgreSQL()
                                                  : TestServers::MariaDB());
        switch (GetParam().Kind) {
        case TClientKind::PostgreSQL:
            return TestServers::PostgreSQL();
        case TClientKind::MySQL:
            return TestServers::MariaDB();
        default: {
            std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            std::replace(name.begin(), name.end(), '/', '_');
            return TestServers::NewFirebirdDatabase("paged_" + name);
        }
        }
    }
    static int CaseNumber()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return static_cast<int>(std::hash<std::string>{}(info->name()) % 100000);
    }
    void SetUp() override
    {
        QDB_NEED(params, Server());
        params_ = params;
        conn = Connect();
        // One table per case: ctest runs the cases side by side on the shared servers.
        table = "t_paged_" + std::to_string(CaseNumber());
        if (GetParam().Kind == TClientKind::Firebird)
            std::transform(table.begin(), table.end(), table.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        Drop();
        conn->Execute("CREATE TABLE " + table + " (id INTEGER NOT NULL PRIMARY KEY)");
        conn->Execute(FillStatement());
    }
    void TearDown() override
    {
        if (conn)
            Drop();
    }
    std::unique_ptr<TClientConnection> Connect() const
    {
        auto connection = CreateClientConnection(GetParam().Kind, params_);
        connection->Connect();
        return connection;
    }
    void Drop()
    {
        try {
            conn->Execute("DROP TABLE " + table);
        } catch (const EDatabaseError&) {
            // not there yet
        }
    }
    AnsiString FillStatement() const
    {
        const AnsiString total = std::to_string(TotalRows);
        switch (GetParam().Server) {
        case TClientKind::PostgreSQL:
            return "INSERT INTO " + table + " SELECT generate_series(1, " + total + ")";
        case TClientKind::MySQL:
            return "INSERT INTO " + table + " SELECT seq FROM seq_1_to_" + total;
        default:
            return "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= " + total +
                   ") DO BEGIN INSERT INTO " + table + " VALUES (:i); i = i + 1; END END";
        }
    }
    AnsiString Scalar(const AnsiString& sql)
    {
        const auto cursor = conn->Open(sql);
        std::vector<TCellRef> row;
        AnsiString value = cursor->Fetch(row) ? AnsiString(row[0].Data, row[0].Size) : "";
        while (cursor->Fetch(row)) {
        }
        return value;
    }
    // Reads up to count rows, checking they follow on from the ids read so far.
    int Read(TClientCursor& cursor, int count)
    {
        std::vector<TCellRef> row;
        int read = 0;
        while (read < count && cursor.Fetch(row)) {
            EXPECT_EQ(AnsiString(row[0].Data, row[0].Size), std::to_string(lastId + 1));
            ++lastId;
            ++read;
        }
        return read;
    }
    // Statements another window runs meanwhile: a catalog-like read left half-read, a full
    // read, a change and a count.
    void RunOthers()
    {
        const auto halfRead = conn->Open("SELECT id FROM " + table + " ORDER BY id");
        std::vector<TCellRef> row;
        ASSERT_TRUE(halfRead->Fetch(row));
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM " + table), std::to_string(TotalRows + extra));
        // Below the rows still to come: a read-committed cursor may see rows added ahead.
        conn->Execute("INSERT INTO " + table + " VALUES (" + std::to_string(-1000 - extra) + ")");
        ++extra;
    }

    TConnectParams params_;
    std::unique_ptr<TClientConnection> conn;
    AnsiString table;
    int lastId = 0;
    int extra = 0;
};

} // namespace

TEST_P(PagedCursorTest, PagingGoesOnWhileOtherStatementsRunOnTheConnection)
{
    const auto cursor = conn->OpenPaged("SELECT id FROM " + table + " ORDER BY id");
    ASSERT_EQ(cursor->Columns().size(), 1u);
    EXPECT_EQ(Read(*cursor, 1500), 1500);
    RunOthers();
    EXPECT_EQ(Read(*cursor, 1500), 1500);
    RunOthers();
    // The rest, after the others.
    EXPECT_EQ(Read(*cursor, TotalRows), TotalRows - 3000);
    EXPECT_EQ(lastId, TotalRows);
    std::vector<TCellRef> row;
    EXPECT_FALSE(cursor->Fetch(row));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM " + table), std::to_string(TotalRows + 2));
}

// The server sends pages of a thousand rows: results ending on, before and after a page's end
// are read whole, outside the user's transaction and inside it, and then stay at their end.
TEST_P(PagedCursorTest, ResultsEndingAtAPageBorderAreReadWhole)
{
    const bool transactions = !GetParam().Dsn; // an ODBC session keeps one result
    for (const bool inTransaction : {false, true}) {
        if (inTransaction && !transactions)
            continue;
        if (inTransaction)
            conn->StartTransaction();
        for (const int count : {0, 1, 999, 1000, 1001, 2000, 2001}) {
            lastId = 0;
            const auto cursor = conn->OpenPaged("SELECT id FROM " + table + " WHERE id <= " +
                                                std::to_string(count) + " ORDER BY id");
            EXPECT_EQ(Read(*cursor, TotalRows), count) << "in transaction: " << inTransaction;
            std::vector<TCellRef> row;
            EXPECT_FALSE(cursor->Fetch(row));
            EXPECT_FALSE(cursor->Fetch(row));
        }
        // No cursor is left open on the user's session.
        if (GetParam().Kind == TClientKind::PostgreSQL) {
            EXPECT_EQ(Scalar("SELECT COUNT(*) FROM pg_catalog.pg_cursors WHERE name <> ''"), "0");
        }
        if (inTransaction)
            conn->Rollback();
    }
}

TEST_P(PagedCursorTest, InsideTheUsersTransactionItsChangesShowAndItStaysOpen)
{
    if (GetParam().Dsn)
        GTEST_SKIP() << "an ODBC session keeps one result: see the next test";
    conn->StartTransaction();
    conn->Execute("DELETE FROM " + table + " WHERE id = 1");
    conn->Execute("INSERT INTO " + table + " VALUES (0)");
    lastId = -1;
    const auto cursor = conn->OpenPaged("SELECT id FROM " + table + " ORDER BY id");
    std::vector<TCellRef> row;
    ASSERT_TRUE(cursor->Fetch(row));
    EXPECT_EQ(AnsiString(row[0].Data, row[0].Size), "0");
    lastId = 1;
    EXPECT_EQ(Read(*cursor, 1000), 1000);
    RunOthers();
    EXPECT_EQ(Read(*cursor, 1000), 1000);
    EXPECT_TRUE(conn->InTransaction());
    // Others see nothing of it.
    const auto other = Connect();
    const auto count = other->Open("SELECT COUNT(*) FROM " + table + " WHERE id = 0");
    ASSERT_TRUE(count->Fetch(row));
    EXPECT_EQ(AnsiString(row[0].Data, row[0].Size), "0");
    conn->Rollback();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM " + table + " WHERE id = 0"), "0");

    // Paging after the transaction ended may stop with an error, but never harms the next.
    conn->StartTransaction();
    conn->Execute("INSERT INTO " + table + " VALUES (-5)");
    try {
        while (cursor->Fetch(row)) {
        }
    } catch (const EDatabaseError&) {
        // the server closed it with the transaction
    }
    EXPECT_TRUE(conn->InTransaction());
    conn->Commit();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM " + table + " WHERE id = -5"), "1");
}

// Only the user's session sees what the open transaction changed, so over ODBC the rows are
// read there; outside it they come from a session of its own.
TEST_P(PagedCursorTest, OverOdbcTheUsersTransactionIsReadInTheUsersSession)
{
    if (!GetParam().Dsn)
        GTEST_SKIP() << "the client library pages inside the transaction itself";
    conn->StartTransaction();
    conn->Execute("INSERT INTO " + table + " VALUES (0)");
    lastId = -1;
    const auto cursor = conn->OpenPaged("SELECT id FROM " + table + " ORDER BY id");
    EXPECT_EQ(Read(*cursor, 1001), 1001);
    EXPECT_TRUE(conn->InTransaction());
    conn->Rollback();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM " + table + " WHERE id = 0"), "0");
}

TEST_P(PagedCursorTest, AnAbandonedResultIsClosedAndTheConnectionGoesOn)
{
    auto cursor = conn->OpenPaged("SELECT id FROM " + table + " ORDER BY id");
    EXPECT_EQ(Read(*cursor, 10), 10);
    cursor.reset();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM " + table), std::to_string(TotalRows));
    if (GetParam().Kind == TClientKind::PostgreSQL) {
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM pg_catalog.pg_cursors WHERE name <> ''"), "0");
    }
    if (GetParam().Dsn && GetParam().Server == TClientKind::PostgreSQL) {
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM pg_catalog.pg_stat_activity WHERE pid <> "
                         "pg_backend_pid() AND query LIKE '%FROM " +
                         table + " ORDER BY%'"),
                  "0")
            << "the session of its own ends with it";
    }

    // A cursor that outlives its connection raises on its next page and goes quietly.
    auto shortLived = Connect();
    cursor = shortLived->OpenPaged("SELECT id FROM " + table + " ORDER BY id");
    lastId = 0;
    EXPECT_EQ(Read(*cursor, 1000), 1000);
    shortLived.reset();
    std::vector<TCellRef> row;
    EXPECT_THROW(
        {
            while (cursor->Fetch(row)) {
            }
        },
        EDatabaseError);
    cursor.reset();
}

// A result let go with rows still to come is not read to its end first: the server would send
// the rest (or, here, first wait ten minutes at row 5000) and the window that lets it go waits
// for nothing of that.
TEST_P(PagedCursorTest, AResultLetGoIsNotReadToItsEnd)
{
    if (GetParam().Dsn || GetParam().Kind == TClientKind::Firebird)
        GTEST_SKIP() << "no server-side pause at a row to be had (ODBC drivers read the whole "
                        "result as it opens; Firebird has no sleep)";
    const bool pg = GetParam().Kind == TClientKind::PostgreSQL;
    const AnsiString marker = "let_go_" + table;
    const AnsiString query =
        pg ? "SELECT g AS " + marker +
                 ", CASE WHEN g = 5000 THEN pg_catalog.pg_sleep(600) END FROM "
                 "generate_series(1, 10000) AS g"
           : "SELECT seq AS " + marker + ", IF(seq = 5000, SLEEP(600), 0) FROM seq_1_to_10000";
    auto cursor = conn->OpenPaged(query);
    lastId = 0;
    EXPECT_EQ(Read(*cursor, 1000), 1000);
    auto letGo = std::async(std::launch::async, [&cursor] { cursor.reset(); });
    const bool done = letGo.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_TRUE(done) << "the rest of the result was waited for";
    // What the server still runs for it is stopped, so nothing lingers (and the wait above,
    // when it failed, ends).
    const auto stopLeftOver = Connect();
    const AnsiString running =
        AnsiString(pg ? "SELECT pg_catalog.pg_terminate_backend(pid) FROM "
                        "pg_catalog.pg_stat_activity WHERE query LIKE '%"
                      : "SELECT ID FROM information_schema.PROCESSLIST WHERE INFO LIKE '%") +
        marker + "%' AND " + (pg ? "pid <> pg_catalog.pg_backend_pid()" : "ID <> CONNECTION_ID()");
    const auto left = stopLeftOver->Open(running);
    std::vector<TCellRef> row;
    std::vector<AnsiString> ids;
    while (left->Fetch(row))
        ids.push_back(AnsiString(row[0].Data, row[0].Size));
    if (!pg)
        for (const AnsiString& id : ids)
            try {
                stopLeftOver->Execute("KILL " + id);
            } catch (const EDatabaseError& e) {
                // A session broken off ends on the server by itself: it may have gone since.
                constexpr int UnknownThread = 1094;
                if (e.NativeCode != UnknownThread)
                    throw;
            }
    letGo.wait();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM " + table), std::to_string(TotalRows));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, PagedCursorTest,
    ::testing::Values(TServerCase{"PostgreSQL", TClientKind::PostgreSQL, TClientKind::PostgreSQL},
                      TServerCase{"MariaDB", TClientKind::MySQL, TClientKind::MySQL},
                      TServerCase{"Firebird", TClientKind::Firebird, TClientKind::Firebird},
                      TServerCase{"OdbcPostgreSQL", TClientKind::ODBC, TClientKind::PostgreSQL,
                                  "qdb_pg"},
                      TServerCase{"OdbcMariaDB", TClientKind::ODBC, TClientKind::MySQL, "qdb_my"}),
    [](const auto& info) { return std::string(info.param.Name); });
