// The query and stored-procedure backends on the real servers, through the drivers.
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "core/EDatabaseError.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TQuerySD.h"
#include "core/access/TStoredProcSD.h"
#include "core/data/TCellText.h"
#include "core/data/TSQLParamParser.h"
#include "support/TestServers.h"

namespace
{

// One server under test: each text is a statement template run as is or after Format. A case whose
// sessionId, sleep and kill are null takes no part in the kill test, since KillableServers keeps
// only cases with a kill statement.
struct ServerCase {
    const char* name;
    TClientKind kind;
    const char* typesTable;      // create table %s (...), %s = the table's name
    const char* procedure;       // create procedure %s: in a int, out c int, c = a * 2
    const char* sessionId;       // statement giving this session's id for a killer
    const char* sleep;           // a statement that runs for seconds
    const char* kill;            // the killer's statement, + session id
    // Prepended to the procedure name before SetStoredProcName; only the ODBC case sets it, all
    // others leave it empty.
    const char* procSchema = ""; // what the catalog name of a procedure starts with
};

// Test listings name the server, not the bytes of the case.
void PrintTo(const ServerCase& server, std::ostream* out)
{
    *out << server.name;
}

// Four cases. The ODBC case reuses the MySQL statements because its data source is reached with
// the MariaDB credentials, and Firebird leaves the three kill fields null.
const ServerCase kServers[] = {
    {"pg", TClientKind::PostgreSQL,
     "create table %s (id int primary key, big bigint, num numeric(12,3), d date, "
     "ts timestamp, flag boolean, bin bytea, txt varchar(40))",
     "create procedure %s(in a int, out c int) language plpgsql as $$ begin c := a * 2; end $$",
     "select pg_backend_pid()", "select pg_sleep(10)", "select pg_terminate_backend("},
    {"my", TClientKind::MySQL,
     "create table %s (id int primary key, big bigint, num numeric(12,3), d date, "
     "ts datetime, flag boolean, bin varbinary(20), txt varchar(40))",
     "create procedure %s(in a int, out c int) set c = a * 2", "select connection_id()",
     "select sleep(10)", "kill connection "},
    {"fb", TClientKind::Firebird,
     "create table %s (id int not null primary key, big bigint, num numeric(12,3), d date, "
     "ts timestamp, flag boolean, bin blob sub_type 0, txt varchar(40))",
     "create procedure %s (a int) returns (c int) as begin c = a * 2; end", nullptr, nullptr,
     nullptr},
    {"odbcmy", TClientKind::ODBC,
     "create table %s (id int primary key, big bigint, num numeric(12,3), d date, "
     "ts datetime, flag boolean, bin varbinary(20), txt varchar(40))",
     "create procedure %s(in a int, out c int) set c = a * 2", "select connection_id()",
     "select sleep(10)", "kill connection ", "qdbtest."},
};

// Replaces only the first "%s", which each pattern in kServers holds once: "create table %s (...)"
// with "t_qsrv_pg_types" gives "create table t_qsrv_pg_types (...)".
AnsiString Format(const char* pattern, const AnsiString& name)
{
    AnsiString text = pattern;
    return text.replace(text.find("%s"), 2, name);
}

// Gives nullopt when the server for the case is not available, which NEED_SERVER turns into a skip
// or a failure. Firebird gets a new database per test, such as "qsrv_types".
std::optional<TConnectParams> ParamsOf(const ServerCase& server, const AnsiString& test)
{
    switch (server.kind) {
    case TClientKind::PostgreSQL:
        return TestServers::PostgreSQL();
    case TClientKind::MySQL:
        return TestServers::MariaDB();
    case TClientKind::Firebird:
        return TestServers::NewFirebirdDatabase("qsrv_" + test);
    case TClientKind::ODBC: {
        // ODBC needs both the MariaDB login and the "qdb_my" data source; the data source name
        // goes in Server, and the login comes from MariaDB.
        const std::optional<TConnectParams> mariaDB = TestServers::MariaDB();
        if (!mariaDB || !TestServers::OdbcDataSource("qdb_my"))
            return std::nullopt;
        TConnectParams params;
        params.Server = "qdb_my";
        params.User = mariaDB->User;
        params.Password = mariaDB->Password;
        return params;
    }
    }
    // Reached only for a kind without a case above, treated like a missing server.
    return std::nullopt;
}

// Each test connects once through Connect; query is the shared non-editable data set used for
// setup statements and checks.
class QueryServerTest : public ::testing::TestWithParam<ServerCase>
{
  protected:
    // Connects and gives a fresh name for the test's object ("t_qsrv_pg_types").
    bool Connect(const AnsiString& test)
    {
        const std::optional<TConnectParams> params = ParamsOf(GetParam(), test);
        if (!params)
            return false;
        connection = std::make_unique<TCustomConnection>(GetParam().kind, *params);
        // The second argument is false here and true for the editable data set in the
        // cached-update test.
        query = std::make_shared<TQuerySD>(connection.get(), false);
        return true;
    }
    // The case name keeps objects apart between cases, so "my" and "odbcmy" never touch the same
    // table.
    AnsiString Name(const AnsiString& what) const
    {
        return AnsiString("t_qsrv_") + GetParam().name + "_" + what;
    }
    // Firebird tests run on a new database of their own: nothing to drop.
    void Drop(const AnsiString& kind, const AnsiString& name)
    {
        // "if exists" lets a first run, with nothing left over, pass as well.
        if (GetParam().kind != TClientKind::Firebird)
            query->ExecSQL("drop " + kind + " if exists " + name);
    }
    // Reads the first two columns of every row joined by a space, such as "1 a2". The list is
    // cleared first so no parameter left by earlier statements goes with this text.
    std::vector<AnsiString> Rows(const AnsiString& sql)
    {
        std::vector<AnsiString> rows;
        query->Params->Clear();
        for (query->Open(sql); !query->Eof(); query->Next())
            rows.push_back(query->GetFields()->Fields(0).AsString() + " " +
                           query->GetFields()->Fields(1).AsString());
        return rows;
    }

    std::unique_ptr<TCustomConnection> connection;
    std::shared_ptr<TQuerySD> query;
};

// FAIL and GTEST_SKIP both return from the test body, so nothing below runs with a null query.
#define NEED_SERVER(test)                                                                          \
    if (!Connect(test)) {                                                                          \
        if (TestServers::Required())                                                               \
            FAIL() << "test server missing: " << GetParam().name;                                  \
        GTEST_SKIP() << "test server not running";                                                 \
    }

} // namespace

TEST_P(QueryServerTest, OpenExecuteParametersAndTypes)
{
    NEED_SERVER("types");
    const AnsiString table = Name("types");
    Drop("table", table);
    query->ExecSQL(Format(GetParam().typesTable, table));

    // Open yields false for a result without rows, yet the data set is active.
    EXPECT_FALSE(query->Open("select id from " + table));
    EXPECT_TRUE(query->GetActive());
    EXPECT_TRUE(query->IsEmpty());

    const AnsiString insert = "insert into " + table +
                              " (id, big, num, d, ts, flag, bin, txt) values "
                              "(:id, :big, :num, :d, :ts, :flag, :bin, :txt)";
    // As the SQL editor does: the list from the text, then the values.
    TParams& p = *query->Params;
    // Each name found in the text becomes a parameter of unknown type; the setters below give the
    // types.
    p.Clear();
    for (const AnsiString& param : TSQLParamParser::Names(insert, TSQLSyntax::Generic))
        p.CreateParam(ftUnknown, param, pdInput);
    p.ParamByName("id").SetAsInteger(1);
    p.ParamByName("big").SetAsLargeInt(5000000000LL);
    p.ParamByName("num").SetValue(TValue::Of(ftBCD, "-123.450"));
    // d is typed as a date before its value is set, while ts keeps the type its setter gives.
    p.ParamByName("d").DataType = ftDate;
    p.ParamByName("d").SetAsDateTime(TCellText::ToDateTime("2024-02-29"));
    p.ParamByName("ts").SetAsDateTime(TCellText::ToDateTime("2024-02-29 18:30:15"));
    p.ParamByName("flag").SetAsBoolean(true);
    // The length is given so the zero byte is kept as data.
    p.ParamByName("bin").SetAsBlob(AnsiString("\x00\x01\xff", 3));
    p.ParamByName("txt").SetAsString("h\xc3\xa9llo \xe2\x9c\x93");
    EXPECT_EQ(query->ExecSQL(insert), 1);
    // Clearing keeps each parameter but makes it NULL. Row 2 then holds NULLs except id and an
    // empty txt, which the checks below tell apart from NULL.
    for (int i = 0; i < p.Count(); ++i)
        p[i].Clear(); // NULL of each type
    p.ParamByName("id").SetAsInteger(2);
    p.ParamByName("txt").SetAsString("");
    EXPECT_EQ(query->ExecSQL(insert), 1);
    EXPECT_EQ(query->GetRowsAffected(), 1);
    // A statement run with ExecSQL leaves no data set open.
    EXPECT_FALSE(query->GetActive());

    // The list carries over to a text using the same names.
    p.ParamByName("id").SetAsInteger(1);
    // The eight-parameter list is kept; only id occurs in this text.
    ASSERT_TRUE(query->Open("select id, big, num, d, ts, flag, bin, txt from " + table +
                            " where id = :id"));
    EXPECT_EQ(query->GetRecordCount(), 1);
    EXPECT_EQ(query->FieldByName("big")->AsLargeInt(), 5000000000LL);
    // The numeric column comes back as text with its scale of three digits.
    EXPECT_EQ(query->FieldByName("num")->AsString(), "-123.450");
    EXPECT_DOUBLE_EQ(query->FieldByName("num")->AsFloat(), -123.45);
    EXPECT_EQ(query->FieldByName("d")->AsString(), "2024-02-29");
    EXPECT_DOUBLE_EQ(query->FieldByName("ts")->AsDateTime(),
                     TCellText::ToDateTime("2024-02-29 18:30:15"));
    EXPECT_TRUE(query->FieldByName("flag")->AsBoolean());
    EXPECT_EQ(query->FieldByName("bin")->Text(), AnsiString("\x00\x01\xff", 3));
    EXPECT_EQ(query->FieldByName("txt")->AsString(), "h\xc3\xa9llo \xe2\x9c\x93");

    p.ParamByName("id").SetAsInteger(2);
    ASSERT_TRUE(
        query->Open("select big, num, d, ts, flag, bin, txt from " + table + " where id = :id"));
    // Columns 0 to 5 are big through bin; txt, column 6, holds an empty string, not NULL.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(query->GetFields()->Fields(i).IsNull()) << i;
    EXPECT_FALSE(query->FieldByName("txt")->IsNull());
    EXPECT_EQ(query->FieldByName("txt")->AsString(), "");

    // A text without parameters keeps the list; a statement affecting two rows says so.
    EXPECT_EQ(query->ExecSQL("update " + table + " set txt = 'x'"), 2);
    // All eight parameters are still there after a text with none.
    EXPECT_EQ(query->Params->Count(), 8);

    // A failed open: closed, the new text, the list as before.
    EXPECT_THROW(query->Open("select id from " + Name("missing") + " where id = :id"),
                 EDatabaseError);
    EXPECT_FALSE(query->GetActive());
    EXPECT_EQ(query->Params->ParamByName("id").AsInteger(), 2);
    EXPECT_TRUE(query->Open("select id from " + table + " where id = :id"));
}

TEST_P(QueryServerTest, CachedUpdatesApplyCommitAndSurviveAFailedApply)
{
    NEED_SERVER("cache");
    const AnsiString table = Name("cache");
    Drop("table", table);
    query->ExecSQL("create table " + table + " (id int not null primary key, name varchar(20))");
    for (const char* row : {"1, 'a'", "2, 'b'", "3, 'c'"})
        query->ExecSQL("insert into " + table + " values (" + AnsiString(row) + ")");

    TClientConnection& client = connection->Client();
    // The three statements are used when the cached changes are applied. :OLD_id is the key the
    // row had when read, so an edited id still finds its row.
    auto editable = std::make_shared<TQuerySD>(connection.get(), true);
    editable->SetModifySQL("update " + table + " set id = :id, name = :name where id = :OLD_id");
    editable->SetInsertSQL("insert into " + table + " (id, name) values (:id, :name)");
    editable->SetDeleteSQL("delete from " + table + " where id = :OLD_id");
    // Changes stay in the cache: row 1 renamed, row 2 deleted, row 4 added.
    editable->Open("select id, name from " + table + " order by id");
    editable->Edit();
    editable->FieldByName("name")->SetAsString("a2");
    editable->Post();
    editable->Next();
    editable->Delete();
    editable->InsertRecord({TValue::Of(ftInteger, "4"), TValue::Of(ftString, "d")});
    // The server commit comes before CommitUpdates, so the cache is dropped only once the changes
    // are durable.
    client.StartTransaction();
    editable->ApplyUpdates();
    client.Commit();
    editable->CommitUpdates();
    EXPECT_FALSE(editable->UpdatesPending());
    EXPECT_EQ(Rows("select id, name from " + table + " order by id"),
              (std::vector<AnsiString>{"1 a2", "3 c", "4 d"}));

    // The second change collides with a row written meanwhile: the first was applied in
    // the transaction that is rolled back, and must be written again, once.
    query->ExecSQL("insert into " + table + " values (5, 'blocker')");
    // Walks from the first row to id 3; the ASSERT stops the test if the loop ended on another
    // row.
    for (editable->First(); editable->FieldByName("id")->AsInteger() != 3;)
        editable->Next();
    ASSERT_EQ(editable->FieldByName("id")->AsInteger(), 3);
    editable->Edit();
    editable->FieldByName("name")->SetAsString("c2");
    editable->Post();
    // Id 5 now exists as the blocker, so applying this insert fails on the primary key after the
    // c2 update went through.
    editable->InsertRecord({TValue::Of(ftInteger, "5"), TValue::Of(ftString, "e")});
    client.StartTransaction();
    EXPECT_THROW(editable->ApplyUpdates(), EDatabaseError);
    // Rolling back undoes the c2 update; RestoreUpdates makes both changes pending again so the
    // retry writes each one once.
    client.Rollback();
    editable->RestoreUpdates();
    EXPECT_TRUE(editable->UpdatesPending());
    // With the blocker gone, the retry can write both rows.
    query->ExecSQL("delete from " + table + " where id = 5");
    client.StartTransaction();
    editable->ApplyUpdates();
    client.Commit();
    editable->CommitUpdates();
    EXPECT_EQ(Rows("select id, name from " + table + " order by id"),
              (std::vector<AnsiString>{"1 a2", "3 c2", "4 d", "5 e"}));
}

TEST_P(QueryServerTest, StoredProcedureWithInAndOutParameters)
{
    NEED_SERVER("proc");
    const AnsiString name = Name("proc");
    Drop("procedure", name);
    query->ExecSQL(Format(GetParam().procedure, name));

    auto proc = std::make_shared<TStoredProcSD>(connection.get());
    // Firebird keeps unquoted names in upper case in its catalog, where the name is read.
    AnsiString catalogName = GetParam().procSchema + name;
    if (GetParam().kind == TClientKind::Firebird)
        for (char& c : catalogName)
            c = char(std::toupper(static_cast<unsigned char>(c)));
    proc->SetStoredProcName(catalogName);
    // The parameters a and c are found only after Prepare, which fills the list for the named
    // procedure.
    proc->Prepare();
    ASSERT_NE(proc->Params->FindParam("a"), nullptr);
    ASSERT_NE(proc->Params->FindParam("c"), nullptr);
    EXPECT_EQ(proc->Params->ParamByName("c").ParamType, pdOutput);
    proc->Params->ParamByName("a").SetAsInteger(21);
    // ExecProc gives -1 here, with the output in c: 21 * 2 = 42.
    EXPECT_EQ(proc->ExecProc(), -1);
    EXPECT_EQ(proc->GetResult(), "21"); // the first parameter: the input
    EXPECT_EQ(proc->Params->ParamByName("c").AsInteger(), 42);
    EXPECT_EQ(proc->Params->ParamByName("a").AsInteger(), 21);
}

// Servers with a statement that runs long enough to be killed in the middle. Firebird has
// none that does so reliably; its driver's own test kills a session between fetches.
using QueryServerKillTest = QueryServerTest;

// Keeps pg, my and odbcmy, the cases with a kill statement.
std::vector<ServerCase> KillableServers()
{
    std::vector<ServerCase> servers;
    for (const ServerCase& server : kServers)
        if (server.kill)
            servers.push_back(server);
    return servers;
}

TEST_P(QueryServerKillTest, LostConnectionDuringAStatementClosesTheDataSetAndReconnects)
{
    NEED_SERVER("lost");
    // The session's own id, read so the second session can end it.
    ASSERT_TRUE(query->Open(GetParam().sessionId));
    const AnsiString id = query->GetFields()->Fields(0).AsString();

    // The 500 ms wait lets the main thread enter the ten-second sleep statement before the kill
    // arrives.
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // A second session to the same place as the query's.
        TCustomConnection other(GetParam().kind, connection->Client().Params());
        auto kill = std::make_shared<TQuerySD>(&other, false);
        // PostgreSQL's kill is a function call and needs the closing parenthesis: "select
        // pg_terminate_backend(" + id + ")".
        kill->ExecSQL(GetParam().kill + id +
                      (GetParam().kind == TClientKind::PostgreSQL ? ")" : ""));
    });
    try {
        query->Open(GetParam().sleep);
        ADD_FAILURE() << "the statement survived its session";
    } catch (const EDatabaseError& e) {
        // The error must be marked as a lost connection and carry a message.
        EXPECT_TRUE(e.ConnectionLost) << e.what();
        EXPECT_FALSE(AnsiString(e.what()).empty());
    }
    // The thread captures locals by reference, so it is joined before the checks and before the
    // test returns.
    killer.join();
    EXPECT_FALSE(query->GetActive());
    // A different session id shows a new session was opened rather than the old one reused.
    ASSERT_TRUE(query->Open(GetParam().sessionId)); // the next statement reconnects
    EXPECT_NE(query->GetFields()->Fields(0).AsString(), id);
}

// Each instance is named by its case, such as
// "Servers/QueryServerTest.OpenExecuteParametersAndTypes/pg".
INSTANTIATE_TEST_SUITE_P(Servers, QueryServerTest, ::testing::ValuesIn(kServers),
                         [](const auto& info) { return AnsiString(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Servers, QueryServerKillTest, ::testing::ValuesIn(KillableServers()),
                         [](const auto& info) { return AnsiString(info.param.name); });
