/*
 * Tests for the Firebird connection, run against a live server, with each test working on a fresh
 * database that the fixture names after the test. Rows and One read results only through the
 * public cursor, turning every cell into text, so each expectation compares the canonical text the
 * driver produces. The tests cover connecting and reconnecting, transactions and auto-commit,
 * errors and lost sessions, column and parameter types, procedures and functions, streaming, and
 * open cursors. They also cover cancelling a statement from another thread through RunCancelled.
 */
#include "core/client/TFbConnection.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>

#include "core/EDatabaseError.h"
#include "support/CancelledRun.h"
#include "support/TestServers.h"

namespace
{

// Every row of a result as texts ("<null>" for NULL), read through the public cursor.
std::vector<std::vector<AnsiString>> Rows(TClientConnection& conn, const AnsiString& sql,
                                          const std::vector<TValue>& params = {})
{
    // Open runs the statement with its parameters, and Fetch refills the same cells vector for
    // each row until it returns false. Each cell is copied into an owned text right away, before
    // the next Fetch refills the vector.
    auto cursor = conn.Open(sql, params);
    std::vector<std::vector<AnsiString>> rows;
    std::vector<TCellRef> cells;
    while (cursor->Fetch(cells)) {
        std::vector<AnsiString> row;
        for (const TCellRef& cell : cells)
            row.push_back(cell.IsNull ? "<null>" : AnsiString(cell.Data, cell.Size));
        rows.push_back(row);
    }
    return rows;
}

// Returns the first column of the first row, or "<no row>" when the result is empty.
AnsiString One(TClientConnection& conn, const AnsiString& sql,
               const std::vector<TValue>& params = {})
{
    const auto rows = Rows(conn, sql, params);
    return rows.empty() ? "<no row>" : rows[0][0];
}

TValue Text(const AnsiString& text)
{
    // A parameter given as plain text leaves the server to convert it to the column's type, as the
    // BIGINT lookup at the end of the parameter test relies on.
    return TValue::Of(ftString, text);
}

// Each test gets a fresh database file named after itself.
class TFbConnectionTest : public ::testing::Test
{
  protected:
    // The database name is "fbdrv_" plus the test's name, e.g.
    // "fbdrv_ConnectsAndReportsTheEngineVersion", so no two tests share a file.
    std::optional<TConnectParams> NewDatabase()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return TestServers::NewFirebirdDatabase(AnsiString("fbdrv_") + info->name());
    }
};

} // namespace

TEST_F(TFbConnectionTest, ConnectsAndReportsTheEngineVersion)
{
    QDB_NEED(params, NewDatabase());
    TFbConnection conn(params);
    conn.Connect();
    EXPECT_TRUE(conn.Connected());

    // The engine reports its own version text, which the driver's ServerVersion must match
    // exactly.
    const AnsiString engine =
        One(conn, "SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION') FROM rdb$database");
    int major = -1, minor = -1;
    // Parses the leading "major.minor" of the text, e.g. "3.0.10" gives 3 and 0; anything other
    // than two numbers fails the test.
    ASSERT_EQ(std::sscanf(engine.c_str(), "%d.%d", &major, &minor), 2) << engine;
    const TServerVersion version = conn.ServerVersion();
    EXPECT_EQ(version.Text, engine);
    EXPECT_EQ(version.Major, major);
    EXPECT_EQ(version.Minor, minor);
    EXPECT_EQ(version.Major, 3);
    // The placeholder is "?" whatever the parameter index.
    EXPECT_EQ(conn.Placeholder(2), "?");

    // The program name and the UTF8 character set reach the server.
    EXPECT_EQ(One(conn, "SELECT TRIM(MON$REMOTE_PROCESS) FROM MON$ATTACHMENTS "
                        "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"),
              "Quendralith");
    // Reads the attachment's character set from the monitoring tables to see that the driver asked
    // for UTF8.
    EXPECT_EQ(One(conn, "SELECT TRIM(c.RDB$CHARACTER_SET_NAME) FROM MON$ATTACHMENTS a "
                        "JOIN RDB$CHARACTER_SETS c ON c.RDB$CHARACTER_SET_ID = "
                        "a.MON$CHARACTER_SET_ID WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION"),
              "UTF8");

    // Dialect 3 unless the "SQL DIALECT" option says otherwise (dialect 1 divides in floats).
    EXPECT_EQ(One(conn, "SELECT 1/2 FROM rdb$database"), "0");
    // A copy of the parameters with only the dialect option set; the connection below is never
    // connected explicitly and opens on its first statement.
    TConnectParams dialect1 = params;
    dialect1.Options = {{"SQL DIALECT", "1"}};
    TFbConnection old(dialect1);
    EXPECT_EQ(One(old, "SELECT 1/2 FROM rdb$database"), "0.5");

    conn.Disconnect();
    EXPECT_FALSE(conn.Connected());
    // Disconnecting also leaves no transaction open.
    EXPECT_FALSE(conn.InTransaction());
}

TEST_F(TFbConnectionTest, TransactionStateFollowsCommitRollbackAndFailure)
{
    QDB_NEED(params, NewDatabase());
    TFbConnection conn(params);
    conn.Execute("CREATE TABLE t_fbdrv_tx (id INTEGER NOT NULL PRIMARY KEY)");

    struct Case {
        const char* name;
        int id;
        bool failInside;
        bool commit;
        bool kept;
    };
    // In the third case the duplicate insert fails, yet the transaction stays open, and the commit
    // still keeps the first row of that id.
    const Case cases[] = {
        {"committed", 1, false, true, true},
        {"rolled back", 2, false, false, false},
        {"failed statement, then committed", 3, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(conn.InTransaction());
        conn.StartTransaction();
        EXPECT_TRUE(conn.InTransaction());
        // Integer parameters travel as decimal text tagged ftInteger.
        conn.Execute("INSERT INTO t_fbdrv_tx (id) VALUES (?)",
                     {TValue::Of(ftInteger, std::to_string(c.id))});
        if (c.failInside) {
            EXPECT_THROW(conn.Execute("INSERT INTO t_fbdrv_tx (id) VALUES (?)",
                                      {TValue::Of(ftInteger, std::to_string(c.id))}),
                         EDatabaseError);
            EXPECT_TRUE(conn.InTransaction());
        }
        EXPECT_TRUE(conn.InTransaction());
        if (c.commit)
            conn.Commit();
        else
            conn.Rollback();
        EXPECT_FALSE(conn.InTransaction());

        // A second attachment sees only what was committed.
        TFbConnection other(params);
        // The other attachment is a new one in each round, destroyed when the round ends, so it
        // cannot hold an old snapshot.
        EXPECT_EQ(One(other, "SELECT COUNT(*) FROM t_fbdrv_tx WHERE id = ?",
                      {TValue::Of(ftInteger, std::to_string(c.id))}),
                  c.kept ? "1" : "0");
    }
}

TEST_F(TFbConnectionTest, StatementsOutsideATransactionCommitOnTheirOwn)
{
    QDB_NEED(params, NewDatabase());
    TFbConnection conn(params);
    TFbConnection other(params);
    conn.Execute("CREATE TABLE t_fbdrv_auto (id INTEGER NOT NULL PRIMARY KEY, txt VARCHAR(20))");

    // Execute returns the affected row count, and RowsAffected reports the same number afterwards.
    EXPECT_EQ(conn.Execute("INSERT INTO t_fbdrv_auto VALUES (1, 'a')"), 1);
    EXPECT_EQ(conn.RowsAffected(), 1);
    EXPECT_FALSE(conn.InTransaction());
    EXPECT_EQ(One(other, "SELECT COUNT(*) FROM t_fbdrv_auto"), "1");

    // A failing statement is rolled back whole: the first row of the two is gone too.
    EXPECT_THROW(conn.Execute("INSERT INTO t_fbdrv_auto SELECT 2, 'b' FROM rdb$database "
                              "UNION ALL SELECT 1, 'c' FROM rdb$database"),
                 EDatabaseError);
    EXPECT_FALSE(conn.InTransaction());
    // The count stays at 1: row 2 from the failed statement never became visible.
    EXPECT_EQ(One(other, "SELECT COUNT(*) FROM t_fbdrv_auto"), "1");

    // Statements opened as cursors: DML with RETURNING commits at once and tells its count.
    auto returning = conn.Open("UPDATE t_fbdrv_auto SET txt = 'z' WHERE id = 1 RETURNING txt");
    // The count is known right after Open, before any row is fetched.
    EXPECT_EQ(conn.RowsAffected(), 1);
    std::vector<TCellRef> row;
    ASSERT_TRUE(returning->Fetch(row));
    EXPECT_EQ(AnsiString(row[0].Data, row[0].Size), "z");
    // RETURNING on a single-row update yields exactly one row.
    EXPECT_FALSE(returning->Fetch(row));
    EXPECT_EQ(One(other, "SELECT txt FROM t_fbdrv_auto WHERE id = 1"), "z");

    EXPECT_EQ(conn.Execute("UPDATE t_fbdrv_auto SET txt = 'y'"), 1);
    // A statement that matches nothing returns 0 rather than failing.
    EXPECT_EQ(conn.Execute("DELETE FROM t_fbdrv_auto WHERE id = 99"), 0);
    EXPECT_EQ(conn.Execute("DELETE FROM t_fbdrv_auto"), 1);
}

TEST_F(TFbConnectionTest, ClosedConnectionReopensOnTheNextStatement)
{
    QDB_NEED(params, NewDatabase());
    TFbConnection conn(params);
    conn.Connect();
    conn.Disconnect();
    EXPECT_FALSE(conn.Connected());
    // One runs on the closed connection, which reconnects by itself.
    EXPECT_EQ(One(conn, "SELECT 1 FROM rdb$database"), "1");
    EXPECT_TRUE(conn.Connected());
}

TEST_F(TFbConnectionTest, KilledSessionReportsConnectionLostAndReconnects)
{
    QDB_NEED(params, NewDatabase());
    TFbConnection victim(params);
    TFbConnection killer(params);
    victim.StartTransaction();
    // The victim's attachment id, read inside its open transaction, is what the killer deletes
    // below.
    const AnsiString id = One(victim, "SELECT CURRENT_CONNECTION FROM rdb$database");
    // Deleting the row from MON$ATTACHMENTS ends that attachment on the server; the id text goes
    // in as ftLargeint.
    EXPECT_EQ(killer.Execute("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?",
                             {TValue::Of(ftLargeint, id)}),
              1);

    try {
        victim.Execute("SELECT 1 FROM rdb$database");
        FAIL() << "a statement on a killed session succeeded";
    } catch (const EDatabaseError& e) {
        // The error is flagged as a lost connection, and the engine's message mentions shutdown.
        EXPECT_TRUE(e.ConnectionLost) << e.what();
        EXPECT_NE(e.Message().find("shutdown"), AnsiString::npos) << e.what();
    }
    // After the loss the driver forgets both the attachment and its transaction.
    EXPECT_FALSE(victim.Connected());
    EXPECT_FALSE(victim.InTransaction());

    // The next statement reconnects, so the attachment id must be new.
    const AnsiString newId = One(victim, "SELECT CURRENT_CONNECTION FROM rdb$database");
    EXPECT_NE(newId, id);
}

TEST_F(TFbConnectionTest, KilledSessionDuringFetchReportsConnectionLost)
{
    QDB_NEED(params, NewDatabase());
    TFbConnection victim(params);
    TFbConnection killer(params);
    const AnsiString id = One(victim, "SELECT CURRENT_CONNECTION FROM rdb$database");
    // The block yields 100000 rows one by one, so the kill lands while rows are still pending.
    auto cursor = victim.Open("EXECUTE BLOCK RETURNS (n INTEGER) AS BEGIN n = 0; "
                              "WHILE (n < 100000) DO BEGIN n = n + 1; SUSPEND; END END");
    std::vector<TCellRef> row;
    // One row is fetched before the kill, so the loop below must fail partway through.
    ASSERT_TRUE(cursor->Fetch(row));
    killer.Execute("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?",
                   {TValue::Of(ftLargeint, id)});
    try {
        while (cursor->Fetch(row)) {
        }
        FAIL() << "all rows came from a killed session";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.ConnectionLost) << e.what();
    }
    EXPECT_FALSE(victim.Connected());
    // The dead cursor is released before the connection is used again.
    cursor.reset();
    EXPECT_EQ(One(victim, "SELECT 1 FROM rdb$database"), "1");
}

TEST_F(TFbConnectionTest, BadInputGivesTheEnginesMessage)
{
    QDB_NEED(params, NewDatabase());
    TConnectParams missing = params;
    // Appending a suffix to the server path names a file that does not exist.
    missing.Server = params.Server + ".missing.fdb";
    TFbConnection nowhere(missing);
    try {
        nowhere.Connect();
        FAIL() << "connected to a missing database file";
    } catch (const EDatabaseError& e) {
        // The message names the missing file, carries a native code, and is not treated as a lost
        // connection.
        EXPECT_NE(e.Message().find(missing.Server), AnsiString::npos) << e.what();
        EXPECT_NE(e.NativeCode, 0);
        EXPECT_FALSE(e.ConnectionLost);
    }
    EXPECT_FALSE(nowhere.Connected());

    TFbConnection conn(params);
    try {
        conn.Execute("SELECT 1\nFROM rdb$database WHERE WHERE");
        FAIL() << "a syntax error ran";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("Token unknown"), AnsiString::npos) << e.what();
        // The whole multi-line engine message is kept, not just its first line.
        EXPECT_NE(e.Message().find('\n'), AnsiString::npos) << "all lines of the message";
        EXPECT_EQ(e.SqlState, "42000");
        EXPECT_EQ(e.NativeCode, 335544569L); // dynamic SQL error
        EXPECT_EQ(e.Line, 2);
        EXPECT_EQ(e.Column, 25);
    }
    try {
        conn.Execute("SELECT * FROM t_fbdrv_no_such_table");
        FAIL() << "an unknown table was read";
    } catch (const EDatabaseError& e) {
        // The unquoted name is folded to upper case by the engine, which is why the message shows
        // it that way.
        EXPECT_NE(e.Message().find("T_FBDRV_NO_SUCH_TABLE"), AnsiString::npos) << e.what();
        EXPECT_EQ(e.SqlState, "42S02");
    }
    // One placeholder with no parameters given must fail rather than run.
    EXPECT_THROW(conn.Execute("SELECT 1 FROM rdb$database WHERE 1 = ?", {}), EDatabaseError);
}

TEST_F(TFbConnectionTest, ColumnsAndCellsComeInTheCanonicalForm)
{
    QDB_NEED(params, NewDatabase());
    TFbConnection conn(params);
    // Sixteen columns, one per type the driver maps; the expected table below follows their order.
    conn.Execute(R"(CREATE TABLE t_fbdrv_types (
        id INTEGER NOT NULL, sm SMALLINT, big BIGINT, num NUMERIC(18,4), dec2 DECIMAL(9,2),
        dbl DOUBLE PRECISION, flt FLOAT, d DATE, t TIME, ts TIMESTAMP, b BOOLEAN,
        bin BLOB SUB_TYPE 0, memo BLOB SUB_TYPE 1, vc VARCHAR(10), ch CHAR(5),
        oct CHAR(4) CHARACTER SET OCTETS))");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so any pass through
    // floating point would change it.
    conn.Execute(R"(INSERT INTO t_fbdrv_types VALUES (1, -32768, 9007199254740993,
        -12345678901234.5678, 0.05, 0.1, 1.5, '2024-02-29', '13:14:15.1234',
        '1999-12-31 23:59:59.5', TRUE, x'00FF10', 'Grüße – 日本', '', 'ab',
        x'01020304'))");
    conn.Execute("INSERT INTO t_fbdrv_types (id, b) VALUES (2, FALSE)");

    auto cursor = conn.Open("SELECT * FROM t_fbdrv_types ORDER BY id");
    const auto& columns = cursor->Columns();
    ASSERT_EQ(columns.size(), 16u);
    struct Expected {
        const char* name;
        TFieldType type;
        int size;
        const char* first;
        const char* second;
    };
    // Size 0 means the size is not checked. Fractions of time come back with four digits
    // ('23:59:59.5' gives ".5000"), and CHAR(5) keeps its padding ('ab' gives "ab   ").
    const Expected expected[] = {
        {"ID", ftInteger, 0, "1", "2"},
        {"SM", ftSmallint, 0, "-32768", "<null>"},
        {"BIG", ftLargeint, 0, "9007199254740993", "<null>"},
        {"NUM", ftBCD, 0, "-12345678901234.5678", "<null>"},
        {"DEC2", ftBCD, 0, "0.05", "<null>"},
        {"DBL", ftFloat, 0, "0.1", "<null>"},
        {"FLT", ftFloat, 0, "1.5", "<null>"},
        {"D", ftDate, 0, "2024-02-29", "<null>"},
        {"T", ftTime, 0, "13:14:15.1234", "<null>"},
        {"TS", ftDateTime, 0, "1999-12-31 23:59:59.5000", "<null>"},
        {"B", ftBoolean, 0, "t", "f"},
        {"BIN", ftBlob, 0, "(three bytes below)", "<null>"},
        {"MEMO", ftMemo, 0, "Grüße – 日本", "<null>"},
        {"VC", ftString, 10, "", "<null>"},
        {"CH", ftString, 5, "ab   ", "<null>"},
        {"OCT", ftBlob, 4, "\x01\x02\x03\x04", "<null>"},
    };
    std::vector<TCellRef> first, second;
    ASSERT_TRUE(cursor->Fetch(first));
    // A copy of the first row's cell references, taken before the second Fetch refills the vector.
    const std::vector<TCellRef> kept = first;
    std::vector<AnsiString> firstTexts;
    for (const TCellRef& cell : first)
        firstTexts.push_back(cell.IsNull ? "<null>" : AnsiString(cell.Data, cell.Size));
    ASSERT_TRUE(cursor->Fetch(second));
    EXPECT_FALSE(cursor->Fetch(second));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(columns[i].Name, e.name);
        EXPECT_EQ(columns[i].Type, e.type);
        if (e.size) {
            EXPECT_EQ(columns[i].Size, e.size);
        }
        // Column 11 (BIN) holds a NUL byte, so its expected text is built from three explicit
        // bytes instead of the table entry.
        const AnsiString want = i == 11 ? AnsiString("\x00\xFF\x10", 3) : AnsiString(e.first);
        EXPECT_EQ(firstTexts[i], want);
    }
    // Nullable follows NOT NULL in the table definition.
    EXPECT_FALSE(columns[0].Nullable);
    EXPECT_TRUE(columns[1].Nullable);
    // NUMERIC(18,4) reports scale 4 and precision 18, and DECIMAL(9,2) reports scale 2.
    EXPECT_EQ(columns[3].Scale, 4);
    EXPECT_EQ(columns[3].Precision, 18);
    EXPECT_EQ(columns[4].Scale, 2);
    EXPECT_FALSE(kept[13].IsNull) << "empty text is no NULL";
    EXPECT_EQ(kept[13].Size, 0u);
}

TEST_F(TFbConnectionTest, ParametersOfEveryKindRoundTrip)
{
    QDB_NEED(params, NewDatabase());
    TFbConnection conn(params);
    conn.Execute(R"(CREATE TABLE t_fbdrv_params (
        id INTEGER, big BIGINT, num NUMERIC(18,4), dbl DOUBLE PRECISION, d DATE, t TIME,
        ts TIMESTAMP, b BOOLEAN, bin BLOB SUB_TYPE 0, memo BLOB SUB_TYPE 1, vc VARCHAR(30)))");
    // Binary data with a NUL and 0xFF byte, so it cannot travel as a C string.
    const AnsiString binary("\x00\x01\xFE\xFF", 4);
    const AnsiString longText(100000, 'x');
    struct Case {
        const char* column;
        TValue value;
        AnsiString back;
    };
    // Values come back in canonical form: "2.5e-3" reads as "0.0025", "0" as boolean is "f", and
    // microseconds ".123456" are cut to four digits, ".1234".
    const Case cases[] = {
        {"big", TValue::Of(ftLargeint, "-9223372036854775808"), "-9223372036854775808"},
        {"num", TValue::Of(ftBCD, "-123.4500"), "-123.4500"},
        {"dbl", TValue::Of(ftFloat, "2.5e-3"), "0.0025"},
        {"d", TValue::Of(ftDate, "2001-02-03"), "2001-02-03"},
        {"t", TValue::Of(ftTime, "04:05:06.7"), "04:05:06.7000"},
        {"ts", TValue::Of(ftDateTime, "2001-02-03 04:05:06"), "2001-02-03 04:05:06"},
        {"ts", TValue::Of(ftDateTime, "2001-02-03 04:05:06.123456"), "2001-02-03 04:05:06.1234"},
        {"b", TValue::Of(ftBoolean, "t"), "t"},
        {"b", TValue::Of(ftBoolean, "0"), "f"},
        {"bin", TValue::Of(ftBlob, binary), binary},
        {"memo", TValue::Of(ftMemo, "Ünïcødé ✓ " + longText), "Ünïcødé ✓ " + longText},
        {"vc", Text("Grüße 日本"), "Grüße 日本"},
        {"vc", Text(""), ""},
        {"vc", TValue::Null(ftString), "<null>"},
        {"big", TValue::Null(ftLargeint), "<null>"},
        {"bin", TValue::Null(ftBlob), "<null>"},
    };
    // Each case inserts into its own row, keyed by a counter from 1 to 16.
    int id = 0;
    for (const Case& c : cases) {
        // The trace shows at most 40 characters of the value, which keeps the long memo out of
        // failure messages.
        SCOPED_TRACE(AnsiString(c.column) + " = " + c.value.Text.substr(0, 40));
        const TValue key = TValue::Of(ftInteger, std::to_string(++id));
        conn.Execute(AnsiString("INSERT INTO t_fbdrv_params (id, ") + c.column + ") VALUES (?, ?)",
                     {key, c.value});
        EXPECT_EQ(One(conn, AnsiString("SELECT ") + c.column + " FROM t_fbdrv_params WHERE id = ?",
                      {key}),
                  c.back);
    }
    // A NULL parameter compares as NULL, text converts to the column's type.
    EXPECT_EQ(One(conn, "SELECT COUNT(*) FROM t_fbdrv_params WHERE vc IS NOT DISTINCT FROM ?",
                  {TValue::Null()}),
              std::to_string(id - 2));
    // Row 1 holds the smallest BIGINT; passing it as text still matches after conversion. Of the
    // 16 rows, only the two with vc set to text (rows 12 and 13) are not NULL, so the NULL
    // comparison above counts 14; the empty string is not NULL.
    EXPECT_EQ(
        One(conn, "SELECT id FROM t_fbdrv_params WHERE big = ?", {Text("-9223372036854775808")}),
        "1");
}

TEST_F(TFbConnectionTest, StoredProceduresAndFunctionsAreDescribedAndCalled)
{
    QDB_NEED(params, NewDatabase());
    TFbConnection conn(params);
    conn.Execute(R"(CREATE PROCEDURE p_fbdrv_calc (a INTEGER, b VARCHAR(20))
        RETURNS (total BIGINT, label VARCHAR(40), half NUMERIC(9,2)) AS
        BEGIN total = a * 1000000000; label = b || '!'; half = a / 2.0; END)");
    conn.Execute(R"(CREATE FUNCTION f_fbdrv_twice (x INTEGER) RETURNS BIGINT AS
        BEGIN RETURN x * 2; END)");
    // Doubled quotes inside a quoted identifier stand for one quote, so the stored name is p_fbdrv
    // "odd" name, with its case kept.
    conn.Execute(R"(CREATE PROCEDURE "p_fbdrv ""odd"" name" RETURNS (r VARCHAR(5)) AS
        BEGIN r = 'odd'; END)");

    // The description lists inputs first and then outputs, each in declaration order.
    auto procedure = conn.DescribeProcedure("P_FBDRV_CALC");
    ASSERT_EQ(procedure.size(), 5u);
    const std::pair<const char*, TParamDirection> shape[] = {{"A", pdInput},
                                                             {"B", pdInput},
                                                             {"TOTAL", pdOutput},
                                                             {"LABEL", pdOutput},
                                                             {"HALF", pdOutput}};
    for (std::size_t i = 0; i < procedure.size(); ++i) {
        EXPECT_EQ(procedure[i].Name, shape[i].first);
        EXPECT_EQ(procedure[i].Direction, shape[i].second);
    }
    EXPECT_EQ(procedure[2].Type, ftLargeint);
    EXPECT_EQ(procedure[4].Type, ftBCD);
    procedure[0].Value = TValue::Of(ftInteger, "5");
    procedure[1].Value = Text("héllo");
    // CallProcedure fills the output entries' values in the same vector.
    conn.CallProcedure("P_FBDRV_CALC", procedure);
    // 5 * 1000000000 exceeds 32 bits, which the BIGINT output holds.
    EXPECT_EQ(procedure[2].Value.Text, "5000000000");
    EXPECT_EQ(procedure[3].Value.Text, "héllo!");
    // 5 / 2.0 is 2.5, shown with the column's scale of 2.
    EXPECT_EQ(procedure[4].Value.Text, "2.50");

    procedure[1].Value = TValue::Null(ftString);
    conn.CallProcedure("P_FBDRV_CALC", procedure);
    // Concatenating NULL gives NULL, so label comes back as NULL.
    EXPECT_TRUE(procedure[3].Value.IsNull);

    // For a function the result comes first, as pdResult, followed by its input X.
    auto function = conn.DescribeProcedure("F_FBDRV_TWICE");
    ASSERT_EQ(function.size(), 2u);
    EXPECT_EQ(function[0].Direction, pdResult);
    EXPECT_EQ(function[0].Type, ftLargeint);
    EXPECT_EQ(function[1].Name, "X");
    EXPECT_EQ(function[1].Direction, pdInput);
    function[1].Value = TValue::Of(ftInteger, "21");
    conn.CallProcedure("F_FBDRV_TWICE", function);
    EXPECT_EQ(function[0].Value.Text, "42");

    // The raw name, quotes included, is accepted as it stands for both describe and call.
    auto odd = conn.DescribeProcedure("p_fbdrv \"odd\" name");
    ASSERT_EQ(odd.size(), 1u);
    conn.CallProcedure("p_fbdrv \"odd\" name", odd);
    EXPECT_EQ(odd[0].Value.Text, "odd");

    // An unknown procedure fails, and describing leaves no transaction open.
    EXPECT_THROW(conn.DescribeProcedure("P_FBDRV_NONE"), EDatabaseError);
    EXPECT_FALSE(conn.InTransaction());
}

TEST_F(TFbConnectionTest, LargeResultStreamsEveryRow)
{
    QDB_NEED(params, NewDatabase());
    TFbConnection conn(params);
    // 200000 rows are produced one at a time, far more than one fetch would bring back.
    auto cursor = conn.Open("EXECUTE BLOCK RETURNS (n INTEGER, txt VARCHAR(20)) AS BEGIN n = 0; "
                            "WHILE (n < 200000) DO BEGIN n = n + 1; txt = 'row ' || n; SUSPEND; "
                            "END END");
    std::vector<TCellRef> row;
    long long count = 0, sum = 0;
    while (cursor->Fetch(row)) {
        ++count;
        sum += std::stoll(AnsiString(row[0].Data, row[0].Size));
    }
    EXPECT_EQ(count, 200000);
    // The sum 1 + ... + 200000 is 200000 * 200001 / 2 = 20000100000, so no row is lost or
    // repeated.
    EXPECT_EQ(sum, 200000LL * 200001 / 2);
}

TEST_F(TFbConnectionTest, UnfinishedCursorsStaySafe)
{
    QDB_NEED(params, NewDatabase());
    TFbConnection conn(params);
    conn.Execute("CREATE TABLE t_fbdrv_cur (id INTEGER)");
    conn.Execute("INSERT INTO t_fbdrv_cur SELECT 1 FROM rdb$database UNION ALL "
                 "SELECT 2 FROM rdb$database UNION ALL SELECT 3 FROM rdb$database");

    // Firebird keeps several cursors apart: a command between two fetches is fine.
    auto cursor = conn.Open("SELECT id FROM t_fbdrv_cur ORDER BY id");
    std::vector<TCellRef> row;
    ASSERT_TRUE(cursor->Fetch(row));
    // The update runs between two fetches of the open cursor without disturbing it.
    EXPECT_EQ(conn.Execute("UPDATE t_fbdrv_cur SET id = id + 10 WHERE id = 3"), 1);
    int rest = 0;
    while (cursor->Fetch(row))
        ++rest;
    // The cursor still yields the remaining two rows after the update.
    EXPECT_EQ(rest, 2);

    // A cursor outside a transaction has its own, ended when it goes (the counting query
    // runs in one more).
    const AnsiString transactions = "SELECT COUNT(*) FROM MON$TRANSACTIONS "
                                    "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION";
    auto abandoned = conn.Open("SELECT id FROM t_fbdrv_cur");
    ASSERT_TRUE(abandoned->Fetch(row));
    // The abandoned cursor's transaction plus the counting query's own gives 2.
    EXPECT_EQ(One(conn, transactions), "2");
    abandoned.reset();
    // Releasing the cursor ends its transaction, leaving only the counting query's.
    EXPECT_EQ(One(conn, transactions), "1");

    // Closing the connection under a cursor ends it with a clear error, not a crash.
    auto orphan = conn.Open("SELECT id FROM t_fbdrv_cur");
    ASSERT_TRUE(orphan->Fetch(row));
    // The connection closes while the cursor still has rows to give.
    conn.Disconnect();
    // The orphaned cursor's next Fetch reports a database error.
    EXPECT_THROW(orphan->Fetch(row), EDatabaseError);
    // The connection reopens for the next statement, which also drops the table.
    conn.Execute("DROP TABLE t_fbdrv_cur");
}

// A loop in the engine and a long query, in a statement's own transaction and in the user's:
// the user's transaction outlives the cancelled statement.
TEST_F(TFbConnectionTest, CancelFromAnotherThreadEndsTheStatementWithTheEnginesError)
{
    QDB_NEED(params, NewDatabase());
    TFbConnection conn(params);
    conn.Connect();
    struct Case {
        const char* sql;
        bool inTransaction;
    };
    // The first case spins inside the engine with no transaction of its own; the second is a
    // four-way cross join run inside the user's transaction.
    const Case cases[] = {
        {"EXECUTE BLOCK AS DECLARE n BIGINT = 0; BEGIN "
         "WHILE (n < 100000000000) DO n = n + 1; END",
         false},
        {"SELECT COUNT(*) FROM rdb$fields a, rdb$fields b, rdb$fields c, rdb$fields d", true},
    };
    for (const Case& c : cases) {
        if (c.inTransaction)
            conn.StartTransaction();
        // RunCancelled runs the statement while it is cancelled from another thread, and returns
        // the error it ended with in run.Error.
        const TCancelledRun run = RunCancelled(conn, c.sql);
        ASSERT_TRUE(run.Error) << c.sql;
        // Cancellation comes back as the engine's isc_cancelled code with SQL state HY008, not as
        // a lost connection.
        EXPECT_EQ(run.Error->NativeCode, isc_cancelled) << run.Error->Message();
        EXPECT_EQ(run.Error->SqlState, "HY008") << run.Error->Message();
        EXPECT_NE(run.Error->Message().find("cancelled"), AnsiString::npos);
        EXPECT_FALSE(run.Error->ConnectionLost);
        // The user's transaction survives the cancel, and a statement-only transaction is not left
        // behind.
        EXPECT_EQ(conn.InTransaction(), c.inTransaction) << c.sql;
        // The same attachment runs the next statement.
        EXPECT_EQ(One(conn, "SELECT 1 FROM rdb$database"), "1") << c.sql;
        if (c.inTransaction)
            conn.Commit();
    }
}

// A SELECT cancelled at any point of its fetching (inside the engine or between two rows it
// streams) stops at once, and the attachment takes the next statement, round after round.
TEST_F(TFbConnectionTest, SelectCancelledWhileFetchingLeavesTheNextStatementWorking)
{
    QDB_NEED(params, NewDatabase());
    TFbConnection conn(params);
    conn.Connect();
    const char* const selects[] = {
        "SELECT a.rdb$field_name, b.rdb$field_name FROM rdb$fields a, rdb$fields b, rdb$fields c",
        "SELECT COUNT(*) FROM rdb$fields a, rdb$fields b, rdb$fields c, rdb$fields d",
    };
    // Thirty rounds alternate between the streaming select and the counting select.
    for (int round = 0; round < 30; ++round) {
        const char* const sql = selects[round % 2];
        // The delay grows from 40 ms in round 0 to 301 ms in round 29, so the cancel lands at
        // different stages of fetching.
        const auto delay = std::chrono::milliseconds(40 + 9 * round);
        const TCancelledRun run = RunCancelled(conn, sql, {}, delay);
        ASSERT_TRUE(run.Error) << "round " << round;
        EXPECT_EQ(run.Error->NativeCode, isc_cancelled) << round << ": " << run.Error->Message();
        EXPECT_EQ(run.Error->SqlState, "HY008") << round;
        // A failure here is reported with its round instead of ending the test.
        try {
            EXPECT_EQ(One(conn, "SELECT 'alive' FROM rdb$database"), "alive") << "round " << round;
        } catch (const EDatabaseError& e) {
            ADD_FAILURE() << "round " << round << ": " << e.Message();
        }
    }
    // No round leaves a transaction open.
    EXPECT_FALSE(conn.InTransaction());
}
