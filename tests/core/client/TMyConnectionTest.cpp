/*
 * Runs TMyConnection against a live MariaDB server and checks what it reports: the server version,
 * connect errors, transaction state, row counts, the canonical text of each column type, where
 * syntax errors are placed, lost sessions, streaming, cursors left unfinished, procedures, notes
 * and cancellation. Each test starts with QDB_NEED on an optional that is empty when no server is
 * available. Statements given parameter values take the prepared path and those without take the
 * text path, so many tests loop over both. The helpers in the anonymous namespace copy a cursor's
 * cells into optional strings so whole rows can be compared with EXPECT_EQ, and ErrorOf returns
 * the EDatabaseError an action raised. Tests create their own t_mydrv_ tables and procedures,
 * dropping leftovers first and dropping them again at the end.
 */
#include "core/client/TMyConnection.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

#include "core/EDatabaseError.h"
#include "support/CancelledRun.h"
#include "support/TSilentServer.h"
#include "support/TestServers.h"

namespace
{

using TRow = std::vector<std::optional<AnsiString>>;

// Copies each cell into an owned AnsiString of exactly Size bytes from Data, so embedded zero
// bytes survive. A NULL cell becomes nullopt, which keeps it apart from an empty string.
TRow ToRow(const std::vector<TCellRef>& cells)
{
    TRow row;
    for (const TCellRef& cell : cells)
        row.push_back(cell.IsNull ? std::nullopt
                                  : std::optional<AnsiString>(AnsiString(cell.Data, cell.Size)));
    return row;
}

// Every row of a statement, as texts (nullopt for NULL).
std::vector<TRow> Rows(TClientConnection& conn, const AnsiString& sql,
                       const std::vector<TValue>& params = {})
{
    // Fetch is called until it returns false, so the whole result is read. The cursor is released
    // when the function returns.
    const auto cursor = conn.Open(sql, params);
    std::vector<TRow> rows;
    std::vector<TCellRef> cells;
    while (cursor->Fetch(cells))
        rows.push_back(ToRow(cells));
    return rows;
}

// Returns the first column of the first row. "<null>" comes back both for an empty result and for
// a NULL value, so a caller comparing against it cannot tell the two apart.
AnsiString Scalar(TClientConnection& conn, const AnsiString& sql,
                  const std::vector<TValue>& params = {})
{
    const auto rows = Rows(conn, sql, params);
    return rows.empty() || !rows[0][0] ? "<null>" : *rows[0][0];
}

// Any exception type other than EDatabaseError passes through unchanged.
EDatabaseError ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EDatabaseError& e) {
        return e;
    }
    // If nothing is thrown, the test is marked failed but not aborted. An error with an empty
    // message is returned so the caller's checks on it can still run.
    ADD_FAILURE() << "no EDatabaseError was raised";
    return EDatabaseError("");
}

// Shorthand for a bound string value of type ftString.
TValue Text(const AnsiString& text)
{
    return TValue::Of(ftString, text);
}

} // namespace

TEST(TMyConnection, VersionIsTheServersOwnAndAClosedConnectionReopens)
{
    QDB_NEED(params, TestServers::MariaDB());
    TMyConnection conn(params);
    EXPECT_FALSE(conn.InTransaction()); // closed: no transaction
    // Connects explicitly so that ServerVersion is read from a live session.
    conn.Connect();
    const AnsiString text = Scalar(conn, "SELECT VERSION()");
    const TServerVersion version = conn.ServerVersion();
    // Only the text up to the second dot is compared. For "10.11.9-MariaDB", find('.') gives 2 and
    // the next dot is at 5, so substr(0, 6) yields "10.11.", which must equal Major "10", Minor
    // "11" and the dots.
    EXPECT_EQ(std::to_string(version.Major) + "." + std::to_string(version.Minor) + ".",
              text.substr(0, text.find('.', text.find('.') + 1) + 1));
    EXPECT_EQ(version.Text, text);
    // The placeholder for parameter 2 is a bare "?", not a numbered marker.
    EXPECT_EQ(conn.Placeholder(2), "?");

    // After Disconnect, the next statement reconnects on its own, as Connected turning true shows.
    conn.Disconnect();
    EXPECT_FALSE(conn.Connected());
    EXPECT_EQ(Scalar(conn, "SELECT 1 + 1"), "2");
    EXPECT_TRUE(conn.Connected());
}

TEST(TMyConnection, ConnectFailuresCarryTheLibrarysMessage)
{
    QDB_NEED(params, TestServers::MariaDB());
    struct Case {
        const char* what;
        std::function<void(TConnectParams&)> change;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"wrong password", [](TConnectParams& p) { p.Password = "wrong"; }, "Access denied"},
        {"unknown database", [](TConnectParams& p) { p.Database = "qdb_no_such_db"; },
         "Unknown database"},
        {"nothing listening", [](TConnectParams& p) { p.Port = 1; }, "Can't connect"},
    };
    // Each case copies the working parameters and changes exactly one field, so the failure comes
    // from that change alone.
    for (const Case& c : cases) {
        TConnectParams bad = params;
        c.change(bad);
        TMyConnection conn(bad);
        const EDatabaseError e = ErrorOf([&] { conn.Connect(); });
        EXPECT_NE(e.Message().find(c.message), AnsiString::npos) << c.what << ": " << e.Message();
        // A failed connect carries the library's error number but is not counted as a lost
        // connection.
        EXPECT_NE(e.NativeCode, 0) << c.what;
        EXPECT_FALSE(e.ConnectionLost) << c.what;
        EXPECT_FALSE(conn.Connected()) << c.what;
    }
}

TEST(TMyConnection, ConnectsThroughTheServersSocket)
{
    QDB_NEED(params, TestServers::MariaDB());
    // The socket path comes from the environment; without it the test is skipped.
    const char* socket = std::getenv("QDB_MY_SOCKET");
    if (!socket)
        GTEST_SKIP() << "no socket path given";
    // The socket path goes in Server and Port is set to 0.
    params.Server = socket;
    params.Port = 0;
    TMyConnection conn(params);
    // DATABASE() shows the session opened the configured database. Scalar connects on demand, so
    // no Connect call is needed.
    EXPECT_EQ(Scalar(conn, "SELECT DATABASE()"), params.Database);
}

TEST(TMyConnection, InTransactionIsWhatTheServerSays)
{
    QDB_NEED(params, TestServers::MariaDB());
    TMyConnection conn(params);
    // A second session sees only committed rows, so its count tells what the server has committed.
    TMyConnection other(params);
    conn.Execute("DROP TABLE IF EXISTS t_mydrv_tx");
    // InnoDB is a transactional engine; without it, Rollback could not undo row 3.
    conn.Execute("CREATE TABLE t_mydrv_tx (id INT PRIMARY KEY) ENGINE=InnoDB");

    // Outside a transaction every statement commits on its own.
    EXPECT_EQ(conn.Execute("INSERT INTO t_mydrv_tx VALUES (1)"), 1);
    EXPECT_FALSE(conn.InTransaction());
    EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM t_mydrv_tx"), "1");

    conn.StartTransaction();
    EXPECT_TRUE(conn.InTransaction());
    conn.Execute("INSERT INTO t_mydrv_tx VALUES (2)");
    // The other session still counts 1, because row 2 is not committed yet.
    EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM t_mydrv_tx"), "1");
    conn.Commit();
    EXPECT_FALSE(conn.InTransaction());
    EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM t_mydrv_tx"), "2");

    conn.StartTransaction();
    conn.Execute("INSERT INTO t_mydrv_tx VALUES (3)");
    conn.Rollback();
    EXPECT_FALSE(conn.InTransaction());
    // The count is taken on conn itself: the rolled-back row 3 is gone, leaving 1 and 2.
    EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM t_mydrv_tx"), "2");

    // A failed statement leaves the transaction open with what ran before it.
    conn.StartTransaction();
    conn.Execute("INSERT INTO t_mydrv_tx VALUES (4)");
    // Key 1 already exists, so this insert fails inside the open transaction.
    const EDatabaseError e = ErrorOf([&] { conn.Execute("INSERT INTO t_mydrv_tx VALUES (1)"); });
    EXPECT_EQ(e.NativeCode, 1062); // duplicate key
    EXPECT_EQ(e.SqlState, "23000");
    EXPECT_TRUE(conn.InTransaction());
    // Rows 1, 2 and the uncommitted 4 are visible to conn itself, so the count is 3.
    EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM t_mydrv_tx"), "3");
    conn.Commit();
    EXPECT_FALSE(conn.InTransaction());
    EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM t_mydrv_tx"), "3");
    conn.Execute("DROP TABLE t_mydrv_tx");
}

TEST(TMyConnection, RowsAffectedOfStatementsWithAndWithoutParameters)
{
    QDB_NEED(params, TestServers::MariaDB());
    TMyConnection conn(params);
    conn.Execute("DROP TABLE IF EXISTS t_mydrv_rows");
    // DDL touches no rows, so Execute returns 0.
    EXPECT_EQ(conn.Execute("CREATE TABLE t_mydrv_rows (id INT, name VARCHAR(10))"), 0);
    EXPECT_EQ(conn.Execute("INSERT INTO t_mydrv_rows VALUES (1, 'a'), (2, 'b'), (3, 'c')"), 3);
    EXPECT_EQ(conn.Execute("UPDATE t_mydrv_rows SET name = ? WHERE id >= ?",
                           {Text("z"), TValue::Of(ftInteger, "2")}),
              2);
    // RowsAffected repeats the count of the last statement.
    EXPECT_EQ(conn.RowsAffected(), 2);
    // A SELECT changes nothing: no row count, in particular not the library's -1.
    EXPECT_EQ(conn.Execute("SELECT * FROM t_mydrv_rows"), 0);
    // The same holds for a SELECT with a bound value, on the prepared path.
    EXPECT_EQ(conn.Execute("SELECT * FROM t_mydrv_rows WHERE id > ?", {TValue::Of(ftInteger, "0")}),
              0);
    // Open accepts a statement without a result set. It yields a cursor with no columns whose
    // first Fetch is false, and the row count is still recorded.
    const auto cursor =
        conn.Open("DELETE FROM t_mydrv_rows WHERE id = ?", {TValue::Of(ftInteger, "1")});
    EXPECT_TRUE(cursor->Columns().empty());
    std::vector<TCellRef> row;
    EXPECT_FALSE(cursor->Fetch(row));
    EXPECT_EQ(conn.RowsAffected(), 1);
    // On the text path as well: ids 2 and 3 remain after the previous delete, so the count is 2.
    conn.Open("DELETE FROM t_mydrv_rows");
    EXPECT_EQ(conn.RowsAffected(), 2);
    conn.Execute("DROP TABLE t_mydrv_rows");
}

TEST(TMyConnection, TypesComeBackInTheSameCanonicalTextsByBothProtocols)
{
    QDB_NEED(params, TestServers::MariaDB());
    TMyConnection conn(params);
    conn.Execute("DROP TABLE IF EXISTS t_mydrv_types");
    conn.Execute(R"sql(CREATE TABLE t_mydrv_types (
        id INT NOT NULL PRIMARY KEY, big BIGINT, ubig BIGINT UNSIGNED, small SMALLINT,
        flag BOOLEAN, amount DECIMAL(12,4), dbl DOUBLE, flt FLOAT, d DATE, t TIME(6),
        dt DATETIME(6), dt0 DATETIME, name VARCHAR(20), memo TEXT, bin VARBINARY(16),
        blb LONGBLOB, bits BIT(12), nul VARCHAR(5), empty VARCHAR(5)))sql");

    // Three bytes including a zero and 0xff check that binary data passes through byte for byte.
    AnsiString bytes = AnsiString("\0\x01\xff", 3);
    AnsiString big; // longer than any first buffer, so a binary fetch must grow
    // 20000 bytes cycling through 0..255.
    for (int i = 0; i < 20000; ++i)
        big += static_cast<char>(i % 256);
    // Characters of two, three and four UTF-8 bytes.
    const AnsiString utf8 = "Grüße 日本 🙂";
    // Only 18 values are bound for the 19 columns. The BIT(12) column gets the literal
    // b'101010101010' in the SQL text instead.
    conn.Execute(
        "INSERT INTO t_mydrv_types VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "b'101010101010', ?, ?)",
        {TValue::Of(ftInteger, "1"), TValue::Of(ftLargeint, "-9000000000"),
         TValue::Of(ftBCD, "18446744073709551615"), TValue::Of(ftSmallint, "-32768"),
         TValue::Of(ftBoolean, "t"), TValue::Of(ftBCD, "-123.45"), TValue::Of(ftFloat, "-2.25"),
         TValue::Of(ftFloat, "1.25"), TValue::Of(ftDate, "2024-02-29"),
         TValue::Of(ftTime, "-100:30:15.25"), TValue::Of(ftDateTime, "2024-02-29 13:14:15.123456"),
         TValue::Of(ftDateTime, "1999-12-31 23:59:59"), Text(utf8), TValue::Of(ftMemo, utf8 + utf8),
         TValue::Of(ftBlob, bytes), TValue::Of(ftBlob, big), TValue::Null(ftString), Text("")});

    // DECIMAL(12,4) pads to four decimals (-123.4500). TIME(6) and DATETIME(6) show six fractional
    // digits. The boolean "t" reads back as 1. The bits 101010101010 read as 2048+512+128+32+8+2 =
    // 2730.
    const TRow expected = {"1",
                           "-9000000000",
                           "18446744073709551615",
                           "-32768",
                           "1",
                           "-123.4500",
                           "-2.25",
                           "1.25",
                           "2024-02-29",
                           "-100:30:15.250000",
                           "2024-02-29 13:14:15.123456",
                           "1999-12-31 23:59:59",
                           utf8,
                           utf8 + utf8,
                           bytes,
                           big,
                           "2730",
                           std::nullopt,
                           ""};
    // The same row is read once by the text protocol and once prepared, through a bound id, and
    // both must match expected exactly.
    const auto text = Rows(conn, "SELECT * FROM t_mydrv_types");
    const auto prepared =
        Rows(conn, "SELECT * FROM t_mydrv_types WHERE id = ?", {TValue::Of(ftInteger, "1")});
    ASSERT_EQ(text.size(), 1u);
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(text[0], expected);
    EXPECT_EQ(prepared[0], expected);

    struct Expect {
        TFieldType type;
        int size, precision, scale;
        bool nullable;
    };
    // BOOLEAN comes back as ftSmallint, BIGINT UNSIGNED as ftBCD with precision 20 (the digits of
    // 18446744073709551615), and BIT(12) as ftLargeint. Only id is NOT NULL.
    const std::vector<Expect> columns = {
        {ftInteger, 0, 0, 0, false}, {ftLargeint, 0, 0, 0, true}, {ftBCD, 0, 20, 0, true},
        {ftSmallint, 0, 0, 0, true}, {ftSmallint, 0, 0, 0, true}, {ftBCD, 0, 12, 4, true},
        {ftFloat, 0, 0, 0, true},    {ftFloat, 0, 0, 0, true},    {ftDate, 0, 0, 0, true},
        {ftTime, 0, 0, 0, true},     {ftDateTime, 0, 0, 0, true}, {ftDateTime, 0, 0, 0, true},
        {ftString, 20, 0, 0, true},  {ftMemo, 0, 0, 0, true},     {ftBlob, 16, 0, 0, true},
        {ftBlob, 0, 0, 0, true},     {ftLargeint, 0, 0, 0, true}, {ftString, 5, 0, 0, true},
        {ftString, 5, 0, 0, true}};
    // Column metadata must agree between the text and the prepared protocol.
    for (const bool withParams : {false, true}) {
        const auto cursor = withParams ? conn.Open("SELECT * FROM t_mydrv_types WHERE id = ?",
                                                   {TValue::Of(ftInteger, "1")})
                                       : conn.Open("SELECT * FROM t_mydrv_types");
        ASSERT_EQ(cursor->Columns().size(), columns.size());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const TColumnInfo& info = cursor->Columns()[i];
            SCOPED_TRACE(info.Name + (withParams ? " (prepared)" : " (text)"));
            EXPECT_EQ(info.Type, columns[i].type);
            // Size is checked only for strings and blobs; for other types it is left unchecked.
            if (columns[i].type == ftString || columns[i].type == ftBlob) {
                EXPECT_EQ(info.Size, columns[i].size);
            }
            EXPECT_EQ(info.Precision, columns[i].precision);
            EXPECT_EQ(info.Scale, columns[i].scale);
            EXPECT_EQ(info.Nullable, columns[i].nullable);
        }
    }
    conn.Execute("DROP TABLE t_mydrv_types");
}

TEST(TMyConnection, ParametersOfSeveralTypesIncludingNullAreBoundNotPasted)
{
    QDB_NEED(params, TestServers::MariaDB());
    TMyConnection conn(params);
    // The text value holds quotes and a question mark. Had it been pasted into the SQL, it would
    // have changed the statement, so getting it back unchanged shows it was bound. "? IS NULL" on
    // a NULL integer yields 1.
    const auto rows =
        Rows(conn, "SELECT ?, ?, ?, ?, ? IS NULL, ?, CAST(? AS DATE), ?, ?",
             {TValue::Of(ftInteger, "42"), TValue::Of(ftLargeint, "-4000000000"),
              TValue::Of(ftFloat, "0.5"), Text("it's \"quoted\" ?"), TValue::Null(ftInteger),
              TValue::Of(ftBCD, "12345678901234567890.123"), TValue::Of(ftDate, "2001-02-03"),
              TValue::Of(ftBlob, AnsiString("a\0b", 3)), Text("Grüße")});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0],
              (TRow{"42", "-4000000000", "0.5", "it's \"quoted\" ?", "1",
                    "12345678901234567890.123", "2001-02-03", AnsiString("a\0b", 3), "Grüße"}));

    // One value for two markers is refused with an error that names the 2 parameters the statement
    // expects.
    const EDatabaseError e = ErrorOf([&] { conn.Execute("SELECT ?, ?", {Text("one")}); });
    EXPECT_NE(e.Message().find("2 parameters"), AnsiString::npos) << e.Message();
}

TEST(TMyConnection, BadStatementsGiveTheServersErrors)
{
    QDB_NEED(params, TestServers::MariaDB());
    TMyConnection conn(params);
    // FROM follows the line break, so the error's Line is 2.
    EDatabaseError syntax = ErrorOf([&] { conn.Execute("SELECT 1,\nFROM"); });
    EXPECT_EQ(syntax.NativeCode, 1064);
    EXPECT_EQ(syntax.SqlState, "42000");
    EXPECT_NE(syntax.Message().find("SQL syntax"), AnsiString::npos);
    EXPECT_EQ(syntax.Line, 2);
    EXPECT_FALSE(syntax.ConnectionLost);

    const EDatabaseError missing =
        ErrorOf([&] { conn.Open("SELECT * FROM t_mydrv_missing WHERE a = ?", {Text("x")}); });
    EXPECT_EQ(missing.NativeCode, 1146);
    EXPECT_NE(missing.Message().find("t_mydrv_missing"), AnsiString::npos);

    // One statement per call: a second one in the same text is a syntax error.
    EXPECT_EQ(ErrorOf([&] { conn.Execute("SELECT 1; SELECT 2"); }).NativeCode, 1064);
    // The server may never make the client read its files.
    conn.Execute("DROP TABLE IF EXISTS t_mydrv_infile");
    conn.Execute("CREATE TABLE t_mydrv_infile (line TEXT)");
    // The server's request for a local file ends in an error, and the count below shows no row was
    // loaded.
    const EDatabaseError local = ErrorOf(
        [&] { conn.Execute("LOAD DATA LOCAL INFILE '/etc/hostname' INTO TABLE t_mydrv_infile"); });
    EXPECT_NE(local.NativeCode, 0);
    EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM t_mydrv_infile"), "0");
    conn.Execute("DROP TABLE t_mydrv_infile");
}

// MariaDB names a syntax error's line, counting no line break inside a literal or quoted name
// and no lone CR, and quotes the text from the error on (at most 80 characters): the error is
// placed where the editor shows it, by both protocols.
TEST(TMyConnection, ASyntaxErrorIsPlacedWhereTheEditorShowsIt)
{
    QDB_NEED(params, TestServers::MariaDB());
    TMyConnection conn(params);
    // The comment is 90 characters long, so the statement runs past the 80 characters the server
    // quotes back.
    const AnsiString comment = "/* " + AnsiString(90, 'c') + " */";
    const struct {
        AnsiString sql;
        int line;
        int column;
    } cases[] = {
        {"SELECT 1,\nFROM", 2, 1},
        {"select 'a\n\nb' as s,\n  `n\r\nm`,\n  1 from t x z", 6, 14},
        {"select 1,\r  2\r  from t x z", 3, 12},
        {"select 1,\r\n  '\xc3\xa9' from t x z " + comment, 2, 16},
        {"select 1 /* a\n\nb */ +\n", 4, 1},
        {"select 1 from t x z\r-- z\r", 1, 19},
    };
    // A single bound value turns each case into a prepared statement.
    const std::vector<TValue> one = {Text("x")};
    for (const auto& c : cases) {
        for (const bool prepared : {false, true}) {
            // With parameters the statement is prepared, and the server refuses it there.
            const EDatabaseError error =
                ErrorOf([&] { conn.Execute(c.sql, prepared ? one : std::vector<TValue>{}); });
            EXPECT_EQ(error.NativeCode, 1064) << c.sql;
            EXPECT_EQ(error.Line, c.line) << c.sql << "\n" << error.Message();
            EXPECT_EQ(error.Column, c.column) << c.sql << "\n" << error.Message();
        }
    }
}

TEST(TMyConnection, KilledSessionIsReportedLostAndTheNextStatementReconnects)
{
    QDB_NEED(params, TestServers::MariaDB());
    TMyConnection conn(params);
    TMyConnection killer(params);
    // The session's server-side id, read before it is killed.
    const AnsiString id = Scalar(conn, "SELECT CONNECTION_ID()");
    conn.StartTransaction();
    // The kill comes from a second session while conn holds an open transaction.
    killer.Execute("KILL CONNECTION " + id);

    const EDatabaseError e = ErrorOf([&] { conn.Execute("SELECT 1"); });
    EXPECT_TRUE(e.ConnectionLost) << e.NativeCode << " " << e.Message();
    EXPECT_FALSE(conn.Connected());
    // Losing the session also clears the transaction flag.
    EXPECT_FALSE(conn.InTransaction());
    // A different id shows that the next statement opened a new session.
    EXPECT_NE(Scalar(conn, "SELECT CONNECTION_ID()"), id);
    EXPECT_TRUE(conn.Connected());
}

TEST(TMyConnection, LargeResultsStreamByBothProtocols)
{
    QDB_NEED(params, TestServers::MariaDB());
    TMyConnection conn(params);
    // The server's sequence engine makes the rows as they are sent.
    const AnsiString generate = "SELECT seq, CONCAT('row ', seq) FROM seq_1_to_200000";
    for (const bool withParams : {false, true}) {
        const auto cursor =
            withParams ? conn.Open(generate + " WHERE seq <= ?", {TValue::Of(ftInteger, "200000")})
                       : conn.Open(generate);
        std::vector<TCellRef> row;
        long count = 0;
        long long sum = 0;
        AnsiString last;
        while (cursor->Fetch(row)) {
            ++count;
            // The first column arrives as text and is parsed with atoll.
            sum += std::atoll(AnsiString(row[0].Data, row[0].Size).c_str());
            last.assign(row[1].Data, row[1].Size);
        }
        EXPECT_EQ(count, 200000) << withParams;
        // 1 + 2 + ... + 200000 = 200000 * 200001 / 2 = 20000100000.
        EXPECT_EQ(sum, 200000LL * 200001 / 2) << withParams;
        EXPECT_EQ(last, "row 200000") << withParams;
    }
}

TEST(TMyConnection, UnfinishedCursorIsDiscardedBeforeTheNextCommand)
{
    QDB_NEED(params, TestServers::MariaDB());
    TMyConnection conn(params);
    const AnsiString generate = "SELECT seq FROM seq_1_to_50000 WHERE seq > ?";
    for (const bool withParams : {false, true}) {
        auto cursor = withParams ? conn.Open(generate, {TValue::Of(ftInteger, "0")})
                                 : conn.Open(generate.substr(0, generate.find(" WHERE")));
        std::vector<TCellRef> row;
        ASSERT_TRUE(cursor->Fetch(row));
        // A new command runs while rows are still pending. It succeeds, and the old cursor then
        // reports no more rows.
        EXPECT_EQ(Scalar(conn, "SELECT 'next'"), "next") << withParams;
        EXPECT_FALSE(cursor->Fetch(row)) << withParams;

        // Destroyed half-way, and with the connection closed under it.
        cursor = conn.Open("SELECT 1 UNION ALL SELECT 2");
        ASSERT_TRUE(cursor->Fetch(row));
        // The cursor is destroyed in the middle of its result, and the next prepared statement
        // must still run.
        cursor.reset();
        EXPECT_EQ(Scalar(conn, "SELECT ?", {Text("after")}), "after");
        cursor = conn.Open("SELECT 1 UNION ALL SELECT ?", {TValue::Of(ftInteger, "2")});
        ASSERT_TRUE(cursor->Fetch(row));
        // After Disconnect under a live cursor, its next Fetch returns false rather than throwing.
        conn.Disconnect();
        EXPECT_FALSE(cursor->Fetch(row));
    }
}

TEST(TMyConnection, ProceduresAndFunctionsAreDescribedAndCalled)
{
    QDB_NEED(server, TestServers::MariaDB());
    TMyConnection conn(server);
    conn.Execute("DROP PROCEDURE IF EXISTS p_mydrv_calc");
    conn.Execute("DROP FUNCTION IF EXISTS f_mydrv_twice");
    // A doubled backquote inside backquotes names a procedure that contains a backquote.
    // DescribeProcedure and CallProcedure below are given the raw name p_mydrv_odd`name.
    conn.Execute("DROP PROCEDURE IF EXISTS `p_mydrv_odd``name`");
    conn.Execute(R"sql(CREATE PROCEDURE p_mydrv_calc(IN a INT, OUT label VARCHAR(30),
                                                     INOUT total DECIMAL(10,2))
BEGIN
  SELECT 'first result' AS r;
  SET label = CONCAT('got ', a);
  SET total = total + a;
END)sql");
    conn.Execute("CREATE FUNCTION f_mydrv_twice(x BIGINT) RETURNS BIGINT DETERMINISTIC "
                 "RETURN x * 2");
    conn.Execute("CREATE PROCEDURE `p_mydrv_odd``name`() SELECT 1");

    // Parameters come back in declaration order, each with its name, direction and mapped type.
    auto params = conn.DescribeProcedure("p_mydrv_calc");
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[0].Name, "a");
    EXPECT_EQ(params[0].Direction, pdInput);
    EXPECT_EQ(params[0].Type, ftInteger);
    EXPECT_EQ(params[1].Direction, pdOutput);
    EXPECT_EQ(params[1].Type, ftString);
    EXPECT_EQ(params[2].Direction, pdInputOutput);
    EXPECT_EQ(params[2].Type, ftBCD);
    // Only the IN and INOUT parameters get values; label is OUT.
    params[0].Value = TValue::Of(ftInteger, "5");
    params[2].Value = TValue::Of(ftBCD, "10.25");
    // CallProcedure writes the OUT and INOUT results back into params: total becomes 10.25 + 5 =
    // 15.25.
    conn.CallProcedure("p_mydrv_calc", params);
    EXPECT_EQ(params[1].Value.Text, "got 5");
    EXPECT_FALSE(params[1].Value.IsNull);
    EXPECT_EQ(params[2].Value.Text, "15.25");
    // The procedure also produced a SELECT result, yet the session still answers the next plain
    // statement.
    EXPECT_EQ(Scalar(conn, "SELECT 'still in step'"), "still in step");

    // A function named with its schema is described with a pdResult entry first, then its
    // arguments. 3000000000 * 2 = 6000000000 does not fit in 32 bits.
    auto function = conn.DescribeProcedure(server.Database + ".f_mydrv_twice");
    ASSERT_EQ(function.size(), 2u);
    EXPECT_EQ(function[0].Direction, pdResult);
    EXPECT_EQ(function[0].Type, ftLargeint);
    EXPECT_EQ(function[1].Name, "x");
    function[1].Value = TValue::Of(ftLargeint, "3000000000");
    conn.CallProcedure(server.Database + ".f_mydrv_twice", function);
    EXPECT_EQ(function[0].Value.Text, "6000000000");

    std::vector<TClientParam> none;
    // A procedure without parameters is described as an empty list and can be called with one.
    EXPECT_TRUE(conn.DescribeProcedure("p_mydrv_odd`name").empty());
    conn.CallProcedure("p_mydrv_odd`name", none);
    const EDatabaseError e = ErrorOf([&] { conn.CallProcedure("p_mydrv_absent", none); });
    EXPECT_NE(e.Message().find("p_mydrv_absent"), AnsiString::npos) << e.Message();

    // Results of a CALL run as a plain statement are read to the end, with or without values.
    EXPECT_EQ(Scalar(conn, "CALL p_mydrv_calc(1, @x, @y)"), "first result");
    EXPECT_EQ(Scalar(conn, "CALL p_mydrv_calc(?, @x, @y)", {TValue::Of(ftInteger, "1")}),
              "first result");
    EXPECT_EQ(Scalar(conn, "SELECT @x"), "got 1");
    conn.Execute("DROP PROCEDURE p_mydrv_calc");
    conn.Execute("DROP FUNCTION f_mydrv_twice");
    conn.Execute("DROP PROCEDURE `p_mydrv_odd``name`");
}

// What the server says besides a cursor's rows is kept from the statement's start: its
// warnings as the server's client counts them, and each result read away unseen with its rows
// (a procedure's further results behind the cursor of its first, all of them for an Execute).
TEST(TMyConnection, WarningsAndResultsNotShownAreKeptFromTheStatementsStart)
{
    QDB_NEED(server, TestServers::MariaDB());
    TMyConnection conn(server);
    conn.Execute("DROP TABLE IF EXISTS t_mydrv_said");
    conn.Execute("CREATE TABLE t_mydrv_said (v VARCHAR(2))");
    conn.Execute("DROP PROCEDURE IF EXISTS p_mydrv_two");
    conn.Execute("CREATE PROCEDURE p_mydrv_two() BEGIN SELECT 'a' AS a; "
                 "SELECT 1 AS b UNION ALL SELECT 2; SELECT 3 AS c; END");
    // Notes().Start() marks the start of a statement, and Said() returns what was noted since
    // then. Each check therefore sees only the notes of its own statement.
    const auto said = [&](const std::function<void()>& statement) {
        conn.Notes().Start();
        statement();
        return conn.Notes().Said();
    };

    // 'abc' and 'fgh' do not fit VARCHAR(2) and are cut under IGNORE, giving 2 warnings.
    EXPECT_EQ(said([&] {
                  conn.Execute("INSERT IGNORE INTO t_mydrv_said VALUES ('abc'), ('de'), ('fgh')");
              }),
              std::vector<AnsiString>{"2 warnings."});
    // CAST('1x' AS SIGNED) yields 1 with one warning.
    EXPECT_EQ(said([&] { EXPECT_EQ(Scalar(conn, "SELECT CAST('1x' AS SIGNED)"), "1"); }),
              std::vector<AnsiString>{"1 warning."});
    EXPECT_TRUE(
        said([&] { EXPECT_EQ(Scalar(conn, "SELECT count(*) FROM t_mydrv_said"), "3"); }).empty());

    // Scalar shows the first result, 'a'. The procedure's next two results, of 2 rows and then 1
    // row, are noted as not shown.
    EXPECT_EQ(said([&] { EXPECT_EQ(Scalar(conn, "CALL p_mydrv_two()"), "a"); }),
              (std::vector<AnsiString>{"A result of 2 row(s) was not shown.",
                                       "A result of 1 row(s) was not shown."}));
    // Execute shows no result, so all three are noted in order, starting with the 1-row 'a'.
    EXPECT_EQ(said([&] { conn.Execute("CALL p_mydrv_two()"); }),
              (std::vector<AnsiString>{"A result of 1 row(s) was not shown.",
                                       "A result of 2 row(s) was not shown.",
                                       "A result of 1 row(s) was not shown."}));
    conn.Execute("DROP PROCEDURE p_mydrv_two");
    conn.Execute("DROP TABLE t_mydrv_said");
}

// As text and as a prepared statement: both run on the session that KILL QUERY stops.
TEST(TMyConnection, CancelFromAnotherThreadEndsTheStatementWithTheServersError)
{
    QDB_NEED(params, TestServers::MariaDB());
    TMyConnection conn(params);
    // Connects first so that the session already exists when the statement is run and cancelled.
    conn.Connect();
    const std::pair<const char*, std::vector<TValue>> statements[] = {
        {"SELECT SLEEP(30)", {}},
        {"SELECT SLEEP(?)", {TValue::Of(ftInteger, "30")}},
    };
    for (const auto& [sql, values] : statements) {
        // RunCancelled returns the error the run ended with, if it ended with one.
        const TCancelledRun run = RunCancelled(conn, sql, values);
        ASSERT_TRUE(run.Error) << sql;
        EXPECT_EQ(run.Error->NativeCode, 1317) << sql << ": " << run.Error->Message();
        EXPECT_EQ(run.Error->SqlState, "70100") << sql;
        EXPECT_FALSE(run.Error->ConnectionLost) << sql;
        // The cancelled session stays usable for the next statement.
        EXPECT_EQ(Scalar(conn, "SELECT 'alive'"), "alive") << sql;
    }
}

// The handshake is bounded by the connect limit; the session's statements are not.
TEST(TMyConnection, TheConnectTimeoutBoundsTheHandshakeOnly)
{
    {
        // A local port that, as the expected message shows, never answers the handshake.
        TSilentServer silent;
        TConnectParams params;
        params.Server = "127.0.0.1";
        params.Port = silent.Port();
        params.User = "qdb";
        // The handshake limit is 2 seconds.
        params.ConnectTimeout = 2;
        TMyConnection conn(params);
        const auto started = std::chrono::steady_clock::now();
        AnsiString message;
        try {
            conn.Connect();
        } catch (const EDatabaseError& e) {
            message = e.Message();
            EXPECT_FALSE(e.ConnectionLost);
        }
        const auto waited = std::chrono::steady_clock::now() - started;
        // The wait must be at least a second and well under 30 seconds, so the limit set here ends
        // it.
        EXPECT_GE(waited, std::chrono::seconds(1));
        EXPECT_LT(waited, std::chrono::seconds(30)) << "not a wait left to the system";
        const AnsiString server = "127.0.0.1:" + std::to_string(silent.Port());
        EXPECT_NE(message.find("The server " + server + " did not answer within 2 seconds"),
                  AnsiString::npos)
            << message;
        EXPECT_FALSE(conn.Connected());
    }
    // With a 1-second connect limit, SLEEP(2) still completes and returns 0, so the limit does not
    // cut statements short.
    QDB_NEED(params, TestServers::MariaDB());
    params.ConnectTimeout = 1;
    TMyConnection conn(params);
    EXPECT_EQ(Scalar(conn, "SELECT SLEEP(2)"), "0");
}
