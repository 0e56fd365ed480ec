// The structure script and the data file on the real servers, as the export window and its
// data form make them: column types the other tests leave out come back exactly through
// the script and the file, a large table is written while it is read, and a failed export
// in the user's open transaction leaves the user's work to commit.
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TablesServerFixture.h"
#include "browser/TDmlExport.h"
#include "browser/TStructureExport.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/client/TClientConnection.h"

namespace
{

// Per server: a table of awkward column types (id first, a serial or plain key) and two rows
// for it, one of values and one of NULLs.
struct TTypesTable {
    const char* Create;
    const char* Values;
    const char* Nulls;
};

TTypesTable TypesTable(ServerType server)
{
    switch (server) {
    case stype::PostgreSQL:
        return {"create table t_types (id serial primary key, b bytea, d date, tz timestamptz, "
                "ts timestamp(3), n numeric(12,4), flag boolean, arr int[], tarr varchar(5)[], "
                "j jsonb, iv interval, u uuid, dflt varchar(10) default 'x''y', big text)",
                "insert into t_types (b, d, tz, ts, n, flag, arr, tarr, j, iv, u, big) values "
                "('\\x00ff275c'::bytea, '2024-02-29', '2024-02-29 23:59:58.123+05:30', "
                "'2024-01-01 01:02:03.456', -12.3456, true, '{1,2,null}', "
                "'{\"a,b\",\"c\\\"d\"}', '{\"k\": [1, \"x:y\"]}', '1 day 02:00', "
                "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', repeat('z''', 50000))",
                "insert into t_types (dflt) values (null)"};
    case stype::MySQL:
        return {"create table t_types (id int primary key, b varbinary(10), bl blob, d date, "
                "dt datetime(3), ts timestamp(6) null, n decimal(12,4), flag boolean, "
                "bt bit(5), dflt varchar(10) default 'x''y', big longtext, e enum('a','b'), "
                "tm time) character set utf8mb4",
                "insert into t_types values (1, x'00ff275c', x'5c0027', '2024-02-29', "
                "'2024-01-01 01:02:03.456', '2024-01-01 01:02:03.123456', -12.3456, true, "
                "b'10101', default, repeat('z\\\\''', 50000), 'b', '-12:00:01')",
                "insert into t_types (id, dflt) values (2, null)"};
    default:
        return {"create table t_types (id integer not null primary key, "
                "bt blob sub_type binary, tx blob sub_type text, oc char(3) character set "
                "octets, d date, ts timestamp, n numeric(12,4), flag boolean, "
                "dflt varchar(10) default 'x''y')",
                "insert into t_types (id, bt, tx, oc, d, ts, n, flag) values (1, x'00ff275c', "
                "'it''s text', x'000102', '2024-02-29', '2024-01-01 01:02:03.4560', -12.3456, "
                "true)",
                "insert into t_types (id, dflt) values (2, null)"};
    }
}

// The statements of a script: each ends its line with ";".
std::vector<AnsiString> Statements(const AnsiString& script)
{
    std::vector<AnsiString> statements;
    std::size_t start = 0;
    for (std::size_t at; (at = script.find(";\n", start)) != AnsiString::npos; start = at + 2)
        statements.push_back(script.substr(start, at - start));
    if (script.find_first_not_of(";\n", start) != AnsiString::npos)
        statements.push_back(script.substr(start, script.rfind(';') - start));
    return statements;
}

// The INSERT statements of a data file, whose lines end in CR LF.
std::vector<AnsiString> Inserts(const AnsiString& file)
{
    std::vector<AnsiString> statements;
    std::size_t start = 0;
    for (std::size_t at; (at = file.find(");\r\ninsert into ", start)) != AnsiString::npos;
         start = at + 4)
        statements.push_back(file.substr(start, at + 1 - start));
    if (start < file.size())
        statements.push_back(file.substr(start, file.rfind(')') + 1 - start));
    return statements;
}

AnsiString FileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
}

// The size of a file this process has open in the folder, named or not yet (the file being
// written may have no name until it is complete); 0 when there is none.
qint64 OpenFileSize(const QString& folder)
{
    qint64 size = 0;
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::Files))
        if (fd.symLinkTarget().startsWith(folder + "/"))
            size = std::max(size, QFileInfo(fd.filePath()).size());
    return size;
}

class DataExportOnServersTest : public TablesServerFixture
{
};

} // namespace

// The whole schema dropped and built again by running the generated script as it stands, in
// its order, and then the data file: every value of every type comes back, and a serial
// column's sequence is there before the table that draws on it.
TEST_P(DataExportOnServersTest, ScriptThenDataRebuildEveryColumnType)
{
    const TTypesTable types = TypesTable(Server());
    Exec(types.Create);
    Exec(types.Values);
    Exec(types.Nulls);
    const AnsiString select = "select * from t_types order by id";
    const std::vector<AnsiString> before = Rows(select);
    ASSERT_EQ(before.size(), 2u);
    const AnsiString script = TStructureExport(*connection)
                                  .Script({TStructureKind::Tables, TStructureKind::Constraints,
                                           TStructureKind::Indexes, TStructureKind::Sequences});
    QTemporaryDir dir;
    const QString path = dir.filePath("data.sql");
    EXPECT_EQ(TDmlExport(*connection).ToFile({N("t_types")}, path), 2);

    Exec("drop view v_child");
    for (const char* table : {"t_child", "t_parent", "t_types"})
        Exec(AnsiString("drop table ") + table);
    if (Server() != stype::MySQL)
        Exec("drop sequence s_child");
    for (const AnsiString& statement : Statements(script)) {
        SCOPED_TRACE(statement);
        Exec(statement);
    }
    for (const AnsiString& statement : Inserts(FileText(path)))
        Exec(statement);
    EXPECT_EQ(Rows(select), before) << script;
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// A table is written to the file while it is still being read: with the server held up at a
// late row, the rows before it are in the file already, so a table larger than memory
// exports too.
TEST_P(DataExportOnServersTest, RowsAreWrittenAsTheyArrive)
{
    if (Server() != stype::PostgreSQL)
        GTEST_SKIP() << "the server holds a row up only with PostgreSQL's advisory locks";
    Exec("create view v_slow as select i, repeat('x', 1000) as pad, case when i = 3000 then "
         "pg_advisory_lock_shared(4242)::text end as w from generate_series(1, 4000) as s(i)");
    TClientConnection& other = Other().Client();
    other.Execute("select pg_advisory_lock(4242)");
    QTemporaryDir dir;
    const QString path = dir.filePath("slow.sql");
    std::int64_t written = 0;
    std::thread export_([&] {
        try {
            written = TDmlExport(*connection).ToFile({"v_slow"}, path);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    });
    qint64 sizeWhileHeld = 0;
    for (int wait = 0; wait < 500 && sizeWhileHeld < (1 << 20); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sizeWhileHeld = OpenFileSize(dir.path());
    }
    other.Execute("select pg_advisory_unlock(4242)");
    export_.join();
    EXPECT_GE(sizeWhileHeld, 1 << 20);
    EXPECT_EQ(written, 4000);
}

// The user's open transaction, a failed export of another window on the same connection,
// and the user's work still there to go on with and commit.
TEST_P(DataExportOnServersTest, AFailedExportLeavesTheUsersTransactionUsable)
{
    IBaseConnection& session = *connection->GetConnection();
    session.StartTransaction();
    session.Execute("insert into t_parent (id, code) values (3, 30)");
    QTemporaryDir dir;
    EXPECT_THROW(
        TDmlExport(*connection).ToFile({N("t_parent"), N("t_gone")}, dir.filePath("data.sql")),
        std::exception);
    ASSERT_TRUE(session.InTransaction());
    session.Execute("insert into t_parent (id, code) values (4, 40)");
    session.Commit();
    EXPECT_EQ(RowsElsewhere("select id from t_parent order by id"),
              (std::vector<AnsiString>{"1", "2", "3", "4"}));
}

INSTANTIATE_TEST_SUITE_P(Servers, DataExportOnServersTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
