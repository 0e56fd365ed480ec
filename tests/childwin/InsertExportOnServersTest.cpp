// INSERT exports run back on the real servers: every hostile value, NULL and the empty string
// apart, lands in an awkwardly named table exactly as it was read.
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "childwin/TCursorExportRows.h"
#include "childwin/TResultsExport.h"
#include "core/client/TClientFactory.h"
#include "dialects/IdentifierQuoting.h"
#include "support/TestServers.h"

namespace
{

// One server under test: its client kind, the server type given to the export, the characters that
// open and close a quoted identifier, and its table definition.
struct TServerCase {
    const char* name;
    TClientKind kind;
    ServerType server;
    char open, close;
    const char* createTable; // %s is the quoted table name
};

// Each definition has a column whose name holds a quote and a space. It also has columns of
// binary, boolean, date, timestamp, exact and floating kinds.
const TServerCase Servers[] = {
    {"PostgreSQL", TClientKind::PostgreSQL, stype::PostgreSQL, '"', '"',
     "create table %s (id int, \"we'ird col\" text, bin bytea, flag boolean, d date, "
     "ts timestamp, n numeric(12,3), f double precision)"},
    {"MariaDB", TClientKind::MySQL, stype::MySQL, '`', '`',
     "create table %s (id int, `we'ird col` text, bin blob, flag boolean, d date, "
     "ts datetime, n decimal(12,3), f double) character set utf8mb4"},
};

// Index 5 is the empty string and index 6 is NULL; both must come back as they were and stay
// distinct from each other.
const std::vector<std::optional<std::string>> Texts = {
    "it's", "a:b",        "back\\slash", "\\'",    "line1\nline2",
    "",     std::nullopt, "naïve 日本",  "x);\ny", "'||chr(58)||'"};

std::string Quoted(const TServerCase& c, const std::string& name)
{
    // AsTyped keeps the name's case, so the names below reach the server as written.
    return QuoteIdentifier(name, IdentifierCase::AsTyped, c.open, c.close);
}

std::string WithTable(const char* statement, const std::string& table)
{
    std::string text = statement;
    // Only the first "%s" is replaced, and each table definition holds exactly one.
    text.replace(text.find("%s"), 2, table);
    return text;
}

// Every cell of the table's rows in id order, NULL as nothing.
std::vector<std::vector<std::optional<std::string>>> Rows(TClientConnection& connection,
                                                          const std::string& table)
{
    auto cursor = connection.Open("select * from " + table + " order by id");
    std::vector<std::vector<std::optional<std::string>>> rows;
    std::vector<TCellRef> row;
    while (cursor->Fetch(row)) {
        rows.emplace_back();
        for (const TCellRef& cell : row)
            rows.back().push_back(cell.IsNull ? std::nullopt
                                              : std::optional(std::string(cell.Data, cell.Size)));
    }
    return rows;
}

class InsertExportOnServersTest : public ::testing::TestWithParam<TServerCase>
{
};

TEST_P(InsertExportOnServersTest, ExportedStatementsRecreateEveryValue)
{
    const TServerCase& c = GetParam();
    QDB_NEED(params, c.kind == TClientKind::PostgreSQL ? TestServers::PostgreSQL()
                                                       : TestServers::MariaDB());
    auto connection = CreateClientConnection(c.kind, params);
    connection->Connect();
    // Both names hold a space and double quotes, and the copy's name holds a dot. The exported
    // statements can only run if the table name is quoted as a whole.
    const std::string source = Quoted(c, "exp src \"1\"");
    const std::string copy = Quoted(c, "exp copy.\"2\"");
    // Each table is dropped first, so a table left behind by an earlier run does not make create
    // fail.
    for (const std::string& table : {source, copy}) {
        connection->Execute("drop table if exists " + table);
        connection->Execute(WithTable(c.createTable, table));
    }
    // Only id, text and bytes are bound; the other five columns get the same literal values in
    // every row.
    const std::string insert = "insert into " + source + " values (" + connection->Placeholder(1) +
                               ", " + connection->Placeholder(2) + ", " +
                               connection->Placeholder(3) +
                               ", true, '2024-02-29', '2024-02-29 23:59:58', -12.5, 0.1)";
    // Rows whose id is a multiple of three (0, 3, 6, 9) get a NULL binary. The rest get five bytes
    // that include a zero, 0xff, a quote and a backslash.
    for (std::size_t i = 0; i < Texts.size(); ++i)
        connection->Execute(
            insert,
            {TValue::Of(ftInteger, std::to_string(i)),
             Texts[i] ? TValue::Of(ftMemo, *Texts[i]) : TValue::Null(ftMemo),
             i % 3 ? TValue::Of(ftBlob, std::string("\0\x01\xff'\\", 5)) : TValue::Null(ftBlob)});

    TExportOptions options;
    options.Format = TExportFormat::Inserts;
    options.Table = copy;
    options.Server = c.server;
    // Column names are quoted the same way as the table, which the "we'ird col" column needs.
    options.QuoteColumn = [&c](const AnsiString& name) { return Quoted(c, name); };
    QTemporaryDir dir;
    const QString path = dir.filePath("inserts.sql");
    TCursorExportRows rows(connection->Open("select * from " + source + " order by id"));
    // ToFile returns the number of rows written: all ten.
    ASSERT_EQ(TResultsExport::ToFile(rows, options, path), std::int64_t(Texts.size()));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string script = file.readAll().toStdString();
    const std::string head = "insert into " + copy + " (";
    // rfind from position 0 matches only at the start, so this checks that the script begins with
    // the head.
    ASSERT_EQ(script.rfind(head, 0), 0u);
    // Each statement ends its second line with ");" and CR LF, and the next one starts with
    // the head.
    std::size_t start = 0;
    while (start < script.size()) {
        // A statement ends where ");" and CR LF are followed by the next head. There end points at
        // ')', so the substring runs through ')' without the semicolon, and start = end + 4 skips
        // ";\r\n" onto the next head. The last statement has no head after it, so end is set four
        // bytes before the script's end, at its closing ')'.
        std::size_t end = script.find(");\r\n" + head, start);
        end = end == std::string::npos ? script.size() - 4 : end;
        connection->Execute(script.substr(start, end + 1 - start));
        start = end + 4;
    }
    // Both tables are read back the same way and in id order, so any changed value shows, NULL
    // against empty included.
    EXPECT_EQ(Rows(*connection, copy), Rows(*connection, source));
    EXPECT_EQ(Rows(*connection, copy).size(), Texts.size());
    for (const std::string& table : {source, copy})
        connection->Execute("drop table " + table);
}

// The name generator names each instance after its server, PostgreSQL or MariaDB.
INSTANTIATE_TEST_SUITE_P(Servers, InsertExportOnServersTest, ::testing::ValuesIn(Servers),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
