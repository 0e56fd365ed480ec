/*
 * Exercises the PostgreSQL client connection against a live server: transaction state, server
 * errors with SQLSTATE and position, reconnects after a killed session, type mapping, parameter
 * round trips, streaming cursors, COPY, notices, cancel, connect timeouts, routine description and
 * calls, and SQL_ASCII databases. Every test except the silent-server one gets its settings
 * through QDB_NEED with TestServers::PostgreSQL(), and creates and drops its own t_pgdrv_ objects.
 * Small helpers drain cursors into owned strings (AllRows, Query, Scalar) and catch the expected
 * EDatabaseError (ErrorOf) so its fields can be checked after the call.
 */
#include "core/client/TPgConnection.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "core/EDatabaseError.h"
#include "support/CancelledRun.h"
#include "support/TSilentServer.h"
#include "support/TestServers.h"

namespace
{

using Cell = std::optional<std::string>;
using Rows = std::vector<std::vector<Cell>>;

// Drains the cursor into owned rows, with each SQL NULL kept as an empty optional rather than an
// empty string.
Rows AllRows(TClientCursor& cursor)
{
    Rows rows;
    std::vector<TCellRef> row;
    // Fetch refills the same row vector with TCellRef views on each call and returns false at the
    // end of the result.
    while (cursor.Fetch(row)) {
        std::vector<Cell> cells;
        for (const TCellRef& cell : row)
            cells.push_back(cell.IsNull ? Cell() : Cell(std::string(cell.Data, cell.Size)));
        rows.push_back(std::move(cells));
    }
    return rows;
}

Rows Query(TClientConnection& conn, const AnsiString& sql, const std::vector<TValue>& params = {})
{
    // The cursor returned by Open is destroyed at the end of this full expression, after AllRows
    // has copied everything out.
    return AllRows(*conn.Open(sql, params));
}

// The first cell of the first row.
Cell Scalar(TClientConnection& conn, const AnsiString& sql, const std::vector<TValue>& params = {})
{
    const Rows rows = Query(conn, sql, params);
    // A query with no rows and a NULL first cell both give an empty Cell, so callers cannot tell
    // them apart; rows[0][0] assumes the first row has at least one column.
    return rows.empty() ? Cell() : rows[0][0];
}

// Returns the caught EDatabaseError by value so its SqlState, Message, Line, Column and
// ConnectionLost can be checked once the call has failed.
template <class Call> EDatabaseError ErrorOf(Call&& call)
{
    try {
        call();
    } catch (const EDatabaseError& e) {
        return e;
    }
    // Records a non-fatal test failure and returns a placeholder, so the caller's later
    // expectations still run and fail visibly instead of crashing.
    ADD_FAILURE() << "no EDatabaseError was thrown";
    return EDatabaseError("none");
}

// A loopback port nobody listens on.
int UnusedPort()
{
    // The socket is never listened on; it exists only so the kernel will pick a free port number.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Value-initialization leaves sin_port at 0, which asks bind for any free ephemeral port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    // Reads back the port that bind chose.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // Closing releases the port with no listener, so a connect to it is refused rather than left
    // waiting.
    close(fd);
    return ntohs(address.sin_port);
}

} // namespace

// The observer is a second session, so it sees only what conn has committed.
TEST(TPgConnection, TransactionStateFollowsTheServer)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    TPgConnection conn(params);
    TPgConnection observer(params);
    conn.Connect();
    EXPECT_TRUE(conn.Connected());
    // Execute returns the affected row count, which is 0 for DDL.
    EXPECT_EQ(conn.Execute("DROP TABLE IF EXISTS t_pgdrv_tx"), 0);
    EXPECT_EQ(conn.Execute("CREATE TABLE t_pgdrv_tx (id int PRIMARY KEY)"), 0);
    EXPECT_FALSE(conn.InTransaction());

    // Outside a transaction a statement commits on its own: another session sees it.
    EXPECT_EQ(conn.Execute("INSERT INTO t_pgdrv_tx VALUES (1), (2), (3)"), 3);
    // RowsAffected repeats the count of the last statement, here the three inserted rows.
    EXPECT_EQ(conn.RowsAffected(), 3);
    EXPECT_EQ(Scalar(observer, "SELECT count(*) FROM t_pgdrv_tx"), "3");
    EXPECT_FALSE(conn.InTransaction());

    conn.StartTransaction();
    EXPECT_TRUE(conn.InTransaction());
    conn.Execute("INSERT INTO t_pgdrv_tx VALUES (4)");
    // Row 4 is not yet committed, so the observer still counts 3.
    EXPECT_EQ(Scalar(observer, "SELECT count(*) FROM t_pgdrv_tx"), "3");
    conn.Commit();
    EXPECT_FALSE(conn.InTransaction());
    EXPECT_EQ(Scalar(observer, "SELECT count(*) FROM t_pgdrv_tx"), "4");

    conn.StartTransaction();
    conn.Execute("DELETE FROM t_pgdrv_tx");
    EXPECT_TRUE(conn.InTransaction());
    conn.Rollback();
    EXPECT_FALSE(conn.InTransaction());
    // The rollback undid the DELETE, so all 4 rows remain.
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t_pgdrv_tx"), "4");

    // A failed statement leaves the transaction open (aborted); its COMMIT is a rollback,
    // which must surface as an error naming the first failure.
    conn.StartTransaction();
    conn.Execute("INSERT INTO t_pgdrv_tx VALUES (5)");
    const EDatabaseError duplicate =
        ErrorOf([&] { conn.Execute("INSERT INTO t_pgdrv_tx VALUES (1)"); });
    // SQLSTATE 23505 is the unique-key violation on id 1, which row 1 from the first insert
    // already holds.
    EXPECT_EQ(duplicate.SqlState, "23505");
    // The server's DETAIL field is expected on its own line, after the main message.
    EXPECT_NE(duplicate.Message().find("\nDETAIL: Key (id)=(1) already exists."), std::string::npos)
        << duplicate.Message();
    EXPECT_FALSE(duplicate.ConnectionLost);
    // The failed statement does not end the transaction: it stays open in the aborted state until
    // COMMIT.
    EXPECT_TRUE(conn.InTransaction());
    // COMMIT of an aborted transaction is expected to throw, naming both the rollback and the
    // first failure.
    const EDatabaseError rolledBack = ErrorOf([&] { conn.Commit(); });
    EXPECT_NE(rolledBack.Message().find("rolled back"), std::string::npos);
    EXPECT_NE(rolledBack.Message().find("duplicate key"), std::string::npos)
        << rolledBack.Message();
    EXPECT_FALSE(conn.InTransaction());
    // Still 4: row 5, inserted before the failure, was rolled back along with everything else.
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t_pgdrv_tx"), "4");

    // After that, a clean transaction commits normally again.
    conn.StartTransaction();
    conn.Execute("INSERT INTO t_pgdrv_tx VALUES (6)");
    EXPECT_NO_THROW(conn.Commit());
    // 4 earlier rows plus row 6 give 5.
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t_pgdrv_tx"), "5");
    conn.Execute("DROP TABLE t_pgdrv_tx");
}

// The foreign key is INITIALLY DEFERRED, so it is checked only at COMMIT, not when the row is
// inserted.
TEST(TPgConnection, DeferredConstraintFailingAtCommitIsAnError)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    TPgConnection conn(params);
    conn.Execute("DROP TABLE IF EXISTS t_pgdrv_defer_child, t_pgdrv_defer_parent");
    conn.Execute("CREATE TABLE t_pgdrv_defer_parent (id int PRIMARY KEY)");
    conn.Execute("CREATE TABLE t_pgdrv_defer_child (parent int REFERENCES t_pgdrv_defer_parent "
                 "DEFERRABLE INITIALLY DEFERRED)");
    conn.StartTransaction();
    // No parent with id 42 exists, yet the insert succeeds because the check is deferred.
    EXPECT_EQ(conn.Execute("INSERT INTO t_pgdrv_defer_child VALUES (42)"), 1);
    EXPECT_TRUE(conn.InTransaction());
    const EDatabaseError error = ErrorOf([&] { conn.Commit(); });
    // 23503 is the foreign key violation reported by COMMIT itself; the transaction must still
    // end.
    EXPECT_EQ(error.SqlState, "23503");
    EXPECT_NE(error.Message().find("foreign key"), std::string::npos) << error.Message();
    EXPECT_FALSE(conn.InTransaction());
    // The child row went away with the failed commit.
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t_pgdrv_defer_child"), "0");
    conn.Execute("DROP TABLE t_pgdrv_defer_child, t_pgdrv_defer_parent");
}

TEST(TPgConnection, ServerVersionIsTheServersOwn)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    TPgConnection conn(params);
    const TServerVersion version = conn.ServerVersion();
    const AnsiString shown = *Scalar(conn, "SHOW server_version");
    int major = 0;
    int minor = 0;
    // Both major and minor must parse from the SHOW text, or the comparisons below would compare
    // against zeros.
    ASSERT_EQ(std::sscanf(shown.c_str(), "%d.%d", &major, &minor), 2) << shown;
    EXPECT_EQ(version.Major, major);
    EXPECT_EQ(version.Minor, minor);
    // Only when the servers are required does the test pin the major version to the release that
    // was started.
    if (TestServers::Required()) {
        EXPECT_EQ(version.Major, TestServers::PostgreSQLRelease()) << "the release started";
    }
    EXPECT_EQ(version.Text, shown);
    // Placeholders are numbered dollar parameters, with the index written in full, so 12 gives
    // $12.
    EXPECT_EQ(conn.Placeholder(1), "$1");
    EXPECT_EQ(conn.Placeholder(12), "$12");
}

// killer is a separate session used to end conn's backend from outside.
TEST(TPgConnection, ReopensWhenClosedAndAfterTheSessionWasKilled)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    TPgConnection conn(params);
    TPgConnection killer(params);
    conn.Connect();
    conn.Disconnect();
    EXPECT_FALSE(conn.Connected());
    EXPECT_FALSE(conn.InTransaction());
    // Running a query on a disconnected connection is expected to reconnect implicitly.
    EXPECT_EQ(Scalar(conn, "SELECT 1"), "1");
    EXPECT_TRUE(conn.Connected());
    // The reconnected session must carry the settings the connection applies on connect: the
    // application name and an ISO, MDY DateStyle.
    EXPECT_EQ(Scalar(conn, "SHOW application_name"), "Quendralith");
    EXPECT_EQ(Scalar(conn, "SHOW DateStyle"), "ISO, MDY");

    const AnsiString pid = *Scalar(conn, "SELECT pg_backend_pid()");
    conn.StartTransaction();
    // The pid text is passed as an integer parameter; pg_terminate_backend returns t when the
    // backend was signalled.
    EXPECT_EQ(Scalar(killer, "SELECT pg_terminate_backend($1)", {TValue::Of(ftInteger, pid)}), "t");
    const EDatabaseError lost = ErrorOf([&] { conn.Execute("SELECT 1"); });
    // The next statement on the killed session must report ConnectionLost and reset both Connected
    // and InTransaction, since the server-side transaction is gone.
    EXPECT_TRUE(lost.ConnectionLost) << lost.Message();
    EXPECT_FALSE(lost.Message().empty());
    EXPECT_FALSE(conn.Connected());
    EXPECT_FALSE(conn.InTransaction());

    // The following statement reconnects on its own; the SELECT reports one row.
    EXPECT_EQ(conn.Execute("SELECT 1"), 1);
    EXPECT_TRUE(conn.Connected());
    // A new backend pid shows that a new session was opened, not the old one resumed.
    EXPECT_NE(Scalar(conn, "SELECT pg_backend_pid()"), pid);

    // A session killed while a result streams fails the fetch, and the next statement
    // reconnects as well.
    const AnsiString streamingPid = *Scalar(conn, "SELECT pg_backend_pid()");
    // Rows wider than the server's send buffer go out one by one, as they are made.
    auto cursor =
        conn.Open("SELECT g, repeat('x', 10000), pg_sleep(0.01) FROM generate_series(1, 1000) g");
    // At 10000 characters and 0.01 s of sleep per row, the 1000 rows take about 10 seconds, so the
    // kill lands while rows are still being produced.
    std::vector<TCellRef> row;
    ASSERT_TRUE(cursor->Fetch(row));
    // Kills the backend after the first row has arrived, while the cursor is still open.
    killer.Execute("SELECT pg_terminate_backend($1)", {TValue::Of(ftInteger, streamingPid)});
    const EDatabaseError midStream = ErrorOf([&] {
        while (cursor->Fetch(row)) {
        }
    });
    EXPECT_TRUE(midStream.ConnectionLost) << midStream.Message();
    // The broken cursor is released before the next statement, which then has to reconnect.
    cursor.reset();
    EXPECT_EQ(Scalar(conn, "SELECT 2"), "2");
}

TEST(TPgConnection, BadInputGivesTheServersMessageAndPosition)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    TPgConnection conn(params);
    // line and column are the position the error is expected to report, counted from 1; -1 means
    // the server gave no position.
    struct Case {
        const char* sql;
        const char* sqlState;
        const char* messagePart;
        int line;
        int column;
    };
    const Case cases[] = {
        {"SELECT 1 +\nFROM", "42601", "syntax error", 2, 1},
        // The server counts characters, not bytes: "ü" is one column.
        {"SELECT 1,\n  'ü' AS y FROM t_pgdrv_missing", "42P01",
         "relation \"t_pgdrv_missing\" does not exist", 2, 17},
        {"SELECT 1 +", "42601", "at end of input", 1, 11},
        // Lines as the editor shows them: a lone CR ends one, inside a literal too.
        {"SELECT 'a\r\rb' AS s,\r  1 +\rFROM", "42601", "syntax error", 5, 1},
        {"SELECT 'x\r\ny' AS s,\r\n  1 +\r\n  FROM", "42601", "syntax error", 4, 3},
        {"SELECT 1/0", "22012", "division by zero", -1, -1},
    };
    // Each case runs both through Execute and through Open, so both paths must report the same
    // state, message and position.
    const std::vector<std::function<void(const char*)>> runs = {
        [&](const char* sql) { conn.Execute(sql); },
        [&](const char* sql) { conn.Open(sql); },
    };
    // Every case must leave the session usable for the next one, since all share conn.
    for (const auto& run : runs)
        for (const Case& c : cases) {
            const EDatabaseError error = ErrorOf([&] { run(c.sql); });
            EXPECT_EQ(error.SqlState, c.sqlState) << c.sql;
            EXPECT_NE(error.Message().find(c.messagePart), std::string::npos) << error.Message();
            EXPECT_EQ(error.Line, c.line) << c.sql;
            EXPECT_EQ(error.Column, c.column) << c.sql;
            EXPECT_FALSE(error.ConnectionLost);
        }
    // The hint line comes along with the message.
    const EDatabaseError hinted = ErrorOf([&] { conn.Execute("SELECT pg_catalog.lower(1, 2)"); });
    EXPECT_NE(hinted.Message().find("\nHINT: "), std::string::npos) << hinted.Message();
    // COPY through the client is refused or read away rather than left hanging.
    conn.Execute("CREATE TEMP TABLE t_pgdrv_copy (a int)");
    // COPY FROM STDIN would make the server wait for client data; the connection is expected to
    // refuse it with an error instead.
    const EDatabaseError copyIn = ErrorOf([&] { conn.Execute("COPY t_pgdrv_copy FROM STDIN"); });
    EXPECT_NE(copyIn.Message().find("not supported"), std::string::npos) << copyIn.Message();
    // COPY TO STDOUT through Execute reads all the copied data away and reports its 3 lines as the
    // affected count.
    EXPECT_EQ(conn.Execute("COPY (SELECT generate_series(1, 3)) TO STDOUT"), 3);
    // The connection is still good after all those failures.
    EXPECT_EQ(Scalar(conn, "SELECT 'ok'"), "ok");
}

TEST(TPgConnection, ConnectFailuresCarryTheLibrarysMessage)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    struct Case {
        const char* what;
        TConnectParams params;
        const char* messagePart;
    };
    // Each case changes a single field of the working parameters, so only that field causes the
    // failure.
    TConnectParams wrongPassword = params;
    wrongPassword.Password = "not-the-password";
    TConnectParams noServer = params;
    // A freshly released port with nothing listening makes the connect fail with Connection
    // refused.
    noServer.Port = UnusedPort();
    TConnectParams noDatabase = params;
    noDatabase.Database = "t_pgdrv_no_such_db";
    TConnectParams badOption = params;
    badOption.Options = {{"t_pgdrv_bogus", "1"}};
    const Case cases[] = {
        {"wrong password", wrongPassword, "password authentication failed"},
        {"nothing listening", noServer, "Connection refused"},
        {"missing database", noDatabase, "\"t_pgdrv_no_such_db\" does not exist"},
        {"unknown option", badOption, "t_pgdrv_bogus"},
    };
    // Each failed Connect must throw with the library's text and leave the connection not
    // connected.
    for (const Case& c : cases) {
        TPgConnection conn(c.params);
        const EDatabaseError error = ErrorOf([&] { conn.Connect(); });
        EXPECT_NE(error.Message().find(c.messagePart), std::string::npos)
            << c.what << ": " << error.Message();
        EXPECT_FALSE(conn.Connected()) << c.what;
    }

    // Options become further connection keywords.
    TConnectParams withOption = params;
    // The options keyword passes a -c server setting, so search_path is set for the session.
    withOption.Options = {{"options", "-c search_path=t_pgdrv_opt_schema"},
                          {"client_encoding", "LATIN1"}};
    TPgConnection conn(withOption);
    EXPECT_EQ(Scalar(conn, "SHOW search_path"), "t_pgdrv_opt_schema");
    // Although LATIN1 is asked for, SHOW is expected to report UTF8: the connection's own client
    // encoding wins over this option.
    EXPECT_EQ(Scalar(conn, "SHOW client_encoding"), "UTF8");
}

TEST(TPgConnection, TypesComeBackInCanonicalForm)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    TPgConnection conn(params);
    // UTC makes the timestamptz value come back with the +00 offset the case expects.
    conn.Execute("SET TimeZone = 'UTC'");
    struct Case {
        const char* expression;
        TFieldType type;
        Cell text;
        // size, precision and scale default to 0; only typmod-bearing types (varchar(20), char(3),
        // numeric(p,s)) set them.
        int size = 0;
        int precision = 0;
        int scale = 0;
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so getting it back
    // unchanged shows that text is not routed through floating point.
    const Case cases[] = {
        {"9007199254740993::int8", ftLargeint, "9007199254740993"},
        {"(-9223372036854775807 - 1)::int8", ftLargeint, "-9223372036854775808"},
        {"(-2147483647 - 1)::int4", ftInteger, "-2147483648"},
        {"32767::int2", ftSmallint, "32767"},
        {"4294967295::oid", ftLargeint, "4294967295"},
        {"12345678.1234::numeric(12,4)", ftBCD, "12345678.1234", 0, 12, 4},
        {"(-0.5)::numeric(6,4)", ftBCD, "-0.5000", 0, 6, 4},
        {"123456789012345678901234567890.5::numeric", ftBCD, "123456789012345678901234567890.5"},
        {"1.5::float8", ftFloat, "1.5"},
        {"0.25::float4", ftFloat, "0.25"},
        {"true", ftBoolean, "t"},
        {"false", ftBoolean, "f"},
        {"date '2024-02-29'", ftDate, "2024-02-29"},
        {"time '13:45:30.123456'", ftTime, "13:45:30.123456"},
        {"timestamp '2024-02-29 13:45:30.5'", ftDateTime, "2024-02-29 13:45:30.5"},
        {"timestamptz '2024-02-29 13:45:30+00'", ftDateTime, "2024-02-29 13:45:30+00"},
        {"'\\x00ff41'::bytea", ftBlob, std::string("\x00\xff\x41", 3)},
        {"''::bytea", ftBlob, ""},
        {"'\\x0d0a'::bytea", ftBlob, "\r\n"},
        {"'abc'::varchar(20)", ftString, "abc", 20},
        {"'x'::char(3)", ftString, "x  ", 3},
        {"'Grüße, 日本'::text", ftMemo, "Grüße, 日本"},
        {"''::text", ftMemo, ""},
        {"NULL::text", ftMemo, Cell()},
        {"NULL::int4", ftInteger, Cell()},
        {"'pg_class'::regclass", ftString, "pg_class"},
    };
    // Builds one SELECT with every case as a column named c0, c1 and so on, so a single row checks
    // all mappings at once.
    AnsiString sql = "SELECT ";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        sql.append(i ? ", " : "")
            .append(cases[i].expression)
            .append(" AS c")
            .append(std::to_string(i));

    auto cursor = conn.Open(sql);
    const std::vector<TColumnInfo>& columns = cursor->Columns();
    // One column per case is required before the indexed checks below.
    ASSERT_EQ(columns.size(), std::size(cases));
    const Rows rows = AllRows(*cursor);
    ASSERT_EQ(rows.size(), 1u);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(columns[i].Name, AnsiString("c").append(std::to_string(i)));
        EXPECT_EQ(columns[i].Type, c.type) << c.expression;
        EXPECT_EQ(columns[i].Size, c.size) << c.expression;
        EXPECT_EQ(columns[i].Precision, c.precision) << c.expression;
        EXPECT_EQ(columns[i].Scale, c.scale) << c.expression;
        // The char(3) value comes back padded to "x  ", bytea comes back as raw bytes rather than
        // hex text, and a numeric(6,4) value is shown with all 4 decimals.
        EXPECT_EQ(rows[0][i], c.text) << c.expression;
    }
    // A query's row count is the number of rows it returned, here one.
    EXPECT_EQ(conn.RowsAffected(), 1);
}

TEST(TPgConnection, ParametersOfEveryTypeRoundTrip)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    TPgConnection conn(params);
    conn.Execute("DROP TABLE IF EXISTS t_pgdrv_params");
    conn.Execute("CREATE TABLE t_pgdrv_params (i int4, b int8, s int2, n numeric(10,3), "
                 "f float8, d date, t time, ts timestamp, ok bool, v varchar(50), m text, "
                 "bin bytea)");
    // One value per table column, in column order, to fill the twelve placeholders.
    const std::vector<TValue> values = {
        TValue::Of(ftInteger, "-7"),
        TValue::Of(ftLargeint, "9007199254740993"),
        TValue::Of(ftSmallint, "12"),
        TValue::Of(ftBCD, "1234567.125"),
        TValue::Of(ftFloat, "2.5"),
        TValue::Of(ftDate, "1999-12-31"),
        TValue::Of(ftTime, "23:59:58.25"),
        TValue::Of(ftDateTime, "2001-02-03 04:05:06"),
        TValue::Of(ftBoolean, "1"),
        TValue::Of(ftString, "O'Brien\"; DROP TABLE t_pgdrv_params; --"),
        TValue::Of(ftMemo, "Grüße 日本"),
        TValue::Of(ftBlob, std::string("\x00\x01\xfe\xff", 4)),
    };
    const AnsiString insert =
        "INSERT INTO t_pgdrv_params VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12)";
    EXPECT_EQ(conn.Execute(insert, values), 1);
    std::vector<TValue> nulls;
    // Each null keeps its value's type, so the server knows the parameter's type even though the
    // value is missing.
    for (const TValue& value : values)
        nulls.push_back(TValue::Null(value.Type));
    nulls[9] = TValue::Null(); // untyped: the server infers it
    EXPECT_EQ(conn.Execute(insert, nulls), 1);
    // An empty text is not NULL.
    nulls[10] = TValue::Of(ftMemo, "");
    // The third row differs from the second only in m, which is the empty string instead of NULL.
    EXPECT_EQ(conn.Execute(insert, nulls), 1);

    const Rows rows =
        Query(conn, "SELECT * FROM t_pgdrv_params ORDER BY i NULLS LAST, m NULLS LAST");
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<Cell> expected = {
        "-7",          "9007199254740993",
        "12",          "1234567.125",
        "2.5",         "1999-12-31",
        "23:59:58.25", "2001-02-03 04:05:06",
        "t",           "O'Brien\"; DROP TABLE t_pgdrv_params; --",
        "Grüße 日本",  std::string("\x00\x01\xfe\xff", 4),
    };
    // The boolean sent as 1 comes back as t, and time and timestamp come back in the server's text
    // form.
    EXPECT_EQ(rows[0], expected);
    EXPECT_EQ(rows[1][10], "");
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_FALSE(rows[2][i]) << i;

    // Parameters in a query, typed by their value.
    EXPECT_EQ(Scalar(conn, "SELECT $1 + 1", {TValue::Of(ftLargeint, "9007199254740993")}),
              "9007199254740994");
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t_pgdrv_params WHERE v = $1",
                     {TValue::Of(ftString, "O'Brien\"; DROP TABLE t_pgdrv_params; --")}),
              "1");
    // An untyped NULL works once the statement casts it.
    EXPECT_EQ(Scalar(conn, "SELECT $1::text IS NULL", {TValue::Null()}), "t");
    conn.Execute("DROP TABLE t_pgdrv_params");
}

TEST(TPgConnection, LargeResultStreamsRowByRow)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    TPgConnection conn(params);
    // 200000 rows are fetched one at a time through a single row buffer.
    auto cursor = conn.Open("SELECT g, repeat('x', 30) AS pad FROM generate_series(1, 200000) g");
    ASSERT_EQ(cursor->Columns().size(), 2u);
    EXPECT_EQ(cursor->Columns()[0].Type, ftInteger);
    std::vector<TCellRef> row;
    std::int64_t count = 0;
    std::int64_t sum = 0;
    while (cursor->Fetch(row)) {
        ++count;
        sum += std::stoll(std::string(row[0].Data, row[0].Size));
    }
    EXPECT_EQ(count, 200000);
    // 1 + 2 + ... + n is n(n+1)/2, here 20000100000, so any lost or repeated row would change the
    // sum.
    EXPECT_EQ(sum, 200000LL * 200001 / 2);
    // RowsAffected is the full row count once the cursor has reached the end of the result.
    EXPECT_EQ(conn.RowsAffected(), 200000);
    EXPECT_FALSE(cursor->Fetch(row)); // stays at its end
    // Execute of a query reads all its rows away and reports how many there were.
    EXPECT_EQ(conn.Execute("SELECT g FROM generate_series(1, 200000) g"), 200000);
}

TEST(TPgConnection, UnfinishedCursorIsDiscardedByTheNextCommand)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    TPgConnection conn(params);
    conn.Execute("DROP TABLE IF EXISTS t_pgdrv_cursor");
    conn.Execute("CREATE TABLE t_pgdrv_cursor (id int)");

    // A statement without rows gives a cursor without columns and tells what it changed.
    auto insert = conn.Open("INSERT INTO t_pgdrv_cursor SELECT generate_series(1, 5000)");
    EXPECT_TRUE(insert->Columns().empty());
    EXPECT_EQ(conn.RowsAffected(), 5000);
    std::vector<TCellRef> row;
    EXPECT_FALSE(insert->Fetch(row));

    // A query without rows still describes its one column.
    auto empty = conn.Open("SELECT id FROM t_pgdrv_cursor WHERE id < 0");
    EXPECT_EQ(empty->Columns().size(), 1u);
    EXPECT_FALSE(empty->Fetch(row));

    conn.StartTransaction();
    auto first = conn.Open("SELECT id FROM t_pgdrv_cursor ORDER BY id");
    ASSERT_TRUE(first->Fetch(row));
    EXPECT_EQ(std::string(row[0].Data, row[0].Size), "1");
    EXPECT_TRUE(conn.InTransaction()); // still streaming, inside the transaction
    // Only ids 1 to 10 remain out of 5000, so 4990 are deleted; this command runs while first is
    // only partly read.
    EXPECT_EQ(conn.Execute("DELETE FROM t_pgdrv_cursor WHERE id > 10"), 4990);
    // The DELETE discarded the unfinished cursor, so a further Fetch throws instead of returning
    // stale rows.
    EXPECT_THROW(first->Fetch(row), EDatabaseError);
    conn.Commit();
    EXPECT_FALSE(conn.InTransaction());

    // Destroyed half-read, then the connection carries on.
    auto second = conn.Open("SELECT id FROM t_pgdrv_cursor ORDER BY id");
    // Opening a cursor outside a transaction does not start one.
    EXPECT_FALSE(conn.InTransaction());
    ASSERT_TRUE(second->Fetch(row));
    // Destroying a cursor that is only partly read must not block or break the next statement.
    second.reset();
    EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t_pgdrv_cursor"), "10");
    // A cursor that outlives its connection is harmless.
    {
        // shortLived is destroyed at the end of this block, while first still refers to its
        // result.
        TPgConnection shortLived(params);
        first = shortLived.Open("SELECT generate_series(1, 100)");
        ASSERT_TRUE(first->Fetch(row));
    }
    // Fetching from a cursor whose connection is gone is expected to throw EDatabaseError.
    EXPECT_THROW(first->Fetch(row), EDatabaseError);
    first.reset();
    conn.Execute("DROP TABLE t_pgdrv_cursor");
}

// A COPY to the client hands out the lines the server sends as rows of one column; one left
// half-read is read away by the next command, which runs.
TEST(TPgConnection, CopyToTheClientStreamsItsLinesAsRows)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    TPgConnection conn(params);
    auto copy = conn.Open("COPY (SELECT g, CASE WHEN g = 2 THEN NULL ELSE 'é ' || g END "
                          "FROM generate_series(1, 3) g) TO STDOUT");
    // The copied data appears as one column named COPY, whatever the columns of the inner query
    // are.
    ASSERT_EQ(copy->Columns().size(), 1u);
    EXPECT_EQ(copy->Columns()[0].Name, "COPY");
    std::vector<std::string> lines;
    std::vector<TCellRef> row;
    while (copy->Fetch(row))
        lines.emplace_back(row[0].Data, row[0].Size);
    // Each text-format line arrives as one row, fields separated by a tab and NULL written as \N,
    // with no trailing newline.
    EXPECT_EQ(lines, (std::vector<std::string>{"1\té 1", "2\t\\N", "3\té 3"}));
    // RowsAffected counts the lines copied.
    EXPECT_EQ(conn.RowsAffected(), 3);

    auto binary = conn.Open("COPY (SELECT 1) TO STDOUT (FORMAT binary)");
    // Binary COPY is typed as a blob, since its lines are not text.
    EXPECT_EQ(binary->Columns()[0].Type, ftBlob);
    ASSERT_TRUE(binary->Fetch(row));
    // The first row begins with the binary format's fixed 11-byte header.
    EXPECT_EQ(std::string(row[0].Data, 11), std::string("PGCOPY\n\377\r\n\0", 11));

    auto half = conn.Open("COPY (SELECT generate_series(1, 100000)) TO STDOUT");
    ASSERT_TRUE(half->Fetch(row));
    // The next statement first reads away the half-read COPY, then runs normally.
    EXPECT_EQ(Scalar(conn, "SELECT 42"), "42");
    // The half-read COPY cursor was discarded by that statement and now throws.
    EXPECT_THROW(half->Fetch(row), EDatabaseError);
}

// What the server says besides rows is kept in order from a statement's start, also what it
// says while the rows stream; a flood of it is kept as its first ones and a count.
TEST(TPgConnection, NoticesAndWarningsAreKeptFromTheStatementsStart)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    TPgConnection conn(params);
    conn.Connect();
    // Start begins a fresh collection, so only messages from later statements are kept.
    conn.Notes().Start();
    conn.Execute(
        "DO $$ BEGIN RAISE NOTICE 'one'; RAISE WARNING 'two' USING DETAIL = 'why'; END $$");
    EXPECT_EQ(conn.Notes().Said(),
              (std::vector<AnsiString>{"NOTICE:  one", "WARNING:  two\nDETAIL:  why"}));
    conn.Notes().Start();
    // Start empties what was kept before.
    EXPECT_TRUE(conn.Notes().Said().empty());

    conn.Execute("CREATE OR REPLACE FUNCTION pg_temp.said(i int) RETURNS int LANGUAGE plpgsql AS "
                 "$$ BEGIN RAISE NOTICE 'row %', i; RETURN i; END $$");
    conn.Notes().Start();
    auto rows = conn.Open("SELECT pg_temp.said(g) FROM generate_series(1, 3) g");
    std::vector<TCellRef> row;
    // The first row is fetched before the rest, yet the three notices must come back in order,
    // including those sent while rows were still arriving.
    ASSERT_TRUE(rows->Fetch(row));
    while (rows->Fetch(row)) {
    }
    EXPECT_EQ(conn.Notes().Said(),
              (std::vector<AnsiString>{"NOTICE:  row 1", "NOTICE:  row 2", "NOTICE:  row 3"}));

    conn.Notes().Start();
    conn.Execute("DO $$ BEGIN FOR i IN 1..1000 LOOP RAISE NOTICE 'n%', i; END LOOP; END $$");
    const std::vector<AnsiString> flood = conn.Notes().Said();
    // Only MaxKept messages are kept, plus one summary line.
    ASSERT_EQ(flood.size(), TServerNotes::MaxKept + 1);
    EXPECT_EQ(flood.front(), "NOTICE:  n1");
    // The summary counts the messages not kept: 1000 minus MaxKept.
    EXPECT_EQ(flood.back(), "... and " + std::to_string(1000 - TServerNotes::MaxKept) + " more.");
    // Count still totals every message, kept or not.
    EXPECT_EQ(conn.Notes().Count(), 1000u);
}

TEST(TPgConnection, CancelFromAnotherThreadEndsTheStatementWithTheServersError)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    TPgConnection conn(params);
    conn.Connect();
    // The 30-second sleep gives RunCancelled ample time to cancel it from another thread before it
    // would finish.
    const TCancelledRun run = RunCancelled(conn, "SELECT pg_sleep(30)");
    ASSERT_TRUE(run.Error);
    // 57014 is the server's query-cancel error, so the statement ended by the server's error
    // rather than by a local abort.
    EXPECT_EQ(run.Error->SqlState, "57014") << run.Error->Message();
    EXPECT_NE(run.Error->Message().find("canceling statement"), std::string::npos);
    // A cancel is not a lost connection: the same session answers the next query.
    EXPECT_FALSE(run.Error->ConnectionLost);
    EXPECT_EQ(Scalar(conn, "SELECT 'still here'"), "still here");
}

// The server takes the connection and never answers: the connect gives up once its time is
// up and says which server kept silent.
TEST(TPgConnection, ASilentServerFailsTheConnectWithinItsTimeout)
{
    // TSilentServer accepts connections on a local port and never sends a byte, so no real
    // database is needed.
    TSilentServer silent;
    TConnectParams params;
    params.Server = "127.0.0.1";
    params.Port = silent.Port();
    params.User = "qdb";
    // The timeout is in seconds, as the message checked below shows.
    params.ConnectTimeout = 2;
    TPgConnection conn(params);
    const auto started = std::chrono::steady_clock::now();
    const EDatabaseError error = ErrorOf([&] { conn.Connect(); });
    const auto waited = std::chrono::steady_clock::now() - started;
    // At least one second shows that the connect did wait for the timeout instead of failing at
    // once.
    EXPECT_GE(waited, std::chrono::seconds(1));
    // Far above the limit, so load cannot reach it: what it rules out is a wait left to the
    // system, which gives up only after minutes.
    EXPECT_LT(waited, std::chrono::seconds(30));
    const AnsiString server = "127.0.0.1:" + std::to_string(silent.Port());
    // The message names host and port and the configured timeout.
    EXPECT_NE(error.Message().find("The server " + server + " did not answer within 2 seconds"),
              std::string::npos)
        << error.Message();
    EXPECT_FALSE(error.ConnectionLost);
    EXPECT_FALSE(conn.Connected());
}

TEST(TPgConnection, ProceduresAndFunctionsAreDescribedAndCalled)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    TPgConnection conn(params);
    // The schema name holds a space, so every routine name passed below needs quoting in the SQL
    // the connection builds.
    conn.Execute("DROP SCHEMA IF EXISTS \"t_pgdrv Sch\" CASCADE");
    conn.Execute("CREATE SCHEMA \"t_pgdrv Sch\"");
    conn.Execute(R"sql(CREATE PROCEDURE "t_pgdrv Sch".t_pgdrv_proc(IN a int, INOUT b text,
                       OUT c int) LANGUAGE plpgsql AS $$
                       BEGIN b := b || '!'; c := a * 2; END $$)sql");
    conn.Execute(R"sql(CREATE FUNCTION "t_pgdrv Sch".t_pgdrv_fn(x numeric, y numeric)
                       RETURNS numeric LANGUAGE sql AS 'SELECT x + y')sql");
    conn.Execute(R"sql(CREATE FUNCTION "t_pgdrv Sch".t_pgdrv_outfn(a int, OUT dbl int,
                       OUT txt text) LANGUAGE sql AS 'SELECT a * 2, a::text')sql");
    // The doubled double quote makes the function name contain a literal quote; its one parameter
    // has no name.
    conn.Execute(R"sql(CREATE FUNCTION "t_pgdrv Sch"."t_pgdrv_q""fn"(bytea) RETURNS int
                       LANGUAGE sql AS 'SELECT length($1)')sql");

    struct Expected {
        const char* name;
        TFieldType type;
        TParamDirection direction;
    };
    // Checks the name, type and direction of each described parameter, in order.
    const auto describedAs = [&](const AnsiString& routine, const std::vector<Expected>& expected) {
        const std::vector<TClientParam> described = conn.DescribeProcedure(routine);
        ASSERT_EQ(described.size(), expected.size()) << routine;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(described[i].Name, expected[i].name) << routine;
            EXPECT_EQ(described[i].Type, expected[i].type) << routine << " " << i;
            EXPECT_EQ(described[i].Direction, expected[i].direction) << routine << " " << i;
        }
    };
    describedAs(
        "t_pgdrv Sch.t_pgdrv_proc",
        {{"a", ftInteger, pdInput}, {"b", ftMemo, pdInputOutput}, {"c", ftInteger, pdOutput}});
    // A function returning a value is listed with a leading parameter named result of direction
    // pdResult, before its inputs.
    describedAs("t_pgdrv Sch.t_pgdrv_fn",
                {{"result", ftBCD, pdResult}, {"x", ftBCD, pdInput}, {"y", ftBCD, pdInput}});
    // A function with OUT parameters lists them as outputs and has no result entry.
    describedAs(
        "t_pgdrv Sch.t_pgdrv_outfn",
        {{"a", ftInteger, pdInput}, {"dbl", ftInteger, pdOutput}, {"txt", ftMemo, pdOutput}});
    // An unnamed parameter is described by its position, as $1.
    describedAs("t_pgdrv Sch.t_pgdrv_q\"fn",
                {{"result", ftInteger, pdResult}, {"$1", ftBlob, pdInput}});

    std::vector<TClientParam> proc = conn.DescribeProcedure("t_pgdrv Sch.t_pgdrv_proc");
    proc[0].Value = TValue::Of(ftInteger, "21");
    proc[1].Value = TValue::Of(ftMemo, "hi");
    // CallProcedure writes the output values back into the Value fields of the passed vector.
    conn.CallProcedure("t_pgdrv Sch.t_pgdrv_proc", proc);
    EXPECT_EQ(proc[1].Value.Text, "hi!");
    // a = 21 gives c = 21 * 2 = 42, and b has "!" appended.
    EXPECT_EQ(proc[2].Value.Text, "42");
    EXPECT_FALSE(proc[2].Value.IsNull);

    std::vector<TClientParam> fn = conn.DescribeProcedure("t_pgdrv Sch.t_pgdrv_fn");
    fn[1].Value = TValue::Of(ftBCD, "1.5");
    fn[2].Value = TValue::Of(ftBCD, "2.25");
    conn.CallProcedure("t_pgdrv Sch.t_pgdrv_fn", fn);
    // 1.5 + 2.25 = 3.75, and the result keeps its numeric type.
    EXPECT_EQ(fn[0].Value.Text, "3.75");
    EXPECT_EQ(fn[0].Value.Type, ftBCD);
    fn[1].Value = TValue::Null(ftBCD);
    conn.CallProcedure("t_pgdrv Sch.t_pgdrv_fn", fn);
    // The SQL function adds x + y, so a NULL x yields a NULL result.
    EXPECT_TRUE(fn[0].Value.IsNull);

    std::vector<TClientParam> outFn = conn.DescribeProcedure("t_pgdrv Sch.t_pgdrv_outfn");
    outFn[0].Value = TValue::Of(ftInteger, "5");
    conn.CallProcedure("t_pgdrv Sch.t_pgdrv_outfn", outFn);
    EXPECT_EQ(outFn[1].Value.Text, "10");
    // a = 5 gives dbl = 10 and txt = "5".
    EXPECT_EQ(outFn[2].Value.Text, "5");

    std::vector<TClientParam> quoted = conn.DescribeProcedure("t_pgdrv Sch.t_pgdrv_q\"fn");
    quoted[1].Value = TValue::Of(ftBlob, std::string("\x00\x01\x02", 3));
    conn.CallProcedure("t_pgdrv Sch.t_pgdrv_q\"fn", quoted);
    // length of the three bytes sent as bytea is 3.
    EXPECT_EQ(quoted[0].Value.Text, "3");

    // Without a schema the search path finds it.
    conn.Execute("SET search_path = \"t_pgdrv Sch\", public");
    // The unqualified name resolves through search_path: result plus x and y make 3 parameters.
    EXPECT_EQ(conn.DescribeProcedure("t_pgdrv_fn").size(), 3u);

    const EDatabaseError missing =
        ErrorOf([&] { conn.DescribeProcedure("t_pgdrv Sch.t_pgdrv_none"); });
    EXPECT_NE(missing.Message().find("t_pgdrv_none"), std::string::npos);
    std::vector<TClientParam> tooFew = {proc[0]};
    // Passing one parameter where three are described must throw rather than call the procedure.
    EXPECT_THROW(conn.CallProcedure("t_pgdrv Sch.t_pgdrv_proc", tooFew), EDatabaseError);
    conn.Execute("DROP SCHEMA \"t_pgdrv Sch\" CASCADE");
}

// A SQL_ASCII database holds bytes unchecked: they are read and written as Latin-1 in names,
// cells, parameters, statements and messages, byte for byte; a character beyond Latin-1 is
// refused before anything is sent, and the session, its transaction too, goes on.
TEST(TPgConnection, ASqlAsciiDatabaseIsReadAndWrittenAsLatin1)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    TPgConnection admin(params);
    // FORCE drops the database even if sessions are still connected to it.
    admin.Execute("DROP DATABASE IF EXISTS qdb_pgdrv_sql_ascii WITH (FORCE)");
    // template0 is used because the new database's encoding differs from the default template's.
    admin.Execute("CREATE DATABASE qdb_pgdrv_sql_ascii TEMPLATE template0 ENCODING 'SQL_ASCII' "
                  "LC_COLLATE 'C' LC_CTYPE 'C'");
    // params is a local copy, so only this test's connections go to the new database.
    params.Database = "qdb_pgdrv_sql_ascii";
    {
        TPgConnection conn(params);
        conn.Execute("CREATE TABLE \"café\" (\"naïve\" text)");
        // The second row inserts three raw bytes through a SQL escape string, not through the
        // client's encoding.
        conn.Execute("INSERT INTO \"café\" VALUES ($1), (E'\\xe9\\x80\\xff')",
                     {TValue::Of(ftString, "crème ÿ")});
        // The hex form shows the stored bytes themselves, so this checks what was written and not
        // merely what is read back.
        EXPECT_EQ(Query(conn, "SELECT encode(\"naïve\"::bytea, 'hex') FROM \"café\""),
                  (Rows{{"6372e86d6520ff"}, {"e980ff"}}));
        // Each stored byte comes back as the character with the same code, including a byte that
        // is not valid UTF-8 on its own.
        EXPECT_EQ(Query(conn, "SELECT * FROM \"café\""), (Rows{{"crème ÿ"}, {"é\u0080ÿ"}}));
        EXPECT_EQ(conn.Open("SELECT * FROM \"café\"")->Columns()[0].Name, "naïve");
        const EDatabaseError missing = ErrorOf([&] { conn.Execute("SELECT * FROM \"thé\""); });
        EXPECT_NE(missing.Message().find("\"thé\""), std::string::npos) << missing.Message();

        // A refusal must name SQL_ASCII in its message.
        const auto expectRefused = [&](const std::function<void()>& call) {
            const EDatabaseError error = ErrorOf(call);
            EXPECT_NE(error.Message().find("SQL_ASCII"), std::string::npos) << error.Message();
        };
        // Outside the user's transaction and inside it.
        expectRefused([&] { conn.Open("SELECT '5 €'"); });
        // After the refusal the session still runs a Latin-1 literal.
        EXPECT_EQ(AllRows(*conn.Open("SELECT 'à'")), (Rows{{"à"}}));
        conn.StartTransaction();
        conn.Execute("DELETE FROM \"café\"");
        // Refused before sending, so the server never sees the statement and the transaction is
        // not aborted.
        expectRefused([&] { conn.Open("SELECT '5 €'"); });
        expectRefused([&] { conn.Execute("SELECT $1::text", {TValue::Of(ftString, "5 €")}); });
        EXPECT_TRUE(conn.InTransaction());
        // This query would fail in an aborted transaction; it runs and counts 0 rows after the
        // DELETE.
        EXPECT_EQ(Scalar(conn, "SELECT count(*) || ' é' FROM \"café\""), "0 é");
        EXPECT_EQ(AllRows(*conn.Open("SELECT 'à'")), (Rows{{"à"}}));
        conn.Rollback();
    }
    // The inner block has already closed conn, so only admin's session remains when the database
    // is dropped.
    admin.Execute("DROP DATABASE qdb_pgdrv_sql_ascii WITH (FORCE)");
}
