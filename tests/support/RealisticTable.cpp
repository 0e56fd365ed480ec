#include "support/RealisticTable.h"

#include "core/client/TClientConnection.h"

namespace
{

using TColumn = RealisticTable::TColumn;

// Names, types and values a PostgreSQL table of 14 to 18 can hold.
std::vector<TColumn> PostgreSQLColumns(const AnsiString& mood)
{
    return {
        {"real", "real", "0.1", "2.5", "2.5"},
        {"Double Precision", "double precision", "0.30000000000000004", "1e-07", "1e-07"},
        {"numeric", "numeric(12,4)", "1234.5678", "-0.5", "-0.5000"},
        {"money", "money", "12.34", "56.78", "$56.78"},
        {"json", "json", "'{\"a\": [1, 2]}'", "{\"b\": null}", "{\"b\": null}"},
        {"jsonb", "jsonb", "'{\"a\": 1}'", "[1, 2]", "[1, 2]"},
        {"xml", "xml", "'<a>x</a>'", "<b/>", "<b/>"},
        {"uuid", "uuid", "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'",
         "b1ffcd00-0d1c-4ef8-bb6d-6bb9bd380a22", "b1ffcd00-0d1c-4ef8-bb6d-6bb9bd380a22"},
        {"array", "integer[]", "'{1,2,3}'", "{4,5}", "{4,5}"},
        {"interval", "interval", "'1 day 02:03:04'", "3 hours", "03:00:00"},
        {"window", "bit(4)", "B'1010'", "0101", "0101"},
        {"offset at", "timestamp with time zone", "'2024-02-29 13:45:00.5+00'",
         "2023-07-14 09:30:00+00", "2023-07-14 09:30:00+00"},
        {"file.bin", "bytea", "'\\x00ff41'", "hello", "hello", "68 65 6c 6c 6f"},
        {"Mood", mood, "'happy'", "sad", "sad"},
        {"it's 50%_done", "text", "'it''s \"quoted\"'", "new text", "new text"},
        {" lead", "varchar(20)", "' x '", "y", "y"},
        {"na\xC3\xAFve", "char(5)", "'ab'", "cd", "cd   "},
        {"only", "boolean", "true", "False", "f"},
        {"fetch", "date", "'2024-02-29'", "2000-01-01", "2000-01-01"},
        {"do", "time", "'23:59:59.25'", "00:00:01", "00:00:01"},
        {"point", "point", "'(1.5,2)'", "(0,0)", "(0,0)"},
    };
}

std::vector<TColumn> MariaDBColumns()
{
    return {
        {"float", "FLOAT", "0.1", "2.5", "2.5"},
        {"Double", "DOUBLE", "0.30000000000000004", "1e-7", "0.0000001"},
        {"decimal", "DECIMAL(12,4)", "1234.5678", "-0.5", "-0.5000"},
        {"json", "JSON", "'{\"a\": [1, 2]}'", "{\"b\": null}", "{\"b\": null}"},
        {"enum", "ENUM('a','b c','it''s')", "'b c'", "it's", "it's"},
        {"set", "SET('x','y','z')", "'x,z'", "y", "y"},
        {"bit", "BIT(8)", "b'101'", "200", "200"},
        {"file.bin", "BLOB", "x'00FF41'", "hello", "hello", "68 65 6c 6c 6f"},
        {"it's 50%_done", "TEXT", "'it''s \"quoted\"'", "new text", "new text"},
        {"range", "TIMESTAMP(6) NULL", "'2024-02-29 13:45:00.5'", "2023-07-14 09:30:00",
         "2023-07-14 09:30:00.000000"},
        {"interval", "DATETIME(6)", "'2024-02-29 13:45:00.25'", "2000-01-01 00:00:00",
         "2000-01-01 00:00:00.000000"},
        {"read", "DATE", "'2024-02-29'", "2000-01-01", "2000-01-01"},
        {"change", "TIME", "'23:59:59'", "00:00:01", "00:00:01"},
        {" lead", "VARCHAR(20)", "' x '", "y", "y"},
        {"na\xC3\xAFve", "CHAR(5)", "'ab'", "cd", "cd"},
        {"Mixed Case", "TINYINT(1)", "1", "0", "0"},
        {"a.b", "BIGINT", "9007199254740993", "-1", "-1"},
    };
}

std::vector<TColumn> FirebirdColumns()
{
    return {
        {"FLOAT", "FLOAT", "0.1", "2.5", "2.5"},
        {"DOUBLE", "DOUBLE PRECISION", "0.30000000000000004", "1e-07", "1e-07"},
        {"NUMERIC", "NUMERIC(12,4)", "1234.5678", "-0.5", "-0.5000"},
        {"VALUE", "BLOB SUB_TYPE TEXT", "'it''s \"quoted\"'", "new text", "new text"},
        {"file.bin", "BLOB SUB_TYPE BINARY", "x'00FF41'", "hello", "hello", "68 65 6c 6c 6f"},
        {"POSITION", "TIMESTAMP", "'2024-02-29 13:45:00.5'", "2023-07-14 09:30:00",
         "2023-07-14 09:30:00"},
        {"CHAR", "CHAR(5)", "'ab'", "cd", "cd   "},
        {" lead", "VARCHAR(20)", "' x '", "y", "y"},
        {"na\xC3\xAFve", "VARCHAR(20)", "'caf\xC3\xA9 50%_'", "new", "new"},
        {"Mixed Case", "BOOLEAN", "TRUE", "False", "f"},
        {"DATE", "DATE", "'2024-02-29'", "2000-01-01", "2000-01-01"},
        {"TIME", "TIME", "'23:59:59.25'", "00:00:01", "00:00:01"},
        {"YEAR", "BIGINT", "9007199254740993", "-1", "-1"},
        {"COUNT", "SMALLINT", "7", "-3", "-3"},
    };
}

} // namespace

RealisticTable::RealisticTable(TClientKind server, AnsiString name, bool keyed)
    : server_(server), name_(std::move(name)), keyed_(keyed)
{
    switch (server_) {
    case TClientKind::PostgreSQL:
        columns_ = PostgreSQLColumns(Quote(name_ + " mood"));
        break;
    case TClientKind::MySQL:
        columns_ = MariaDBColumns();
        break;
    default:
        columns_ = FirebirdColumns();
        break;
    }
}

AnsiString RealisticTable::Quote(const AnsiString& name) const
{
    const char quote = server_ == TClientKind::MySQL ? '`' : '"';
    AnsiString text(1, quote);
    for (char c : name)
        text += c == quote ? AnsiString(2, c) : AnsiString(1, c);
    return text + quote;
}

AnsiString RealisticTable::KeyName() const
{
    return server_ == TClientKind::Firebird ? "ID" : "id";
}

std::vector<AnsiString> RealisticTable::Statements() const
{
    std::vector<AnsiString> statements;
    if (server_ == TClientKind::PostgreSQL)
        statements.push_back("CREATE TYPE " + Quote(name_ + " mood") +
                             " AS ENUM ('happy', 'sad', 'it''s')");
    AnsiString create = "CREATE TABLE " + Quoted() + " (";
    if (keyed_)
        create += Quote(KeyName()) + " INTEGER NOT NULL PRIMARY KEY, ";
    for (std::size_t i = 0; i < columns_.size(); ++i)
        create += (i ? ", " : "") + Quote(columns_[i].Name) + " " + columns_[i].Type;
    statements.push_back(create + ")");
    for (int row = 0; row < RowCount(); ++row)
        statements.push_back(InsertRow(row));
    return statements;
}

AnsiString RealisticTable::InsertRow(int row) const
{
    AnsiString names;
    AnsiString values;
    if (keyed_) {
        names = Quote(KeyName()) + ", ";
        values = std::to_string(row + 1) + ", ";
    }
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        names += (i ? ", " : "") + Quote(columns_[i].Name);
        values += (i ? ", " : "") + (int(i) + 1 == row ? AnsiString("NULL") : columns_[i].Literal);
    }
    return "INSERT INTO " + Quoted() + " (" + names + ") VALUES (" + values + ")";
}

void RealisticTable::Create(TClientConnection& session) const
{
    session.StartTransaction();
    try {
        // Firebird takes no rows into a table its own transaction has not committed.
        const std::vector<AnsiString> statements = Statements();
        const std::size_t firstRow = statements.size() - std::size_t(RowCount());
        for (std::size_t i = 0; i < statements.size(); ++i) {
            if (i == firstRow && server_ == TClientKind::Firebird) {
                session.Commit();
                session.StartTransaction();
            }
            session.Execute(statements[i]);
        }
        session.Commit();
    } catch (...) {
        session.Rollback();
        throw;
    }
}

void RealisticTable::Drop(TClientConnection& session) const
{
    const auto quietly = [&](const AnsiString& statement) {
        try {
            session.Execute(statement);
        } catch (const std::exception&) {
        }
    };
    quietly("DROP TABLE " + Quoted());
    if (server_ == TClientKind::PostgreSQL)
        quietly("DROP TYPE " + Quote(name_ + " mood"));
}
