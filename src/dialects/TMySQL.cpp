#include "dialects/TMySQL.h"

#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "core/EDatabaseError.h"
#include "core/Exception.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStringLiteral.h"
#include "core/text/TStrings.h"
#include "core/text/TextRoutines.h"
#include "dialects/CatalogText.h"
#include "dialects/DialectRows.h"
#include "dialects/IdentifierQuoting.h"

namespace
{

// Catalog statements. A {name} mark takes a value that is already quoted: identifiers
// through QuoteName, texts as string literals with CAST(... AS BINARY) where the server must
// match the exact name (its catalog compares names without regard to case).
const char* const TablesSQL_4 = R"sql(show tables )sql";
// Tables and views in one listing, told apart by its Table_type column on this side: a
// condition on that column makes the server read every table's definition file, which at
// 10,000 tables costs several times the plain listing.
const char* const ListSQL = R"sql(show full tables)sql";
const char* const SchemasSQL = R"sql(show databases)sql";
const char* const ColumnsSQL = R"sql(show columns from {table})sql";
// The columns grid shows each column's comment as well.
const char* const FullColumnsSQL = R"sql(show full columns from {table})sql";
const char* const IndexesSQL = R"sql(show index from {table})sql";
// The constraints of one table, one row per key column (checks one row each), the rows of a
// constraint together and its columns in key order. Each catalog view is filtered on the
// schema and table itself: the server then reads only that table's entry instead of every
// database's. The letter is the constraint grid's kind letter.
const char* const ConstraintsSQL = R"sql(SELECT tc.CONSTRAINT_NAME AS name,
  LEFT(tc.CONSTRAINT_TYPE, 1) AS letter, k.ORDINAL_POSITION AS position,
  k.COLUMN_NAME AS column_name, NULL AS referenced_table, NULL AS referenced_column,
  NULL AS referenced_constraint, NULL AS delete_rule, NULL AS update_rule,
  NULL AS check_clause
FROM information_schema.TABLE_CONSTRAINTS tc
JOIN information_schema.KEY_COLUMN_USAGE k ON k.CONSTRAINT_NAME = tc.CONSTRAINT_NAME
WHERE tc.TABLE_SCHEMA = :database AND tc.TABLE_NAME = :table
  AND CAST(tc.TABLE_NAME AS BINARY) = CAST(:table AS BINARY)
  AND k.TABLE_SCHEMA = :database AND k.TABLE_NAME = :table
  AND CAST(k.TABLE_NAME AS BINARY) = CAST(:table AS BINARY)
  AND tc.CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE')
UNION ALL
SELECT tc.CONSTRAINT_NAME, 'R', k.ORDINAL_POSITION, k.COLUMN_NAME,
  CASE WHEN CAST(k.REFERENCED_TABLE_SCHEMA AS BINARY) = CAST(tc.TABLE_SCHEMA AS BINARY)
    THEN k.REFERENCED_TABLE_NAME
    ELSE CONCAT(k.REFERENCED_TABLE_SCHEMA, '.', k.REFERENCED_TABLE_NAME) END,
  k.REFERENCED_COLUMN_NAME, rc.UNIQUE_CONSTRAINT_NAME, rc.DELETE_RULE, rc.UPDATE_RULE, NULL
FROM information_schema.TABLE_CONSTRAINTS tc
JOIN information_schema.KEY_COLUMN_USAGE k ON k.CONSTRAINT_NAME = tc.CONSTRAINT_NAME
JOIN information_schema.REFERENTIAL_CONSTRAINTS rc ON rc.CONSTRAINT_NAME = tc.CONSTRAINT_NAME
WHERE tc.TABLE_SCHEMA = :database AND tc.TABLE_NAME = :table
  AND CAST(tc.TABLE_NAME AS BINARY) = CAST(:table AS BINARY)
  AND k.TABLE_SCHEMA = :database AND k.TABLE_NAME = :table
  AND CAST(k.TABLE_NAME AS BINARY) = CAST(:table AS BINARY)
  AND rc.CONSTRAINT_SCHEMA = :database AND rc.TABLE_NAME = :table
  AND CAST(rc.TABLE_NAME AS BINARY) = CAST(:table AS BINARY)
  AND tc.CONSTRAINT_TYPE = 'FOREIGN KEY'
{checks}
ORDER BY letter <> 'P', name, letter, position)sql";
// Every column of the current database's tables and views, for a reader of the whole schema;
// the type as the per-table listing shows it.
const char* const SchemaColumnsSQL = R"sql(SELECT TABLE_NAME AS table_name,
  COLUMN_NAME AS column_name, COLUMN_TYPE AS column_type
FROM information_schema.COLUMNS
WHERE TABLE_SCHEMA = :database
ORDER BY TABLE_NAME, ORDINAL_POSITION)sql";
// Every primary and foreign key column of the current database, one row per key column.
const char* const SchemaKeysSQL = R"sql(SELECT k.TABLE_NAME AS table_name,
  k.COLUMN_NAME AS column_name,
  CASE tc.CONSTRAINT_TYPE WHEN 'PRIMARY KEY' THEN 'P' ELSE 'R' END AS letter,
  CASE WHEN CAST(k.REFERENCED_TABLE_SCHEMA AS BINARY) = CAST(k.TABLE_SCHEMA AS BINARY)
    THEN k.REFERENCED_TABLE_NAME
    ELSE CONCAT(k.REFERENCED_TABLE_SCHEMA, '.', k.REFERENCED_TABLE_NAME) END AS referenced_table
FROM information_schema.KEY_COLUMN_USAGE k
JOIN information_schema.TABLE_CONSTRAINTS tc ON tc.CONSTRAINT_SCHEMA = k.CONSTRAINT_SCHEMA
  AND tc.CONSTRAINT_NAME = k.CONSTRAINT_NAME
  AND CAST(tc.TABLE_NAME AS BINARY) = CAST(k.TABLE_NAME AS BINARY)
WHERE k.TABLE_SCHEMA = :database AND tc.TABLE_SCHEMA = :database
  AND tc.CONSTRAINT_TYPE IN ('PRIMARY KEY', 'FOREIGN KEY')
ORDER BY k.TABLE_NAME, k.CONSTRAINT_NAME, k.ORDINAL_POSITION)sql";
// MariaDB keeps check constraints from 10.2 on, per table.
const char* const ConstraintChecksSQL_MariaDB_10_2 = R"sql(UNION ALL
SELECT cc.CONSTRAINT_NAME, 'C', 0, NULL, NULL, NULL, NULL, NULL, NULL, cc.CHECK_CLAUSE
FROM information_schema.CHECK_CONSTRAINTS cc
WHERE cc.CONSTRAINT_SCHEMA = :database AND cc.TABLE_NAME = :table
  AND CAST(cc.TABLE_NAME AS BINARY) = CAST(:table AS BINARY))sql";
// One column as MODIFY must restate it; the default is the expression the server keeps
// (MariaDB 10.2.7 on: literals quoted, NULL for none).
const char* const ColumnDefinitionSQL = R"sql(SELECT COLUMN_TYPE AS column_type,
  IS_NULLABLE AS nullable, COLUMN_DEFAULT AS default_value, EXTRA AS extra,
  COLUMN_COMMENT AS comment_text, COLLATION_NAME AS collation_name,
  GENERATION_EXPRESSION AS generation
FROM information_schema.COLUMNS
WHERE TABLE_SCHEMA = :database AND TABLE_NAME = :table AND COLUMN_NAME = :column
  AND CAST(TABLE_NAME AS BINARY) = CAST(:table AS BINARY)
  AND CAST(COLUMN_NAME AS BINARY) = CAST(:column AS BINARY))sql";
// The accounts with every column of mysql.user in the server's order ({columns}); the
// password columns hold secrets (hashes) and are never read, only whether one is set.
const char* const UserColumnsSQL = R"sql(SELECT COLUMN_NAME AS name
FROM information_schema.COLUMNS
WHERE TABLE_SCHEMA = 'mysql' AND TABLE_NAME = 'user' ORDER BY ORDINAL_POSITION)sql";
const char* const UsersSQL = R"sql(SELECT {columns} FROM mysql.user ORDER BY User, Host)sql";
const char* const SecretColumn = R"sql(CASE WHEN COALESCE({column}, '') <> '' THEN '********'
  ELSE '' END AS {column})sql";
// Without the column list (no right to see it, or a server before 5.0) the statement names
// the two columns every server has.
const char* const UserKeyColumns = "Host, User";
const char* const ProceduresSQL =
    R"sql(SHOW PROCEDURE STATUS WHERE Db = CAST(:database AS BINARY))sql";
const char* const FunctionsSQL =
    R"sql(SHOW FUNCTION STATUS WHERE Db = CAST(:database AS BINARY))sql";
const char* const TriggersSQL = R"sql(SELECT TRIGGER_NAME AS Name FROM information_schema.TRIGGERS
WHERE TRIGGER_SCHEMA = CAST(:database AS BINARY) ORDER BY TRIGGER_NAME)sql";
// The columns of SHOW TABLE STATUS, read where the server looks up the one table by its
// schema and name instead of scanning the whole schema; the binary compare keeps the exact
// name apart from its other-case twins.
const char* const TableStatusByNameSQL =
    R"sql(SELECT TABLE_NAME AS Name, ENGINE AS Engine, VERSION AS Version,
  ROW_FORMAT AS Row_format, TABLE_ROWS AS `Rows`, AVG_ROW_LENGTH AS Avg_row_length,
  DATA_LENGTH AS Data_length, MAX_DATA_LENGTH AS Max_data_length,
  INDEX_LENGTH AS Index_length, DATA_FREE AS Data_free, AUTO_INCREMENT AS Auto_increment,
  CREATE_TIME AS Create_time, UPDATE_TIME AS Update_time, CHECK_TIME AS Check_time,
  TABLE_COLLATION AS Collation, CHECKSUM AS Checksum, CREATE_OPTIONS AS Create_options,
  TABLE_COMMENT AS Comment{mariadb}
FROM information_schema.TABLES
WHERE TABLE_SCHEMA = :database AND TABLE_NAME = :table
  AND CAST(TABLE_NAME AS BINARY) = CAST(:table AS BINARY))sql";
// MariaDB's own columns of the status (from 10.3).
const char* const TableStatusMariaDB = R"sql(,
  MAX_INDEX_LENGTH AS Max_index_length, `TEMPORARY` AS `Temporary`)sql";
const char* const SourceSQL = R"sql(SHOW CREATE {kind} {name})sql";
const char* const DropIndexSQL = R"sql(DROP INDEX {index} ON {table})sql";
const char* const DropProgramSQL = R"sql(DROP {kind} IF EXISTS {name})sql";
const char* const CurrentUserSQL = R"sql(SELECT database() as dbname)sql";
const char* const VersionSQL = R"sql(SELECT version() ver)sql";
// MySQL 8 and MariaDB 10.6 list their keywords; older releases do not.
const char* const KeywordsListedSQL = R"sql(SELECT COUNT(*) AS listed FROM information_schema.TABLES
WHERE TABLE_SCHEMA = 'information_schema' AND TABLE_NAME = 'KEYWORDS')sql";
const char* const KeywordsSQL =
    R"sql(SELECT UPPER(WORD) AS word FROM information_schema.KEYWORDS)sql";

const char* const DataTypes =
    "TINYINT\nBIT\nBOOL\nBOOLEAN\nSMALLINT\nMEDIUMINT\nINT\nINTEGER\nBIGINT\nFLOAT\nDOUBLE\nREAL\n"
    "DECIMAL\nDEC\nNUMERIC\nFIXED\nDATE\nDATETIME\nTIMESTAMP\nTIME\nYEAR\nCHAR\nVARCHAR\n"
    "TINYBLOB\nTINYTEXT\nBLOB\nTEXT\nMEDIUMBLOB\nMEDIUMTEXT\nLONGBLOB\nLONGTEXT\nENUM\nSET\n";

// Server errors that say the stored program or trigger does not exist.
constexpr long NoSuchRoutine = 1305;
constexpr long NoSuchTrigger = 1360;

// The statement with each {key} mark replaced by its value; values are not searched again.
AnsiString Statement(const AnsiString& text, const std::map<AnsiString, AnsiString>& values)
{
    AnsiString result;
    size_t at = 0;
    for (size_t open; (open = text.find('{', at)) != AnsiString::npos;) {
        const size_t close = text.find('}', open);
        const auto value = values.find(text.substr(open + 1, close - open - 1));
        result += text.substr(at, open - at);
        result += value == values.end() ? text.substr(open, close - open + 1) : value->second;
        at = close + 1;
    }
    return result + text.substr(at);
}

// The listings' one name column ("Tables_in_" + the database) is their first.
AnsiString ListedName(IBaseQuery& query)
{
    return query.GetFields()->Fields(0).AsString();
}

// An index listing's column as an index lists it: its name, and DESC where the index keeps it
// in descending order.
AnsiString IndexColumnText(IBaseQuery& query)
{
    return NameText(query, "Column_name") + (FieldText(query, "Collation") == "D" ? " DESC" : "");
}

// Walks an index listing (one row per index column, the columns of an index in key order):
// newIndex(key name) for the first row of each index, moreColumn(column) for the rows after
// it, each column as column(query) words it.
void ForEachIndex(
    IBaseQuery& query, const std::function<void(const AnsiString&)>& newIndex,
    const std::function<void(const AnsiString&)>& moreColumn,
    AnsiString (*column)(IBaseQuery&) = [](IBaseQuery& query) {
        return NameText(query, "Column_name");
    })
{
    DialectRows::ForEachIndex(query, "Key_name", newIndex, [&] { moreColumn(column(query)); });
}

// An index the optimizer is told to pass by: MariaDB's IGNORED (from 10.6), MySQL's INVISIBLE
// (from 8.0); older servers list neither.
bool IndexPassedBy(IBaseQuery& query)
{
    const auto says = [&query](const char* field, const char* word) {
        const TField* value = query.GetFields()->FindField(field);
        return value && Trimmed(value->AsString()) == word;
    };
    return says("Ignored", "YES") || says("Visible", "NO");
}

// Splits text at every "\n"; the piece after the last one counts only when not empty.
void AddLines(TStrings* lines, const AnsiString& text)
{
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != AnsiString::npos; start = end + 1)
        lines->Add(text.substr(start, end - start));
    if (start < text.size())
        lines->Add(text.substr(start));
}

bool IsStoredProgram(ObjectKind kind)
{
    return kind == okProcedure || kind == okFunction || kind == okTrigger;
}

// The source with "CREATE" made "CREATE OR REPLACE"; a source that already replaces, or
// that creates nothing, stays as it is.
AnsiString ReplacingSource(const AnsiString& source)
{
    const size_t start = source.find_first_not_of(" \t\r\n");
    const auto startsWith = [&](size_t at, const char* word) {
        const AnsiString text = word;
        if (at == AnsiString::npos || source.size() < at + text.size())
            return false;
        for (size_t i = 0; i < text.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(source[at + i])) != text[i])
                return false;
        return true;
    };
    if (!startsWith(start, "CREATE") || start + 6 >= source.size() ||
        !std::isspace(static_cast<unsigned char>(source[start + 6])))
        return source;
    const size_t next = source.find_first_not_of(" \t\r\n", start + 6);
    if (startsWith(next, "OR"))
        return source;
    return source.substr(0, start + 6) + " OR REPLACE" + source.substr(start + 6);
}

// The column of "SHOW CREATE ..." that holds the statement.
AnsiString SourceColumn(ObjectKind kind)
{
    return kind == okTrigger ? "SQL Original Statement" : "CREATE " + ObjectKindName(kind);
}

} // namespace

TMySQL::TMySQL(std::shared_ptr<IBaseQuery> query) : ISQL(std::move(query))
{
    Init();
    ReadReservedWords();
}

// The server lists no reserved flag: every keyword it lists is quoted as a name.
void TMySQL::ReadReservedWords()
{
    ReservedWords = MySQLReservedWords();
    if (!HasViewsAndPrograms())
        return;
    Query->Open(KeywordsListedSQL);
    if (Query->FieldByName("listed")->AsString() == "0")
        return;
    Query->Open(KeywordsSQL);
    ReservedWords.clear();
    for (Query->First(); !Query->Eof(); Query->Next())
        ReservedWords.insert(Query->FieldByName("word")->AsString());
}

bool TMySQL::HasViewsAndPrograms()
{
    return Connection->GetConnection()->ServerVersionAtLeast(5, 0);
}

AnsiString TMySQL::GetTablesSQL(bool, AnsiString)
{
    return HasViewsAndPrograms() ? ListSQL : TablesSQL_4;
}

AnsiString TMySQL::GetViewsSQL(bool, AnsiString)
{
    return ListSQL;
}

void TMySQL::ForEachListed(TableKind kind, const std::function<void(const AnsiString&)>& take)
{
    if (kind == tkView && !HasViewsAndPrograms())
        return;
    Query->Open(kind == tkView ? GetViewsSQL(false, "0") : GetTablesSQL(false, "0"));
    TFields* fields = Query->GetFields();
    // Before 5.0 the listing has the names alone, all of them tables. MariaDB's
    // system-versioned tables are tables too; its sequences are neither.
    const bool typed = fields->Count() > 1;
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const AnsiString type = typed ? fields->Fields(1).AsString() : "BASE TABLE";
        const bool isTable = type == "BASE TABLE" || type == "SYSTEM VERSIONED";
        if (kind == tkView ? type == "VIEW" : isTable)
            take(ListedName(*Query));
    }
}

void TMySQL::FillTableNames(TStrings* list)
{
    ForEachListed(tkTable, [&](const AnsiString& name) { list->Add(name); });
}

void TMySQL::FillListed(TVirtualGridModel* grid, TableKind kind, int first)
{
    int row = first;
    ForEachListed(kind, [&](const AnsiString& name) {
        grid->SetCells(0, row, name);
        grid->SetImage(row++, kind);
    });
}

void TMySQL::FillTables(TVirtualGridModel* grid, bool, AnsiString)
{
    FillListed(grid, tkTable, 0);
}

void TMySQL::FillViews(TVirtualGridModel* grid, bool, AnsiString)
{
    FillListed(grid, tkView, grid->GetRowCount());
}

AnsiString TMySQL::GetSchemasSQL()
{
    return SchemasSQL;
}

void TMySQL::FillSchemas(TStrings* list)
{
    list->Clear();
    Query->Open(GetSchemasSQL());
    for (Query->First(); !Query->Eof(); Query->Next())
        list->Add(NameText(*Query, "Database"));
}

AnsiString TMySQL::GetColumnsSQL(AnsiString table)
{
    return Statement(ColumnsSQL, {{"table", QuoteName(table)}});
}

void TMySQL::FillColumnNames(TStrings* insertList, TStrings* itemList, AnsiString table)
{
    FillOwnedColumnNames(insertList, itemList, "", table);
}

void TMySQL::FillOwnedColumnNames(TStrings* insertList, TStrings* itemList, AnsiString owner,
                                  AnsiString table)
{
    const AnsiString qualifier = owner.empty() ? "" : QuoteName(owner) + ".";
    Query->Open(Statement(ColumnsSQL, {{"table", qualifier + QuoteName(table)}}));
    insertList->Clear();
    itemList->Clear();
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const AnsiString name = NameText(*Query, "Field");
        const AnsiString type = FieldText(*Query, "Type");
        const char* colour =
            UpperCase(type).find("CHAR") != AnsiString::npos ? "{clGreen}" : "{clNavy}";
        itemList->Add(name + "\\column{}\\color" + colour + type);
        insertList->Add(name);
    }
}

void TMySQL::FillColumns(TVirtualGridModel* grid, AnsiString table)
{
    FillGuarded(grid, [&] {
        Query->Open(Statement(FullColumnsSQL, {{"table", QuoteName(table)}}));
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            const AnsiString nullable = FieldText(*Query, "Null");
            grid->SetCells(0, row, NameText(*Query, "Field"));
            grid->SetCells(1, row, FieldText(*Query, "Type"));
            grid->SetCells(2, row, nullable);
            grid->SetChecked(row, UpperCase(nullable) == "NO");
            grid->SetCells(3, row, FieldText(*Query, "Default"));
            grid->SetCells(5, row, FieldText(*Query, "Comment"));
            const AnsiString extra = LowerCase(FieldText(*Query, "Extra"));
            if (Contains(extra, "auto_increment"))
                grid->SetCells(6, row, "auto_increment");
            // "VIRTUAL GENERATED", "STORED GENERATED": the server computes the value.
            grid->SetCells(7, row, Contains(extra, "generated") ? "Y" : "");
        }
    });
}

void TMySQL::OpenIndexes(IBaseQuery& query, const AnsiString& table)
{
    query.Open(Statement(IndexesSQL, {{"table", QuoteName(table)}}));
}

void TMySQL::FillIndexes(TVirtualGridModel* grid, AnsiString table)
{
    FillGuarded(grid, [&] {
        OpenIndexes(*Query, table);
        grid->SetCaption(2, "Unique");
        grid->SetCaption(3, "Comment");
        int row = -1;
        ForEachIndex(
            *Query,
            [&](const AnsiString& key) {
                ++row;
                grid->SetCells(0, row, key);
                grid->SetCells(1, row, IndexColumnText(*Query));
                grid->SetCells(2, row, Query->FieldByName("Non_unique")->AsInteger() ? "N" : "Y");
                grid->SetCells(3, row, FieldText(*Query, "Comment"));
                if (IndexPassedBy(*Query))
                    grid->SetCells(4, row, "INVALID");
            },
            [&](const AnsiString& column) { DialectRows::AppendItem(grid, 1, row, column); },
            IndexColumnText);
    });
}

void TMySQL::FillConstraints(TVirtualGridModel* grid, AnsiString table)
{
    FillGuarded(grid, [&] {
        if (HasConstraintCatalog())
            FillCatalogConstraints(grid, table);
        else
            FillIndexConstraints(grid, table);
    });
}

bool TMySQL::FillSchemaColumns(TVirtualGridModel* grid, AnsiString)
{
    if (!HasConstraintCatalog())
        return false;
    FillGuarded(grid, [&] {
        DialectRows::Bind(*Query, {{"database", CurrentUser}}, DialectRows::EmptyValue::Text);
        Query->Open(SchemaColumnsSQL);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, NameText(*Query, "table_name"));
            grid->SetCells(1, row, NameText(*Query, "column_name"));
            grid->SetCells(2, row, FieldText(*Query, "column_type"));
        }
    });
    return true;
}

bool TMySQL::FillSchemaKeys(TVirtualGridModel* grid, AnsiString)
{
    if (!HasConstraintCatalog())
        return false;
    FillGuarded(grid, [&] {
        DialectRows::Bind(*Query, {{"database", CurrentUser}}, DialectRows::EmptyValue::Text);
        Query->Open(SchemaKeysSQL);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, NameText(*Query, "table_name"));
            grid->SetCells(1, row, NameText(*Query, "column_name"));
            grid->SetCells(2, row, FieldText(*Query, "letter"));
            grid->SetCells(3, row, NameText(*Query, "referenced_table"));
        }
    });
    return true;
}

bool TMySQL::HasConstraintCatalog()
{
    return Connection->GetConnection()->ServerVersionAtLeast(5, 1);
}

bool TMySQL::HasCheckCatalog()
{
    return IsMariaDB() && Connection->GetConnection()->ServerVersionAtLeast(10, 2);
}

bool TMySQL::IsMariaDB() const
{
    return Version.find("MariaDB") != AnsiString::npos;
}

void TMySQL::FillCatalogConstraints(TVirtualGridModel* grid, const AnsiString& table)
{
    DialectRows::Bind(*Query, {{"database", CurrentUser}, {"table", table}},
                      DialectRows::EmptyValue::Text);
    Query->Open(Statement(ConstraintsSQL,
                          {{"checks", HasCheckCatalog() ? ConstraintChecksSQL_MariaDB_10_2 : ""}}));
    int row = -1;
    AnsiString previous;
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const AnsiString name = NameText(*Query, "name");
        const AnsiString letter = FieldText(*Query, "letter");
        // A key's name may also name a check of the same table: the kind keeps them apart.
        const AnsiString constraint = letter + name;
        if (row >= 0 && constraint == previous) {
            DialectRows::AppendItem(grid, 8, row, NameText(*Query, "column_name"));
            if (letter == "R")
                DialectRows::AppendItem(grid, 6, row, NameText(*Query, "referenced_column"));
            continue;
        }
        previous = constraint;
        ++row;
        grid->SetCells(0, row, name);
        grid->SetCells(2, row, FieldText(*Query, "delete_rule"));
        grid->SetCells(3, row, FieldText(*Query, "update_rule"));
        grid->SetCells(4, row, FieldText(*Query, "check_clause"));
        grid->SetCells(5, row, NameText(*Query, "referenced_table"));
        grid->SetCells(6, row, NameText(*Query, "referenced_column"));
        grid->SetCells(7, row, NameText(*Query, "referenced_constraint"));
        grid->SetCells(8, row, NameText(*Query, "column_name"));
        grid->SetCells(9, row, letter);
    }
}

void TMySQL::FillIndexConstraints(TVirtualGridModel* grid, const AnsiString& table)
{
    // Without a constraint catalog the index listing tells the primary and unique keys; a
    // plain index is no constraint.
    OpenIndexes(*Query, table);
    int row = -1;
    bool unique = false;
    ForEachIndex(
        *Query,
        [&](const AnsiString& key) {
            unique = Query->FieldByName("Non_unique")->AsInteger() == 0;
            if (!unique)
                return;
            ++row;
            grid->SetCells(0, row, key);
            grid->SetCells(8, row, NameText(*Query, "Column_name"));
            grid->SetCells(9, row, key == "PRIMARY" ? "P" : "U");
        },
        [&](const AnsiString& column) {
            if (unique)
                DialectRows::AppendItem(grid, 8, row, column);
        });
}

void TMySQL::OpenUsers(std::shared_ptr<IBaseQuery> query)
{
    const AnsiString columns = UserColumns();
    query->Open(Statement(UsersSQL, {{"columns", columns.empty() ? UserKeyColumns : columns}}));
}

AnsiString TMySQL::UserColumns()
{
    // information_schema came with 5.0.
    if (!HasViewsAndPrograms())
        return "";
    AnsiString columns;
    Query->Open(UserColumnsSQL);
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const AnsiString column = NameText(*Query, "name");
        const AnsiString quoted = "`" + DoubleQuotes(column, '`') + "`";
        const AnsiString lower = LowerCase(column);
        const bool secret = lower == "password" || lower == "authentication_string";
        columns += (columns.empty() ? "" : ", ") +
                   (secret ? Statement(SecretColumn, {{"column", quoted}}) : quoted);
    }
    return columns;
}

template <class Add> void TMySQL::ReadPrograms(bool functions, bool procedures, Add&& add)
{
    const std::pair<bool, std::pair<const char*, ObjectKind>> lists[] = {
        {procedures, {ProceduresSQL, okProcedure}}, {functions, {FunctionsSQL, okFunction}}};
    for (const auto& [wanted, list] : lists) {
        if (!wanted)
            continue;
        BindDatabase();
        Query->Open(list.first);
        for (Query->First(); !Query->Eof(); Query->Next())
            add(Query->FieldByName("Name")->AsString(), list.second);
    }
}

void TMySQL::FillProgramNames(TStrings* insertList, TStrings* itemList)
{
    // The programs read before a failure stay listed.
    const bool programs = HasViewsAndPrograms();
    insertList->Clear();
    itemList->Clear();
    if (!programs)
        return;
    FailingAsFill([&] {
        ReadPrograms(true, true, [&](const AnsiString& name, ObjectKind kind) {
            itemList->Add("\\image{" + std::to_string(kind) + "}\\column{}" + name);
            insertList->Add(name);
        });
    });
}

void TMySQL::FillPrograms(TVirtualGridModel* grid, bool, bool functions, bool procedures,
                          bool triggers, bool, bool)
{
    if (!HasViewsAndPrograms())
        return;
    FillGuarded(grid, [&] {
        int row = 0;
        const auto add = [&](const AnsiString& name, ObjectKind kind) {
            grid->SetCells(0, row, name);
            grid->SetImage(row, kind);
            ++row;
        };
        ReadPrograms(functions, procedures, add);
        if (!triggers)
            return;
        BindDatabase();
        Query->Open(TriggersSQL);
        for (Query->First(); !Query->Eof(); Query->Next())
            add(Query->FieldByName("Name")->AsString(), okTrigger);
    });
}

void TMySQL::FillAllIndexes(TVirtualGridModel* grid)
{
    FillGuarded(grid, [&] {
        const std::shared_ptr<IBaseQuery> indexes = NewQuery(Connection, false);
        int row = 0;
        ForEachListed(tkTable, [&](const AnsiString& table) {
            OpenIndexes(*indexes, table);
            ForEachIndex(
                *indexes,
                [&](const AnsiString& key) {
                    grid->SetCells(0, row, table + "." + key);
                    grid->SetCells(1, row, table);
                    ++row;
                },
                [](const AnsiString&) {});
        });
    });
}

void TMySQL::BindDatabase()
{
    DialectRows::Bind(*Query, {{"database", CurrentUser}}, DialectRows::EmptyValue::Text);
}

AnsiString TMySQL::BoundTableStatus(const AnsiString& table)
{
    const bool mariaDB = IsMariaDB() && Connection->GetConnection()->ServerVersionAtLeast(10, 3);
    DialectRows::Bind(*Query, {{"database", CurrentUser}, {"table", table}},
                      DialectRows::EmptyValue::Text);
    return Statement(TableStatusByNameSQL, {{"mariadb", mariaDB ? TableStatusMariaDB : ""}});
}

int TMySQL::StatusRows(IBaseQuery& query)
{
    if (query.Eof() || query.FieldByName("Rows")->IsNull())
        return -1;
    return query.FieldByName("Rows")->AsInteger();
}

void TMySQL::ShowTableProperties(TVirtualGridModel* grid, AnsiString table)
{
    shownRows_.reset();
    ShowQueryAsProperties(grid, BoundTableStatus(table), true);
    shownRows_ = {table, StatusRows(*Query)};
}

void TMySQL::ShowIndexProperties(TVirtualGridModel* grid, AnsiString index)
{
    // "table.index"; without the dot the statement names no table and the server says so.
    const size_t dot = index.find('.');
    const AnsiString table = dot == AnsiString::npos ? "" : index.substr(0, dot);
    const AnsiString key = dot == AnsiString::npos ? "" : index.substr(dot + 1);
    FillGuarded(grid, [&] {
        OpenIndexes(*Query, table);
        int columnRow = -1;
        bool found = false;
        for (Query->First(); !Query->Eof(); Query->Next()) {
            if (NameText(*Query, "Key_name") != key)
                continue;
            if (found) {
                DialectRows::AppendItem(grid, 1, columnRow, IndexColumnText(*Query));
                continue;
            }
            found = true;
            for (int field = 0; field < Query->GetFieldCount(); ++field) {
                const TField& value = Query->GetFields()->Fields(field);
                grid->SetCells(0, field, value.FieldName());
                grid->SetCells(1, field, ShownValue(value));
                if (value.FieldName() == "Column_name") {
                    columnRow = field;
                    grid->SetCells(1, field, IndexColumnText(*Query));
                }
            }
        }
    });
}

void TMySQL::GetSource(TStrings* lines, AnsiString name, ObjectKind kind)
{
    Query->Open(Statement(SourceSQL, {{"kind", ObjectKindName(kind)}, {"name", QuoteName(name)}}));
    lines->Clear();
    for (Query->First(); !Query->Eof(); Query->Next())
        AddLines(lines, Query->FieldByName(SourceColumn(kind))->AsString());
}

int TMySQL::GetRowCount(AnsiString table)
{
    // A selection shows the properties and then the count: the status row just read serves
    // both, once.
    const std::optional<std::pair<AnsiString, int>> shown = std::exchange(shownRows_, {});
    if (shown && shown->first == table)
        return shown->second;
    Query->Open(BoundTableStatus(table));
    return StatusRows(*Query);
}

AnsiString TMySQL::GetDataTypes()
{
    return DataTypes;
}

// The server names an index only together with its table.
void TMySQL::DropIndex(AnsiString index, AnsiString table)
{
    Connection->GetConnection()->Execute(
        Statement(DropIndexSQL, {{"index", QuoteName(index)}, {"table", QuoteName(table)}}));
}

AnsiString TMySQL::ExistingSource(const AnsiString& name, ObjectKind kind)
{
    TStrings lines;
    try {
        GetSource(&lines, name, kind);
    } catch (const EDatabaseError& e) {
        if (e.NativeCode == NoSuchRoutine || e.NativeCode == NoSuchTrigger)
            return "";
        throw;
    }
    return lines.Text();
}

void TMySQL::Compile(AnsiString name, ObjectKind kind, AnsiString source, TStrings* messages,
                     int* errorColumn, int* errorLine)
{
    if (!IsStoredProgram(kind)) {
        ISQL::Compile(name, kind, source, messages, errorColumn, errorLine);
        return;
    }
    // MariaDB replaces a stored program in place, keeping its grants.
    if (CanReplacePrograms()) {
        ISQL::Compile(name, kind, ReplacingSource(source), messages, errorColumn, errorLine);
        return;
    }
    // Elsewhere the one there is is dropped and the source creates it anew; when the source
    // fails and leaves none, the one there was is created again.
    const AnsiString previous = ExistingSource(name, kind);
    if (!previous.empty())
        Connection->GetConnection()->Execute(
            Statement(DropProgramSQL, {{"kind", ObjectKindName(kind)}, {"name", QuoteName(name)}}));
    ISQL::Compile(name, kind, source, messages, errorColumn, errorLine);
    if (previous.empty() || !ExistingSource(name, kind).empty())
        return;
    TStrings restored;
    ISQL::Compile(name, kind, previous, &restored, errorColumn, errorLine);
    if (restored.IndexOf("Compile ok") < 0)
        for (const AnsiString& line : restored)
            messages->Add(line);
}

bool TMySQL::CanReplacePrograms()
{
    return IsMariaDB() && Connection->GetConnection()->ServerVersionAtLeast(10, 2);
}

void TMySQL::ReadCurrentUser()
{
    Query->Open(CurrentUserSQL);
    CurrentUser = Query->FieldByName("dbname")->AsString();
}

void TMySQL::ReadVersion()
{
    Query->Open(VersionSQL);
    Version = "MySQL ver." + Query->FieldByName("ver")->AsString();
}

void TMySQL::FillCompletionObjects(TStrings* insertList, TStrings* itemList)
{
    for (const TableKind kind : {tkTable, tkView})
        ForEachListed(kind, [&](const AnsiString& name) {
            itemList->Add("\\image{" + std::to_string(kind) + "}\\column{}" + name);
            insertList->Add(name);
        });
}

AnsiString TMySQL::QuoteName(AnsiString name)
{
    return QuoteIdentifier(name, IdentifierCase::AsTyped, '`', '`', ReservedWords);
}

namespace
{

// A listed column type without its size or attributes, in lower case.
AnsiString BaseType(const AnsiString& type)
{
    return LowerCase(type.substr(0, type.find_first_of("( ")));
}

bool IsTimestamp(const AnsiString& type)
{
    return BaseType(type) == "timestamp";
}

bool IsText(const AnsiString& type)
{
    static const std::set<AnsiString> texts = {"char",       "varchar",  "tinytext", "text",
                                               "mediumtext", "longtext", "enum",     "set"};
    return texts.count(BaseType(type)) != 0;
}

} // namespace

// The server counts the rows an UPDATE changed, not those it found: they are counted (and held)
// first. It returns no row an UPDATE writes, nor (before MariaDB 10.5) one an INSERT writes:
// such a row is read again, an inserted one by its primary key, whose auto-increment column,
// where the user left it empty, holds the number the insert took.
void TMySQL::CompleteWrites(TTableWrites& writes, TDataSet& data, const TRowLocator& fields)
{
    writes.DefaultValues = "() VALUES ()";
    writes.CountFirst = true;
    writes.LockClause = "\nFOR UPDATE";
    // In its column's collation a text another user changed in case or trailing blanks alone
    // still matches what was read: the value read is compared byte for byte.
    if (IsMariaDB() && Connection->GetConnection()->ServerVersionAtLeast(10, 2))
        for (const TRowLocator::TColumn& column : fields.Columns()) {
            AnsiString& match = writes.ReadMatches[std::size_t(column.Position - 1)];
            if (IsText(column.Type) && !match.empty())
                match += " COLLATE utf8mb4_nopad_bin";
        }
    if (IsMariaDB() && Connection->GetConnection()->ServerVersionAtLeast(10, 5)) {
        writes.Returning = "\nRETURNING " + RowSelectList(data, fields);
        return;
    }
    if (!fields.HasPrimaryKey())
        return;
    AnsiString condition;
    for (const AnsiString& name : fields.Keys().front())
        for (const TRowLocator::TColumn& column : fields.Columns())
            if (column.Name == name) {
                const AnsiString value = ":" + std::to_string(column.Position);
                condition +=
                    (condition.empty() ? "" : " AND ") + QuoteSimpleName(name) + " = " +
                    (column.Numbered ? "COALESCE(" + value + ", LAST_INSERT_ID())" : value);
            }
    writes.InsertedRow = condition;
}

AnsiString TMySQL::ColumnMatch(const TRowLocator::TColumn& column, const AnsiString& parameter,
                               bool nullSafe)
{
    static const std::set<AnsiString> spatial = {
        "geometry",   "point",           "linestring",   "polygon",
        "multipoint", "multilinestring", "multipolygon", "geometrycollection"};
    const AnsiString type = BaseType(column.Type);
    const bool single = type == "float";
    if (spatial.count(type) || (single && !CanCastToFloat()) ||
        (type.empty() && column.FieldType == ftFloat))
        return "";
    const AnsiString equals = nullSafe ? " <=> " : " = ";
    // A TIMESTAMP is read in the session's time zone, where the hour the autumn change repeats
    // reads alike twice: it is found by its instant, which its locating cell holds; without
    // one, as that text, which finds both rows (and so changes neither) rather than the one
    // instant the server would pick for it.
    if (type == "timestamp")
        return column.Located ? "UNIX_TIMESTAMP(" + QuoteName(column.Name) + ")" + equals +
                                    "CAST(" + parameter + " AS DECIMAL(20,6))"
                              : "CAST(" + QuoteName(column.Name) + " AS CHAR)" + equals + parameter;
    // A FLOAT travels as a DOUBLE: read back as one it misses the stored value.
    const AnsiString value = single ? "CAST(" + parameter + " AS FLOAT)" : parameter;
    return QuoteName(column.Name) + equals + value;
}

// A time typed is read by the server as it reads it to store it.
AnsiString TMySQL::TypedMatch(const TRowLocator::TColumn& column, const AnsiString& parameter)
{
    if (IsTimestamp(column.Type))
        return QuoteName(column.Name) + " <=> " + parameter;
    return ColumnMatch(column, parameter, true);
}

AnsiString TMySQL::LocatingExpression(const TRowLocator::TColumn& column)
{
    return IsTimestamp(column.Type) ? "UNIX_TIMESTAMP(" + QuoteName(column.Name) + ")"
                                    : AnsiString();
}

// An ENUM or SET sorts by its members' numbers but compares with a text as a text; a TIMESTAMP
// read in the session's zone repeats an hour each autumn; a BIT, JSON or geometry value reads
// as something else than it compares. MySQL compares a DECIMAL with a text as doubles (MariaDB
// as decimals): the value goes as a DECIMAL of the column's own digits.
AnsiString TMySQL::OrderedValue(const TRowLocator::TColumn& column, const AnsiString& parameter)
{
    static const std::set<AnsiString> unordered = {
        "enum",     "set",          "timestamp",         "bit",        "json",
        "point",    "linestring",   "polygon",           "multipoint", "multilinestring",
        "geometry", "multipolygon", "geometrycollection"};
    const AnsiString type = BaseType(column.Type);
    if (unordered.count(type))
        return "";
    if (type == "decimal" || type == "numeric") {
        const std::size_t open = column.Type.find('(');
        const std::size_t close = column.Type.find(')');
        const AnsiString digits = open < close && close != AnsiString::npos
                                      ? column.Type.substr(open, close - open + 1)
                                      : AnsiString();
        return "CAST(" + parameter + " AS DECIMAL" + digits + ")";
    }
    return ISQL::OrderedValue(column, parameter);
}

bool TMySQL::CanCastToFloat()
{
    IBaseConnection& connection = *Connection->GetConnection();
    return IsMariaDB() ? connection.ServerVersionAtLeast(10, 5)
                       : connection.ServerVersionAtLeast(8, 1);
}

// Renames name the objects and the new names as they are to be stored, each quoted.
AnsiString TMySQL::RenameTableSQL(AnsiString oldName, AnsiString newName)
{
    return "RENAME TABLE " + QuoteName(oldName) + " TO " + QuoteName(newName);
}

AnsiString TMySQL::RenameColumnSQL(AnsiString table, AnsiString oldColumn, AnsiString newColumn)
{
    return "ALTER TABLE " + QuoteName(table) + " RENAME COLUMN " + QuoteName(oldColumn) + " TO " +
           QuoteName(newColumn);
}

// The column restated from the catalog with the one edit applied: type, collation, NOT NULL,
// default, auto-increment, ON UPDATE and comment stay as they were unless edited; a generated
// column keeps its expression.
AnsiString TMySQL::ModifyColumnSQL(AnsiString table, const TColumnEdit& edit)
{
    DialectRows::Bind(*Query,
                      {{"database", CurrentUser}, {"table", table}, {"column", edit.Column}},
                      DialectRows::EmptyValue::Text);
    Query->Open(ColumnDefinitionSQL);
    if (Query->Eof())
        throw Exception("The column " + edit.Column + " of " + table + " was not found.");
    const TSQLSyntax session = Connection->Syntax();
    const auto restated = [&](const AnsiString& field) {
        return TStringLiteral::Restated(FieldText(*Query, field), CatalogTextReading(), session);
    };
    const auto value = [&](TColumnProperty property, const AnsiString& field) {
        return edit.Property == property ? edit.Text : restated(field);
    };
    const AnsiString type = value(TColumnProperty::Type, "column_type");
    const AnsiString comment =
        edit.Property == TColumnProperty::Comment ? edit.Text : FieldText(*Query, "comment_text");
    const AnsiString extra = LowerCase(FieldText(*Query, "extra"));
    const bool hasDefault = edit.Property == TColumnProperty::Default
                                ? !edit.Text.empty()
                                : !Query->FieldByName("default_value")->IsNull();
    const bool notNull = edit.Property == TColumnProperty::NotNull
                             ? edit.NotNull
                             : UpperCase(FieldText(*Query, "nullable")) == "NO";
    AnsiString definition = QuoteName(edit.Column) + " " + type;
    if (!Query->FieldByName("collation_name")->IsNull())
        definition += " COLLATE " + FieldText(*Query, "collation_name");
    const AnsiString generation = restated("generation");
    if (!generation.empty()) {
        definition += " AS (" + generation + ")" +
                      (extra.find("stored") != AnsiString::npos ? " PERSISTENT" : " VIRTUAL");
    } else {
        definition += notNull ? " NOT NULL" : " NULL";
        if (hasDefault)
            definition += " DEFAULT " + value(TColumnProperty::Default, "default_value");
        if (extra.find("auto_increment") != AnsiString::npos)
            definition += " AUTO_INCREMENT";
        if (const size_t update = extra.find("on update "); update != AnsiString::npos)
            definition += " " + FieldText(*Query, "extra").substr(update);
    }
    if (!comment.empty())
        definition += " COMMENT " + StringLiteral(comment);
    return "ALTER TABLE " + QuoteName(table) + " MODIFY " + definition;
}

TSQLSyntax TMySQL::CatalogTextReading() const
{
    return TSQLSyntax::MySQL;
}

AnsiString TMySQL::RenameIndexSQL(AnsiString table, AnsiString oldIndex, AnsiString newIndex)
{
    return "ALTER TABLE " + QuoteName(table) + " RENAME INDEX " + QuoteName(oldIndex) + " TO " +
           QuoteName(newIndex);
}
