/*
 * Tests TOdbcConnection in two ways. Without a database, it checks the connection string built
 * from TConnectParams and the listing of data sources with their drivers. With live sources, it
 * checks a SQLite source and the parameterised suite TOdbcServer, which runs once over a
 * PostgreSQL data source and once over a MariaDB one. Params() is empty unless both the server and
 * its data source exist, and each test starts with QDB_NEED on such an optional. Source copies
 * only the DSN name and the credentials. ReadAll and Query turn cursors into rows of optional
 * strings, and KillStatement builds the statement that ends a session on either server.
 */
#include "core/client/TOdbcConnection.h"

#include <cctype>
#include <chrono>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

#include "core/EDatabaseError.h"
#include "support/CancelledRun.h"
#include "support/TSilentServer.h"
#include "support/TestServers.h"

namespace
{

using TRows = std::vector<std::vector<std::optional<AnsiString>>>;

// Reads until Fetch returns false. Each cell is copied with its Size so binary values keep
// embedded zeros, and a NULL becomes nullopt.
TRows ReadAll(TClientCursor& cursor)
{
    TRows rows;
    std::vector<TCellRef> row;
    while (cursor.Fetch(row)) {
        auto& out = rows.emplace_back();
        for (const TCellRef& cell : row)
            out.push_back(cell.IsNull
                              ? std::nullopt
                              : std::optional<AnsiString>(AnsiString(cell.Data, cell.Size)));
    }
    return rows;
}

// The cursor lives only until the rows are read and returned.
TRows Query(TClientConnection& conn, const AnsiString& sql, const std::vector<TValue>& params = {})
{
    auto cursor = conn.Open(sql, params);
    return ReadAll(*cursor);
}

// at() throws std::out_of_range on an empty result. A NULL first cell gives "<null>".
AnsiString Scalar(TClientConnection& conn, const AnsiString& sql)
{
    return Query(conn, sql).at(0).at(0).value_or("<null>");
}

// Only the DSN name goes in Server. Database, port and options stay empty, and user and password
// are copied only when a server is given.
TConnectParams Source(const AnsiString& dsn, const std::optional<TConnectParams>& server)
{
    TConnectParams params;
    params.Server = dsn;
    if (server) {
        params.User = server->User;
        params.Password = server->Password;
    }
    return params;
}

// The two data sources over a real server, with what differs between their SQL.
struct TServerCase {
    // Name of the ODBC data source to connect to.
    const char* Dsn;
    // True for the PostgreSQL source; it picks the SQL variant where the two servers differ.
    bool Postgres;
};

class TOdbcServer : public ::testing::TestWithParam<TServerCase>
{
  protected:
    // Parameters of the data source, or nothing when the servers are not running.
    std::optional<TConnectParams> Params() const
    {
        const auto server =
            GetParam().Postgres ? TestServers::PostgreSQL() : TestServers::MariaDB();
        if (!server || !TestServers::OdbcDataSource(GetParam().Dsn))
            return std::nullopt;
        return Source(GetParam().Dsn, server);
    }
    // Shorthand used by the tests to choose between PostgreSQL and MariaDB SQL.
    bool Pg() const { return GetParam().Postgres; }
    // The session's id and the statement that ends it from another session.
    AnsiString KillStatement(TClientConnection& victim) const
    {
        // Reads the victim's id through the victim's own connection, which also opens its session
        // if needed. It then builds pg_terminate_backend(pid) for PostgreSQL or "kill <id>" for
        // MariaDB.
        return Pg() ? "select pg_terminate_backend(" + Scalar(victim, "select pg_backend_pid()") +
                          ")"
                    : "kill " + Scalar(victim, "select connection_id()");
    }
};

// Lets gtest print a parameter as its DSN rather than as raw bytes.
void PrintTo(const TServerCase& c, std::ostream* out)
{
    *out << c.Dsn;
}

// Gives each instantiated test the suffix PostgreSQL or MariaDB.
AnsiString CaseName(const ::testing::TestParamInfo<TServerCase>& info)
{
    return info.param.Postgres ? "PostgreSQL" : "MariaDB";
}

INSTANTIATE_TEST_SUITE_P(Sources, TOdbcServer,
                         ::testing::Values(TServerCase{"qdb_pg", true},
                                           TServerCase{"qdb_my", false}),
                         CaseName);

} // namespace

TEST(TOdbcConnection, ConnectionStringKeepsEveryValueInsideItsAttribute)
{
    // Builds parameters with user qdb. The comma operator just chains assignments on one line.
    auto make = [](AnsiString dsn, AnsiString database, AnsiString password,
                   std::vector<std::pair<AnsiString, AnsiString>> options = {}) {
        TConnectParams params;
        params.Server = dsn, params.Database = database, params.User = "qdb";
        params.Password = password, params.Options = options;
        return params;
    };
    struct {
        TConnectParams Params;
        AnsiString Expected;
    } cases[] = {
        {make("qdb_pg", "", "secret"), "DSN=qdb_pg;UID=qdb;PWD=secret;"},
        {make("qdb_pg", "", "a;UID=root"), "DSN=qdb_pg;UID=qdb;PWD={a;UID=root};"},
        {make("qdb_pg", "", "x};PWD={y"), "DSN=qdb_pg;UID=qdb;PWD={x}};PWD={y};"},
        {make("qdb_pg", "", " pad "), "DSN=qdb_pg;UID=qdb;PWD={ pad };"},
        {make("src", "sales db", ""), "DSN=src;UID=qdb;PWD=;DATABASE=sales db;"},
        {make("src", "", "p", {{"Connect Mode", "1"}, {"LoginTimeout", "5"}, {"X", "a;b"}}),
         "DSN=src;UID=qdb;PWD=p;Connect Mode=1;X={a;b};"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TOdbcConnection::ConnectionString(c.Params), c.Expected) << c.Expected;

    // An attribute name containing "=", "{" or ";", or an empty one, is refused instead of being
    // written into the string.
    for (const char* key : {"PWD=x;UID", "A{", "", "B;"}) {
        const TConnectParams params = make("src", "", "p", {{key, "1"}});
        try {
            TOdbcConnection::ConnectionString(params);
            ADD_FAILURE() << "accepted the attribute name " << key;
        } catch (const EDatabaseError& e) {
            EXPECT_NE(e.Message().find("Invalid ODBC connection attribute name"), AnsiString::npos);
        }
    }
}

TEST(TOdbcConnection, DataSourcesListUserAndSystemSourcesWithTheirDrivers)
{
    QDB_NEED(dsn, TestServers::OdbcDataSource("qdb_pg"));
    using TList = std::vector<std::pair<AnsiString, AnsiString>>;
    // true lists user data sources and false lists system ones, each as a (name, driver) pair.
    const TList user = TOdbcConnection::DataSources(true);
    const TList system = TOdbcConnection::DataSources(false);
    auto has = [](const TList& list, const AnsiString& name, const AnsiString& driver) {
        // std::pair(name, driver) deduces a pair of AnsiStrings, which is compared with the list's
        // entries.
        return std::find(list.begin(), list.end(), std::pair(name, driver)) != list.end();
    };
    EXPECT_TRUE(has(user, "qdb_pg", "PostgreSQL Unicode"));
    EXPECT_TRUE(has(user, "qdb_my", "MariaDB Unicode"));
    EXPECT_FALSE(has(user, "qdb_sqlite", "SQLite3"));
    EXPECT_TRUE(has(system, "qdb_sqlite", "SQLite3"));
    EXPECT_FALSE(has(system, "qdb_pg", "PostgreSQL Unicode"));
}

TEST(TOdbcConnection, UnknownDataSourceGivesTheDriverManagersMessage)
{
    QDB_NEED(dsn, TestServers::OdbcDataSource("qdb_pg"));
    // A DSN no driver manager knows, with no credentials.
    TOdbcConnection conn(Source("qdb_nosuch_source", std::nullopt));
    try {
        conn.Connect();
        FAIL() << "connected to a data source that does not exist";
    } catch (const EDatabaseError& e) {
        // IM002 is the SQLSTATE the driver manager gives for this case.
        EXPECT_EQ(e.SqlState, "IM002");
        EXPECT_NE(e.Message().find("Data source name not found"), AnsiString::npos) << e.Message();
        EXPECT_FALSE(e.ConnectionLost);
    }
    EXPECT_FALSE(conn.Connected());
}

TEST(TOdbcConnection, SqliteSourceRunsStatementsWithParameters)
{
    QDB_NEED(dsn, TestServers::OdbcDataSource("qdb_sqlite"));
    TOdbcConnection conn(Source(dsn, std::nullopt));
    conn.Execute("drop table if exists t_odbc_sqlite");
    conn.Execute("create table t_odbc_sqlite (id integer, name varchar(20), data blob)");
    // A blob with a zero byte and 0xff, next to a UTF-8 string.
    EXPECT_EQ(conn.Execute("insert into t_odbc_sqlite values (?, ?, ?)",
                           {TValue::Of(ftInteger, "1"), TValue::Of(ftString, "Grüße"),
                            TValue::Of(ftBlob, AnsiString("\0\xff", 2))}),
              1);
    conn.Execute("insert into t_odbc_sqlite values (?, ?, ?)",
                 {TValue::Of(ftInteger, "2"), TValue::Null(ftString), TValue::Null(ftBlob)});
    const TRows rows = Query(conn, "select id, name, data from t_odbc_sqlite order by id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], "Grüße");
    EXPECT_EQ(rows[0][2], AnsiString("\0\xff", 2));
    EXPECT_EQ(rows[1][1], std::nullopt);

    conn.StartTransaction();
    conn.Execute("delete from t_odbc_sqlite");
    EXPECT_TRUE(conn.InTransaction());
    conn.Rollback();
    EXPECT_FALSE(conn.InTransaction());
    // The delete was rolled back, so both rows remain.
    EXPECT_EQ(Scalar(conn, "select count(*) from t_odbc_sqlite"), "2");

    // SQLite has no server, so the version is that of the SQLite library, reported with the prefix
    // "SQLite 3.".
    const TServerVersion version = conn.ServerVersion();
    EXPECT_EQ(version.Major, 3);
    EXPECT_EQ(version.Text.rfind("SQLite 3.", 0), 0u) << version.Text;
    conn.Execute("drop table t_odbc_sqlite");
}

// The SQLite driver loads the driver manager's installer library at each connect to read its
// settings and lets it go at the disconnect, where the settings it read were left behind for
// good (at every connect): the program keeps that library loaded, so they stay its own.
TEST(TOdbcConnection, TheInstallerLibraryADriverLetsGoStaysLoaded)
{
    QDB_NEED(dsn, TestServers::OdbcDataSource("qdb_sqlite"));
    {
        TOdbcConnection conn(Source(dsn, std::nullopt));
        EXPECT_EQ(Scalar(conn, "select 1"), "1");
    }
    // RTLD_NOLOAD returns a handle only when the library is already loaded, and loads nothing
    // itself. The handle is closed at once to drop the reference it added.
    void* installer = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(installer, nullptr) << "the driver's settings were left behind with the library";
    if (installer)
        dlclose(installer);
}

TEST_P(TOdbcServer, TransactionStateFollowsTheDriver)
{
    QDB_NEED(params, Params());
    TOdbcConnection conn(params);
    // The table name differs per server so that the two runs do not collide.
    conn.Execute("drop table if exists t_odbc_tx_" + AnsiString(Pg() ? "pg" : "my"));
    const AnsiString table = "t_odbc_tx_" + AnsiString(Pg() ? "pg" : "my");
    conn.Execute("create table " + table + " (id int primary key)");
    EXPECT_FALSE(conn.InTransaction());

    conn.StartTransaction();
    EXPECT_TRUE(conn.InTransaction());
    conn.Execute("insert into " + table + " values (1)");
    conn.Commit();
    EXPECT_FALSE(conn.InTransaction());

    conn.StartTransaction();
    conn.Execute("insert into " + table + " values (2)");
    conn.Rollback();
    EXPECT_FALSE(conn.InTransaction());

    conn.StartTransaction();
    // Key 1 was committed above, so this insert fails.
    EXPECT_THROW(conn.Execute("insert into " + table + " values (1)"), EDatabaseError);
    EXPECT_TRUE(conn.InTransaction()); // a failed statement leaves the transaction open
    conn.Rollback();
    EXPECT_FALSE(conn.InTransaction());

    // Outside a transaction every statement commits on its own: another session sees it.
    conn.Execute("insert into " + table + " values (3)");
    // A new session sees rows 1 and 3: row 2 was rolled back and the second 1 failed.
    TOdbcConnection other(params);
    EXPECT_EQ(Query(other, "select id from " + table + " order by id"), (TRows{{"1"}, {"3"}}));
    conn.Execute("drop table " + table);
}

TEST_P(TOdbcServer, ExecuteCountsRowsAndReportsServerErrors)
{
    QDB_NEED(params, Params());
    TOdbcConnection conn(params);
    const AnsiString table = Pg() ? "t_odbc_exec_pg" : "t_odbc_exec_my";
    conn.Execute("drop table if exists " + table);
    EXPECT_EQ(conn.Execute("create table " + table + " (id int, name varchar(10))"), 0);
    EXPECT_EQ(conn.Execute("insert into " + table + " values (1, 'a'), (2, 'b'), (3, 'c')"), 3);
    EXPECT_EQ(conn.Execute("update " + table + " set name = ? where id >= ?",
                           {TValue::Of(ftString, "z"), TValue::Of(ftInteger, "2")}),
              2);
    EXPECT_EQ(conn.RowsAffected(), 2);
    // A statement matching no rows returns 0.
    EXPECT_EQ(conn.Execute("delete from " + table + " where id > 100"), 0);
    // Open on a DELETE gives a cursor without columns and still sets RowsAffected.
    auto cursor = conn.Open("delete from " + table + " where id = 1");
    EXPECT_TRUE(cursor->Columns().empty());
    EXPECT_EQ(conn.RowsAffected(), 1);

    try {
        conn.Execute("selec 1");
        FAIL() << "a syntax error passed";
    } catch (const EDatabaseError& e) {
        // The SQLSTATE of a syntax error differs between the servers: 42601 on PostgreSQL, 42000
        // on MariaDB.
        EXPECT_EQ(e.SqlState, Pg() ? "42601" : "42000");
        EXPECT_NE(e.Message().find("syntax"), AnsiString::npos) << e.Message();
        EXPECT_FALSE(e.ConnectionLost);
    }
    // Rows 2 and 3 remain after id 1 was deleted, and the session still answers after the error.
    EXPECT_EQ(Scalar(conn, "select count(*) from " + table), "2"); // the session goes on
    conn.Execute("drop table " + table);
}

TEST_P(TOdbcServer, VersionIsTheServersOwn)
{
    QDB_NEED(params, Params());
    TOdbcConnection conn(params);
    const TServerVersion version = conn.ServerVersion();
    if (Pg()) {
        // The PostgreSQL driver writes release 15.18 as "15.0.18".
        EXPECT_EQ(std::to_string(version.Major),
                  Scalar(conn, "select current_setting('server_version_num')::int / 10000"));
        EXPECT_EQ(version.Text.rfind("PostgreSQL " + std::to_string(version.Major) + ".", 0), 0u)
            << version.Text;
    } else {
        const AnsiString own = Scalar(conn, "select version()"); // "10.11.9-MariaDB"
        // The server's own version text must start with the Major and Minor that ServerVersion
        // reported.
        EXPECT_EQ(
            own.rfind(std::to_string(version.Major) + "." + std::to_string(version.Minor) + ".", 0),
            0u)
            << own << " / " << version.Text;
        EXPECT_EQ(version.Text.rfind("MariaDB 10.", 0), 0u) << version.Text;
    }
}

TEST_P(TOdbcServer, ClosedOrLostSessionIsReopenedByTheNextStatement)
{
    QDB_NEED(params, Params());
    TOdbcConnection conn(params);
    EXPECT_EQ(Scalar(conn, "select 1"), "1");
    conn.Disconnect();
    EXPECT_FALSE(conn.Connected());
    // The closed session reopens on its own for the next query.
    EXPECT_EQ(Scalar(conn, "select 2"), "2");

    TOdbcConnection killer(params);
    // KillStatement reads conn's id through conn itself. The kill then runs on a separate session.
    killer.Execute(KillStatement(conn));
    try {
        conn.Execute("select 3");
        FAIL() << "a killed session still ran a statement";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.ConnectionLost) << e.SqlState << " " << e.Message();
    }
    // After the loss is reported, the connection counts as closed, and the next statement
    // reconnects.
    EXPECT_FALSE(conn.Connected());
    EXPECT_EQ(Scalar(conn, "select 4"), "4");
}

TEST_P(TOdbcServer, TypesComeBackInTheirCanonicalForm)
{
    QDB_NEED(params, Params());
    TOdbcConnection conn(params);
    const AnsiString table = Pg() ? "t_odbc_types_pg" : "t_odbc_types_my";
    conn.Execute("drop table if exists " + table);
    // The boolean column is bit(1) on MariaDB. Binary data is bytea on PostgreSQL and varbinary on
    // MariaDB.
    conn.Execute("create table " + table +
                 " (big bigint, num numeric(12,4), d date, t time(6), "
                 "ts timestamp(6) null, flag " +
                 AnsiString(Pg() ? "boolean" : "bit(1)") + ", bin " +
                 (Pg() ? "bytea" : "varbinary(20)") +
                 ", name varchar(30), note text, small smallint, real_value double precision)");
    // -9007199254740993 is one past -2^53, which a double cannot hold exactly, so the value must
    // not pass through floating point.
    conn.Execute("insert into " + table + " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {TValue::Of(ftLargeint, "-9007199254740993"), TValue::Of(ftBCD, "-123.4500"),
                  TValue::Of(ftDate, "2024-02-29"), TValue::Of(ftTime, "23:59:58.125"),
                  TValue::Of(ftDateTime, "2024-02-29 13:14:15.5"), TValue::Of(ftBoolean, "t"),
                  TValue::Of(ftBlob, AnsiString("\0\x01\xfe\xff", 4)),
                  TValue::Of(ftString, "Grüße ✓"), TValue::Of(ftMemo, ""),
                  TValue::Of(ftSmallint, "-7"), TValue::Of(ftFloat, "2.5")});
    // Only three columns are given; the rest, among them d, read back as NULL. 4294967296 is 2^32.
    conn.Execute(
        "insert into " + table + " (big, name, note) values (?, ?, ?)",
        {TValue::Of(ftLargeint, "4294967296"), TValue::Null(ftString), TValue::Null(ftMemo)});

    // Ordering by big puts the negative first row before 4294967296.
    auto cursor = conn.Open("select * from " + table + " order by big");
    const auto& columns = cursor->Columns();
    ASSERT_EQ(columns.size(), 11u);
    EXPECT_EQ(columns[0].Type, ftLargeint);
    EXPECT_EQ(columns[1].Type, ftBCD);
    EXPECT_EQ(columns[1].Precision, 12);
    EXPECT_EQ(columns[1].Scale, 4);
    EXPECT_EQ(columns[2].Type, ftDate);
    EXPECT_EQ(columns[3].Type, ftTime);
    EXPECT_EQ(columns[4].Type, ftDateTime);
    // The PostgreSQL driver shows booleans as text unless its data source says otherwise.
    EXPECT_EQ(columns[5].Type, Pg() ? ftString : ftBoolean);
    EXPECT_EQ(columns[6].Type, ftBlob);
    EXPECT_EQ(columns[7].Type, ftString);
    EXPECT_EQ(columns[7].Size, 30);
    EXPECT_EQ(columns[7].Name, "name");
    EXPECT_EQ(columns[8].Type, ftMemo);
    EXPECT_EQ(columns[9].Type, ftSmallint);
    EXPECT_EQ(columns[10].Type, ftFloat);
    const TRows rows = ReadAll(*cursor);
    ASSERT_EQ(rows.size(), 2u);
    const auto& r = rows[0];
    EXPECT_EQ(r[0], "-9007199254740993");
    EXPECT_EQ(r[1], "-123.4500");
    EXPECT_EQ(r[2], "2024-02-29");
    EXPECT_EQ(r[3], "23:59:58.125");
    EXPECT_EQ(r[4], "2024-02-29 13:14:15.5");
    EXPECT_EQ(r[5], "1");
    EXPECT_EQ(r[6], AnsiString("\0\x01\xfe\xff", 4));
    EXPECT_EQ(r[7], "Grüße ✓");
    EXPECT_EQ(r[8], ""); // empty text is no NULL
    EXPECT_EQ(r[9], "-7");
    EXPECT_EQ(r[10], "2.5");
    EXPECT_EQ(rows[1][0], "4294967296");
    EXPECT_EQ(rows[1][7], std::nullopt);
    EXPECT_EQ(rows[1][8], std::nullopt);
    EXPECT_EQ(rows[1][2], std::nullopt);

    // Bound values in a WHERE clause must match the stored UTF-8 text and the 64-bit integer
    // exactly.
    EXPECT_EQ(Query(conn, "select name from " + table + " where name = ? and big = ?",
                    {TValue::Of(ftString, "Grüße ✓"), TValue::Of(ftLargeint, "-9007199254740993")}),
              (TRows{{"Grüße ✓"}}));
    conn.Execute("drop table " + table);
}

TEST_P(TOdbcServer, ValuesLongerThanTheDriverAnnouncedComeBackWhole)
{
    QDB_NEED(params, Params());
    TOdbcConnection conn(params);
    // 120 digits. MariaDB uses 60 of them, since DECIMAL(65,1) holds at most 64 digits before the
    // point.
    const AnsiString digits(120, '7');
    const AnsiString sql = Pg() ? "select cast(repeat('ab', 3000) as varchar) as s, cast('" +
                                      digits + ".5' as numeric) as n, 1 as k"
                                : "select cast(repeat('ab', 3000) as char(6000)) as s, cast('" +
                                      digits.substr(0, 60) + ".5' as decimal(65,1)) as n, 1 as k";
    const TRows rows = Query(conn, sql);
    ASSERT_EQ(rows.size(), 1u);
    // repeat('ab', 3000) is 6000 characters, and all of them must come back.
    EXPECT_EQ(rows[0][0]->size(), 6000u);
    EXPECT_EQ(rows[0][1], (Pg() ? digits : digits.substr(0, 60)) + ".5");
}

TEST_P(TOdbcServer, LargeResultStreamsEveryRow)
{
    QDB_NEED(params, Params());
    TOdbcConnection conn(params);
    const AnsiString sql = Pg() ? "select n, 'row ' || n from generate_series(1, 200000) as g(n)"
                                : "select seq, concat('row ', seq) from seq_1_to_200000";
    auto cursor = conn.Open(sql);
    std::vector<TCellRef> row;
    std::int64_t count = 0, sum = 0;
    AnsiString last;
    while (cursor->Fetch(row)) {
        ++count;
        // stoll parses the first column's text; it throws on text that is not a number.
        sum += std::stoll(AnsiString(row[0].Data, row[0].Size));
        last.assign(row[1].Data, row[1].Size);
    }
    EXPECT_EQ(count, 200000);
    // 1 + ... + 200000 = 200000 * 200001 / 2 = 20000100000.
    EXPECT_EQ(sum, 200000LL * 200001 / 2);
    EXPECT_EQ(last, "row 200000");
}

// A data source of psqlODBC reads its results through a server cursor, a page at a time, rather
// than the whole result into memory before the first row; an option the user gave the data
// source is theirs. Other drivers are given nothing of the kind.
TEST(TOdbcConnection, APsqlOdbcSourceReadsAPageAtATime)
{
    TConnectParams params;
    params.Server = "src", params.User = "qdb", params.Password = "p", params.Database = "db";
    const AnsiString plain = "DSN=src;UID=qdb;PWD=p;DATABASE=db;";
    // For psqlODBC libraries, UseDeclareFetch=1;Fetch=1000 is inserted after PWD and before
    // DATABASE. The file name is matched with or without a directory, for both psqlodbcw.so and
    // psqlodbca.so.
    const AnsiString paged = "DSN=src;UID=qdb;PWD=p;UseDeclareFetch=1;Fetch=1000;DATABASE=db;";
    EXPECT_EQ(TOdbcConnection::ConnectionString(params), plain);
    EXPECT_EQ(TOdbcConnection::ConnectionString(params, "/usr/lib/odbc/psqlodbcw.so"), paged);
    EXPECT_EQ(TOdbcConnection::ConnectionString(params, "psqlodbca.so"), paged);
    // The MariaDB driver gets the plain string.
    EXPECT_EQ(TOdbcConnection::ConnectionString(params, "/usr/lib/odbc/libmaodbc.so"), plain);
    // A user option of the same name, whatever its letter case, replaces the added pair.
    params.Options = {{"usedeclarefetch", "0"}};
    EXPECT_EQ(TOdbcConnection::ConnectionString(params, "/usr/lib/odbc/psqlodbcw.so"),
              "DSN=src;UID=qdb;PWD=p;usedeclarefetch=0;DATABASE=db;");

    QDB_NEED(pg, TestServers::PostgreSQL());
    QDB_NEED(dsn, TestServers::OdbcDataSource("qdb_pg"));
    // DriverLibrary finds the source whatever the case of its name, as QDB_MY shows, and gives ""
    // for an unknown one.
    EXPECT_TRUE(TOdbcConnection::DriverLibrary("qdb_pg").ends_with("/psqlodbcw.so"))
        << TOdbcConnection::DriverLibrary("qdb_pg");
    EXPECT_TRUE(TOdbcConnection::DriverLibrary("QDB_MY").ends_with("/libmaodbc.so"))
        << TOdbcConnection::DriverLibrary("QDB_MY");
    EXPECT_EQ(TOdbcConnection::DriverLibrary("qdb_no_such_source"), "");

    // The server sends the rows as the reader asks for them: a page is all it was asked for.
    TOdbcConnection reader(Source("qdb_pg", pg));
    const AnsiString pid = Scalar(reader, "select pg_backend_pid()");
    // A million rows of about 100 bytes each. Only one row is fetched before the check.
    auto cursor = reader.Open("select n, repeat('x', 100) from generate_series(1, 1000000) n");
    std::vector<TCellRef> row;
    ASSERT_TRUE(cursor->Fetch(row));
    TOdbcConnection watcher(Source("qdb_pg", pg));
    // pg_stat_activity shows the reader's last request, which must be a fetch of one page of 1000
    // rows.
    const AnsiString asked =
        Scalar(watcher, "select query from pg_stat_activity where pid = " + pid);
    EXPECT_NE(asked.find("fetch 1000 in"), AnsiString::npos) << asked;
}

TEST_P(TOdbcServer, UnfinishedCursorIsDiscardedByTheNextCommand)
{
    QDB_NEED(params, Params());
    TOdbcConnection conn(params);
    auto cursor = conn.Open(Pg() ? "select n from generate_series(1, 5000) g(n)"
                                 : "select seq from seq_1_to_5000");
    std::vector<TCellRef> row;
    ASSERT_TRUE(cursor->Fetch(row));
    EXPECT_EQ(Scalar(conn, "select 42"), "42");
    // Here the old cursor's next Fetch throws once another command has run, whereas
    // TMyConnection's cursor just reports no more rows.
    EXPECT_THROW(cursor->Fetch(row), EDatabaseError);
    cursor.reset();
    // Once the cursor is released, the session works normally.
    EXPECT_EQ(Scalar(conn, "select 43"), "43");
}

TEST_P(TOdbcServer, CancelFromAnotherThreadEndsTheStatementWithTheServersError)
{
    QDB_NEED(params, Params());
    TOdbcConnection conn(params);
    conn.Connect();
    const TCancelledRun run = RunCancelled(conn, Pg() ? "select pg_sleep(30)" : "select sleep(30)");
    ASSERT_TRUE(run.Error);
    // PostgreSQL's cancel message is matched by text; MariaDB's is matched by error number.
    if (Pg())
        EXPECT_NE(run.Error->Message().find("canceling statement"), AnsiString::npos)
            << run.Error->Message();
    else
        EXPECT_EQ(run.Error->NativeCode, 1317) << run.Error->Message();
    EXPECT_FALSE(run.Error->ConnectionLost);
    EXPECT_EQ(Scalar(conn, "select 5"), "5");
}

// The session dies inside the user's transaction: ending it reports the lost session (a
// driver may say so only when asked whether the connection is dead), and the next
// statement connects again.
TEST_P(TOdbcServer, KilledSessionIsRecognisedWhenTheTransactionEnds)
{
    QDB_NEED(params, Params());
    TOdbcConnection conn(params);
    // The transaction is open before the session is killed.
    conn.StartTransaction();
    TOdbcConnection killer(params);
    killer.Execute(KillStatement(conn));
    try {
        // Commit on the killed session must fail and report the connection as lost.
        conn.Commit();
        FAIL() << "a killed session committed";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.ConnectionLost) << e.SqlState << " " << e.Message();
    }
    EXPECT_FALSE(conn.Connected());
    EXPECT_EQ(Scalar(conn, "select 6"), "6");
}

TEST_P(TOdbcServer, ProcedureWithInAndOutParameters)
{
    QDB_NEED(params, Params());
    TOdbcConnection conn(params);
    AnsiString name;
    // PostgreSQL uses a function with OUT parameters; MariaDB uses a procedure with INOUT.
    if (Pg()) {
        name = "public.f_odbc_proc";
        conn.Execute("drop function if exists f_odbc_proc(integer, text)");
        conn.Execute("create function f_odbc_proc(a integer, b text, out doubled integer, "
                     "out shout text) as $$ select a * 2, upper(b) $$ language sql");
    } else {
        name = "qdbtest.p_odbc_proc";
        conn.Execute("drop procedure if exists p_odbc_proc");
        conn.Execute("create procedure p_odbc_proc(in a int, inout b varchar(20), out doubled int) "
                     "begin set doubled = a * 2; set b = upper(b); end");
    }
    std::vector<TClientParam> described = conn.DescribeProcedure(name);
    std::vector<std::pair<AnsiString, TParamDirection>> shape;
    for (const auto& p : described)
        shape.emplace_back(p.Name, p.Direction);
    using TShape = decltype(shape);
    const TShape expected =
        Pg() ? TShape{{"a", pdInput}, {"b", pdInput}, {"doubled", pdOutput}, {"shout", pdOutput}}
             : TShape{{"a", pdInput}, {"b", pdInputOutput}, {"doubled", pdOutput}};
    EXPECT_EQ(shape, expected);
    ASSERT_GE(described.size(), 3u);
    // Only the first parameter's type is checked, and it is ftInteger on both servers.
    EXPECT_EQ(described[0].Type, ftInteger);

    described[0].Value = TValue::Of(ftInteger, "21");
    described[1].Value = TValue::Of(ftString, "abc");
    // CallProcedure writes the outputs back into described: doubled = 21 * 2 = 42, and b is
    // upper-cased to ABC.
    conn.CallProcedure(name, described);
    EXPECT_EQ(described[Pg() ? 2 : 2].Value.Text, "42");
    EXPECT_FALSE(described[2].Value.IsNull);
    // The upper-cased text is shout at index 3 on PostgreSQL and the INOUT b at index 1 on
    // MariaDB.
    EXPECT_EQ(described[Pg() ? 3 : 1].Value.Text, "ABC");
    // A name that is not a plain routine name ends in EDatabaseError.
    EXPECT_THROW(conn.CallProcedure("x); drop table t --", described), EDatabaseError);
}

TEST_P(TOdbcServer, PasswordWithSemicolonAndBracesIsOneValue)
{
    QDB_NEED(params, Params());
    TOdbcConnection admin(params);
    const AnsiString user = Pg() ? "u_odbc_pw_pg" : "u_odbc_pw_my";
    // The password holds ";", an attribute-like "UID=" and both braces, so it connects only if it
    // is passed as one value.
    const AnsiString password = "a;UID=qdb;b}c{d";
    admin.Execute(Pg() ? "drop role if exists " + user : "drop user if exists " + user);
    // The password has no single quote, so it can stand inside the quoted SQL literal.
    admin.Execute(Pg() ? "create role " + user + " login password '" + password + "'"
                       : "create user " + user + " identified by '" + password + "'");
    if (!Pg())
        admin.Execute("grant select on qdbtest.* to " + user);

    TConnectParams login = params;
    login.User = user;
    login.Password = password;
    TOdbcConnection conn(login);
    EXPECT_EQ(Scalar(conn, Pg() ? "select current_user"
                                : "select substring_index(current_user(), '@', 1)"),
              user);
    conn.Disconnect();

    // "a" alone is the part before the ";", and it must be refused.
    login.Password = "a"; // the part before the ";" alone is wrong
    TOdbcConnection wrong(login);
    EXPECT_THROW(wrong.Connect(), EDatabaseError);
    admin.Execute(Pg() ? "drop role " + user : "drop user " + user);
}

TEST(TOdbcConnection, PostgresCommitFailingOnADeferredConstraintIsAnError)
{
    QDB_NEED(server, TestServers::PostgreSQL());
    QDB_NEED(dsn, TestServers::OdbcDataSource("qdb_pg"));
    TOdbcConnection conn(Source(dsn, server));
    conn.Execute("drop table if exists t_odbc_deferred");
    // A deferred unique constraint is checked only at commit.
    conn.Execute("create table t_odbc_deferred (id int unique deferrable initially deferred)");
    conn.StartTransaction();
    conn.Execute("insert into t_odbc_deferred values (1), (1)");
    // The duplicate 1 makes Commit fail. Rollback then ends the transaction, and the table is left
    // empty.
    EXPECT_THROW(conn.Commit(), EDatabaseError);
    conn.Rollback();
    EXPECT_FALSE(conn.InTransaction());
    EXPECT_EQ(Scalar(conn, "select count(*) from t_odbc_deferred"), "0");
    conn.Execute("drop table t_odbc_deferred");
}

// A driver that ends its text with a line break (psqlODBC) is told without it: the message of a
// server that refuses, and of one that does not answer, whose text stands in a parenthesis. Such
// a connect cannot be stopped.
TEST(TOdbcConnection, AFailedConnectsMessageEndsWithoutALineBreak)
{
    QDB_NEED(dsn, TestServers::OdbcDataSource("qdb_pg"));
    int refusingPort = 0;
    {
        // The server is destroyed at the end of this block, so its port refuses connections.
        const TSilentServer closed;
        refusingPort = closed.Port();
    }
    const TSilentServer silent;
    for (const int port : {refusingPort, silent.Port()}) {
        TConnectParams params = Source(dsn, std::nullopt);
        // Servername and Port options point the psqlODBC source at the local test port.
        params.Options = {{"Servername", "127.0.0.1"}, {"Port", std::to_string(port)}};
        params.ConnectTimeout = 2;
        TOdbcConnection conn(params);
        // ConnectCanBeStopped reports false for this source.
        EXPECT_FALSE(conn.ConnectCanBeStopped());
        try {
            conn.Connect();
            ADD_FAILURE() << "connected to port " << port;
        } catch (const EDatabaseError& e) {
            const AnsiString message = e.Message();
            ASSERT_FALSE(message.empty());
            // The message must not end in whitespace such as the line break.
            EXPECT_FALSE(std::isspace(static_cast<unsigned char>(message.back()))) << message;
            // No line break may stand just before a closing parenthesis.
            EXPECT_EQ(message.find("\n)"), AnsiString::npos) << message;
            // Only the silent server reaches the timeout, and the driver's text follows in
            // parentheses.
            if (port == silent.Port()) {
                EXPECT_NE(message.find("did not answer within 2 seconds ("), AnsiString::npos)
                    << message;
            }
        }
    }
}
