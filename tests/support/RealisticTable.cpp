/*
 * Builds one test table per server kind (PostgreSQL, MySQL/MariaDB, or Firebird by default) from
 * fixed column lists and produces the SQL that creates it, fills it, adds an extra row, and drops
 * it again. The constructor picks the columns and fills in the names that depend on the table.
 * Statements and the InsertRow overloads then build the SQL text from that state, with every
 * identifier passed through Quote. Create runs those statements in a single transaction and resets
 * the key counter. Drop removes the table before its enum type or domain, because the table's
 * column uses that type or domain.
 */
#include "support/RealisticTable.h"

#include <utility>

#include "core/client/TClientConnection.h"

namespace
{

using TColumn = RealisticTable::TColumn;

// Names, types and values a PostgreSQL table of 14 to 18 can hold.
std::vector<TColumn> PostgreSQLColumns(const AnsiString& mood)
{
    // Each entry gives the column name, its declared type, the SQL literal the rows insert, and
    // then the values compared against in tests. Entries with seven fields also carry the value a
    // row gets from its DEFAULT, for example 0.0000000000 for balance. The names mix spaces,
    // quotes, percent signs, reserved words and UTF-8 so that every statement has to quote them.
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
        {"file.bin", "bytea", "'\\x00ff41'", "68 65 6c 6c 6f", "hello"},
        {"Mood", mood, "'happy'", "sad", "sad"},
        {"it's 50%_done", "text", "'it''s \"quoted\"'", "new text", "new text"},
        {" lead", "varchar(20)", "' x '", "y", "y"},
        {"na\xC3\xAFve", "char(5)", "'ab'", "cd", "cd   "},
        {"only", "boolean", "true", "False", "f"},
        {"fetch", "date", "'2024-02-29'", "2000-01-01", "2000-01-01"},
        {"do", "time", "'23:59:59.25'", "00:00:01", "00:00:01"},
        {"point", "point", "'(1.5,2)'", "(0,0)", "(0,0)"},
        {"balance",
         "numeric(30,10) DEFAULT 0",
         "12345678901234567890.0123456789",
         "-0.5",
         "-0.5000000000",
         {},
         "0.0000000000"},
        {"active", "boolean DEFAULT true", "false", "True", "t", {}, "t"},
        // The rows' value lies in the hour the autumn change repeats in Berlin.
        {"created at",
         "timestamptz DEFAULT now()",
         "'2024-10-27 00:30:00+00'",
         "2024-03-31 01:30:00+00",
         "2024-03-31 01:30:00+00",
         {},
         "now"},
        {"kind", "text DEFAULT 'retail'", "'wholesale'", "retail", "retail", {}, "retail"},
        {"wake", "timetz", "'03:04:05.5+02'", "23:00:00-05", "23:00:00-05"},
        {"bits", "bit varying(8)", "B'101'", "11110000", "11110000"},
        {"tags", "text[]", "'{a,\"b c\"}'", "{x,y}", "{x,y}"},
    };
}

// As a session of Europe/Berlin reads the typed values of the columns where that differs.
const std::vector<std::pair<AnsiString, AnsiString>> PostgreSQLReadInBerlin = {
    {"offset at", "2023-07-14 11:30:00+02"},
    {"created at", "2024-03-31 03:30:00+02"},
};

// Backtick-quoted MySQL/MariaDB columns; where the server normalises a value, the compared text
// differs from what was written, for example DOUBLE 1e-7 reads back as 0.0000001.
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
        {"file.bin", "BLOB", "x'00FF41'", "68 65 6c 6c 6f", "hello"},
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
        {"balance", "DECIMAL(12,2) DEFAULT 0", "5.25", "7.5", "7.50", {}, "0.00"},
        {"active", "BOOLEAN DEFAULT TRUE", "0", "1", "1", {}, "1"},
        // The rows' value lies in the hour the autumn change repeats in Berlin.
        {"created",
         "TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP",
         "'2024-10-27 02:30:00'",
         "2024-03-31 03:30:00",
         "2024-03-31 03:30:00",
         {},
         "now"},
        {"kind", "VARCHAR(20) DEFAULT 'retail'", "'wholesale'", "retail", "retail", {}, "retail"},
        {"year", "YEAR", "2024", "1999", "1999"},
    };
}

// Firebird columns in upper case, as the server keeps unquoted names; the BALANCE type is a
// placeholder that the constructor swaps for the quoted domain name.
std::vector<TColumn> FirebirdColumns()
{
    return {
        {"FLOAT", "FLOAT", "0.1", "2.5", "2.5"},
        {"DOUBLE", "DOUBLE PRECISION", "0.30000000000000004", "1e-07", "1e-07"},
        {"NUMERIC", "NUMERIC(12,4)", "1234.5678", "-0.5", "-0.5000"},
        {"VALUE", "BLOB SUB_TYPE TEXT", "'it''s \"quoted\"'", "new text", "new text"},
        {"file.bin", "BLOB SUB_TYPE BINARY", "x'00FF41'", "68 65 6c 6c 6f", "hello"},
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
        {"BALANCE", "\"#domain#\"", "5.25", "7.5", "7.50", {}, "0.00"},
        {"ACTIVE", "BOOLEAN DEFAULT TRUE", "FALSE", "True", "t", {}, "t"},
        {"CREATED",
         "TIMESTAMP DEFAULT CURRENT_TIMESTAMP",
         "'2024-10-27 02:30:00'",
         "2024-03-31 03:30:00",
         "2024-03-31 03:30:00",
         {},
         "now"},
        {"KIND", "VARCHAR(20) DEFAULT 'retail'", "'wholesale'", "retail", "retail", {}, "retail"},
    };
}

// Columns whose value the server computes, after all the others.
std::vector<TColumn> PostgreSQLComputed()
{
    // Both columns use the key column, so the constructor only appends them when the table is
    // keyed. Their empty literals are never inserted, because InsertRow lists only columns_ and
    // leaves these out.
    return {{"twice id", "integer GENERATED ALWAYS AS (\"id\" * 2) STORED", {}, {}, {}},
            {"row no", "bigint GENERATED ALWAYS AS IDENTITY", {}, {}, {}}};
}

// These columns are derived from the kind column, which is the name given in each entry's last
// field, so the 'retail' default reads back as 6 and RETAIL.
std::vector<TColumn> MariaDBComputed()
{
    // The server computes nothing from an auto-increment column.
    return {{"kind length", "INT AS (CHAR_LENGTH(`kind`)) VIRTUAL", {}, {}, "6", {}, "6", "kind"},
            {"upper kind",
             "VARCHAR(20) AS (UPPER(`kind`)) PERSISTENT",
             {},
             {},
             "RETAIL",
             {},
             "RETAIL",
             "kind"}};
}

// Reads the quoted upper-case "ID" key, matching KeyName for Firebird.
std::vector<TColumn> FirebirdComputed()
{
    return {{"TWICE ID", "COMPUTED BY (\"ID\" * 2)", {}, {}, {}}};
}

} // namespace

// Computed columns are added only when the table is keyed. When inBerlin is set, the typed reads
// of the two timestamptz columns are replaced by their Berlin-offset text, matched by column name.
RealisticTable::RealisticTable(TClientKind server, AnsiString name, bool keyed, bool inBerlin)
    : server_(server), name_(std::move(name)), keyed_(keyed)
{
    switch (server_) {
    case TClientKind::PostgreSQL:
        // The enum type's name is built from the table name, so tables with different names do not
        // share a mood type.
        columns_ = PostgreSQLColumns(Quote(name_ + " mood"));
        if (keyed_)
            computed_ = PostgreSQLComputed();
        if (inBerlin)
            for (const auto& [name, read] : PostgreSQLReadInBerlin)
                for (TColumn& column : columns_)
                    if (column.Name == name)
                        column.TypedRead = read;
        break;
    case TClientKind::MySQL:
        columns_ = MariaDBColumns();
        if (keyed_)
            computed_ = MariaDBComputed();
        break;
    default:
        columns_ = FirebirdColumns();
        // Puts the quoted domain name in place of the placeholder, e.g. table T gives "T MONEY",
        // the same name CREATE DOMAIN and DROP DOMAIN use.
        for (TColumn& column : columns_)
            if (column.Type == "\"#domain#\"")
                column.Type = Quote(DomainName());
        if (keyed_)
            computed_ = FirebirdComputed();
        break;
    }
}

AnsiString RealisticTable::Quote(const AnsiString& name) const
{
    // A quote character inside the name is doubled: PostgreSQL's a"b becomes "a""b", and MySQL's
    // a`b becomes `a``b`.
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

AnsiString RealisticTable::DomainName() const
{
    return name_ + " MONEY";
}

AnsiString RealisticTable::AutumnColumn() const
{
    switch (server_) {
    case TClientKind::PostgreSQL:
        return "created at";
    case TClientKind::MySQL:
        return "created";
    default:
        return "CREATED";
    }
}

// The order is fixed: the enum type or domain comes first, because the table's column depends on
// it, then CREATE TABLE, then exactly RowCount() inserts as the final statements. Create relies on
// that tail when it locates the first row.
std::vector<AnsiString> RealisticTable::Statements() const
{
    std::vector<AnsiString> statements;
    if (server_ == TClientKind::PostgreSQL)
        statements.push_back("CREATE TYPE " + Quote(name_ + " mood") +
                             " AS ENUM ('happy', 'sad', 'it''s')");
    if (server_ == TClientKind::Firebird)
        statements.push_back("CREATE DOMAIN " + Quote(DomainName()) +
                             " AS NUMERIC(12,2) DEFAULT 0");
    AnsiString create = "CREATE TABLE " + Quoted() + " (";
    // When the table is keyed, the key is the first column, ahead of the listed and computed
    // columns.
    if (keyed_)
        create += Quote(KeyName()) + " " + KeyType() + " PRIMARY KEY, ";
    std::vector<TColumn> all = columns_;
    all.insert(all.end(), computed_.begin(), computed_.end());
    for (std::size_t i = 0; i < all.size(); ++i)
        create += (i ? ", " : "") + Quote(all[i].Name) + " " + all[i].Type;
    statements.push_back(create + ")");
    for (int row = 0; row < RowCount(); ++row)
        statements.push_back(InsertRow(row));
    return statements;
}

AnsiString RealisticTable::KeyType() const
{
    switch (server_) {
    case TClientKind::PostgreSQL:
        return "serial";
    case TClientKind::MySQL:
        return "INTEGER NOT NULL AUTO_INCREMENT";
    default:
        return "INTEGER GENERATED BY DEFAULT AS IDENTITY";
    }
}

AnsiString RealisticTable::InsertRow(int row) const
{
    return InsertRow(row, {});
}

// Each row writes its key explicitly as row + 1. Column i is set to NULL in row i + 1, so row 0
// holds no NULL, and row 3, for example, has NULL in the third column (index 2). If autumnLiteral
// is not empty, it takes the place of the autumn column's literal.
AnsiString RealisticTable::InsertRow(int row, const AnsiString& autumnLiteral) const
{
    AnsiString names;
    AnsiString values;
    if (keyed_) {
        names = Quote(KeyName()) + ", ";
        values = std::to_string(row + 1) + ", ";
    }
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const bool autumn = !autumnLiteral.empty() && columns_[i].Name == AutumnColumn();
        names += (i ? ", " : "") + Quote(columns_[i].Name);
        values += (i ? ", " : "") + (int(i) + 1 == row ? AnsiString("NULL")
                                     : autumn          ? autumnLiteral
                                                       : columns_[i].Literal);
    }
    return "INSERT INTO " + Quoted() + " (" + names + ") VALUES (" + values + ")";
}

// Returns the statements that add a row whose autumn timestamp falls in the hour Berlin's clock
// repeats, one hour away from the rows' own value.
std::vector<AnsiString> RealisticTable::InsertAutumnTwin() const
{
    switch (server_) {
    case TClientKind::PostgreSQL:
        // An hour after the rows' value, which Berlin's clock shows alike.
        return {InsertRow(0, "'2024-10-27 01:30:00+00'")};
    case TClientKind::MySQL: {
        // In Berlin's time the hour is ambiguous: the row is copied in UTC, which keeps the
        // instants of its other timestamps.
        AnsiString names;
        AnsiString values;
        AnsiString full;
        // Copies every row that has no NULL in the listed columns (row 0 always qualifies) and
        // changes only the autumn column. The key is left out, so the server assigns it.
        for (const TColumn& column : columns_) {
            const AnsiString name = Quote(column.Name);
            names += (names.empty() ? "" : ", ") + name;
            values += (values.empty() ? "" : ", ") +
                      (column.Name == AutumnColumn() ? AnsiString("'2024-10-27 01:30:00'") : name);
            full += (full.empty() ? "" : " AND ") + name + " IS NOT NULL";
        }
        // The session time zone is saved in @zone, switched to UTC for the copy, and then
        // restored, so the connection keeps its original zone afterwards.
        return {"SET @zone = @@session.time_zone", "SET time_zone = '+00:00'",
                "INSERT INTO " + Quoted() + " (" + names + ") SELECT " + values + " FROM " +
                    Quoted() + " WHERE " + full,
                "SET time_zone = @zone"};
    }
    default:
        return {InsertRow(0, "'2024-10-27 03:30:00'")};
    }
}

// If any statement throws, the whole transaction is rolled back and the exception is rethrown, so
// nothing half-built is committed.
void RealisticTable::Create(TClientConnection& session) const
{
    session.StartTransaction();
    try {
        // Firebird takes no rows into a table, nor a column of a domain, its own transaction
        // has not committed.
        const std::vector<AnsiString> statements = Statements();
        // Statements places the inserts last, so this is the index of the first INSERT. For
        // Firebird with a domain that index is 2: a commit comes before the CREATE TABLE and
        // another before the first insert, and then all the rows go in together.
        const std::size_t firstRow = statements.size() - std::size_t(RowCount());
        for (std::size_t i = 0; i < statements.size(); ++i) {
            if (i > 0 && i <= firstRow && server_ == TClientKind::Firebird) {
                session.Commit();
                session.StartTransaction();
            }
            session.Execute(statements[i]);
        }
        // The rows took their keys by hand: the server numbers new ones after them.
        if (keyed_ && server_ == TClientKind::PostgreSQL)
            session.Execute("SELECT setval(pg_get_serial_sequence('" + DoubledQuotes(Quoted()) +
                            "', 'id'), " + std::to_string(RowCount()) + ")");
        if (keyed_ && server_ == TClientKind::Firebird)
            session.Execute("ALTER TABLE " + Quoted() + " ALTER COLUMN " + Quote(KeyName()) +
                            " RESTART WITH " + std::to_string(RowCount()));
        session.Commit();
    } catch (...) {
        session.Rollback();
        throw;
    }
}

// Doubles each single quote so the text can sit inside an SQL string literal; e.g. it's becomes
// it''s.
AnsiString RealisticTable::DoubledQuotes(const AnsiString& text)
{
    AnsiString doubled;
    for (char c : text)
        doubled += c == '\'' ? AnsiString("''") : AnsiString(1, c);
    return doubled;
}

// Each drop ignores std::exception, so Drop can clean up after a partial or failed Create, and it
// can be called when nothing exists. The table is dropped first, because its column depends on the
// type or domain.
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
    if (server_ == TClientKind::Firebird)
        quietly("DROP DOMAIN " + Quote(DomainName()));
}
