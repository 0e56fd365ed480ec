#include "dialects/TOracle.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

#include "core/EDatabaseError.h"
#include "core/access/IBaseQuery.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStrings.h"
#include "dialects/CatalogText.h"
#include "dialects/DialectRows.h"
#include "dialects/IdentifierQuoting.h"
#include "dialects/OraCatalogSql.h"

namespace
{

using TBindings = DialectRows::TBindings;

AnsiString Upper(AnsiString text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

bool Contains(const AnsiString& text, const AnsiString& part)
{
    return text.find(part) != AnsiString::npos;
}

AnsiString ReplaceAll(AnsiString text, const AnsiString& from, const AnsiString& to)
{
    for (size_t at = text.find(from); at != AnsiString::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A value between single quotes, for the statements handed out as text.
AnsiString Literal(const AnsiString& value)
{
    return "'" + DoubleQuotes(value, '\'') + "'";
}

bool OpenBound(IBaseQuery& query, const AnsiString& sql, TBindings values)
{
    DialectRows::Bind(query, values, DialectRows::EmptyValue::Null);
    return query.Open(sql);
}

// An integer field; 0 when NULL.
int IntField(IBaseQuery& query, const AnsiString& field)
{
    const AnsiString text = FieldText(query, field);
    try {
        return text.empty() ? 0 : std::stoi(text);
    } catch (const std::exception&) {
        return 0;
    }
}

// "Y" when the upper-cased field is the word.
AnsiString Flag(IBaseQuery& query, const AnsiString& field, const AnsiString& word)
{
    return Upper(FieldText(query, field)) == word ? "Y" : "N";
}

// The words Oracle refuses as bare names.
const std::set<AnsiString>& ReservedWords()
{
    static const std::set<AnsiString> words = {
        "ACCESS",    "ADD",      "ALL",        "ALTER",      "AND",      "ANY",        "AS",
        "ASC",       "AUDIT",    "BETWEEN",    "BY",         "CHAR",     "CHECK",      "CLUSTER",
        "COLUMN",    "COMMENT",  "COMPRESS",   "CONNECT",    "CREATE",   "CURRENT",    "DATE",
        "DECIMAL",   "DEFAULT",  "DELETE",     "DESC",       "DISTINCT", "DROP",       "ELSE",
        "EXCLUSIVE", "EXISTS",   "FILE",       "FLOAT",      "FOR",      "FROM",       "GRANT",
        "GROUP",     "HAVING",   "IDENTIFIED", "IMMEDIATE",  "IN",       "INCREMENT",  "INDEX",
        "INITIAL",   "INSERT",   "INTEGER",    "INTERSECT",  "INTO",     "IS",         "LEVEL",
        "LIKE",      "LOCK",     "LONG",       "MAXEXTENTS", "MINUS",    "MLSLABEL",   "MODE",
        "MODIFY",    "NOAUDIT",  "NOCOMPRESS", "NOT",        "NOWAIT",   "NULL",       "NUMBER",
        "OF",        "OFFLINE",  "ON",         "ONLINE",     "OPTION",   "OR",         "ORDER",
        "PCTFREE",   "PRIOR",    "PRIVILEGES", "PUBLIC",     "RAW",      "RENAME",     "RESOURCE",
        "REVOKE",    "ROW",      "ROWID",      "ROWNUM",     "ROWS",     "SELECT",     "SESSION",
        "SET",       "SHARE",    "SIZE",       "SMALLINT",   "START",    "SUCCESSFUL", "SYNONYM",
        "SYSDATE",   "TABLE",    "THEN",       "TO",         "TRIGGER",  "UID",        "UNION",
        "UNIQUE",    "UPDATE",   "USER",       "VALIDATE",   "VALUES",   "VARCHAR",    "VARCHAR2",
        "VIEW",      "WHENEVER", "WHERE",      "WITH"};
    return words;
}

bool IsPlainName(const AnsiString& name)
{
    if (name.empty() || name[0] < 'A' || name[0] > 'Z')
        return false;
    const bool allNameChars = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
    });
    return allNameChars && !ReservedWords().count(name);
}

AnsiString QuotedPart(const AnsiString& part)
{
    return IsPlainName(part) ? part : "\"" + DoubleQuotes(part, '"') + "\"";
}

// The size part of a column's type text: " (precision,scale)" or " (length)"; a type that
// names its size itself ("TIMESTAMP(6)") gets none.
AnsiString SizedType(const AnsiString& type, int size, const AnsiString& scale)
{
    if (Contains(type, "("))
        return type;
    return type + " (" + std::to_string(size) + (scale.empty() || scale == "0" ? "" : "," + scale) +
           ")";
}

// The completion list always shows a size: the precision, else the length.
AnsiString CompletionTypeText(IBaseQuery& query)
{
    const int precision = IntField(query, "DATA_PRECISION");
    return SizedType(FieldText(query, "DATA_TYPE"),
                     precision ? precision : IntField(query, "DATA_LENGTH"),
                     FieldText(query, "DATA_SCALE"));
}

// The columns grid shows a size only where the type has one: NUMBER without a precision,
// DATE, LONG and the LOB types read bare.
AnsiString ColumnTypeText(IBaseQuery& query)
{
    const AnsiString type = FieldText(query, "DATA_TYPE");
    const AnsiString upper = Upper(type);
    int size = IntField(query, "DATA_PRECISION");
    if (!size && upper != "NUMBER")
        size = IntField(query, "DATA_LENGTH");
    if (!size || upper == "LONG" || upper == "DATE" || Contains(upper, "LOB"))
        return type;
    return SizedType(type, size, FieldText(query, "DATA_SCALE"));
}

} // namespace

TOracle::TOracle(std::shared_ptr<IBaseQuery> query) : ISQL(std::move(query))
{
    Init();
}

// Identity and schemas

void TOracle::ReadCurrentUser()
{
    Query->Open(OraCatalogSql::ReadCurrentUser);
    CurrentUser = FieldText(*Query, "USER");
}

void TOracle::SetCurrentSchema(AnsiString name)
{
    CurrentUser = name;
}

void TOracle::ReadVersion()
{
    try {
        Query->Open(OraCatalogSql::ReadVersion);
        Version = Query->Eof() ? "" : Query->FieldByName("BANNER")->AsString();
    } catch (const EDatabaseError& e) {
        // Without the grant the connection is no less usable; a lost session is.
        if (e.ConnectionLost)
            throw;
        Version = "";
    }
}

AnsiString TOracle::GetSchemasSQL()
{
    return OraCatalogSql::GetSchemas;
}

void TOracle::FillSchemas(TStrings* list)
{
    list->Clear();
    Query->Open(GetSchemasSQL());
    for (Query->First(); !Query->Eof(); Query->Next())
        list->Add(FieldText(*Query, "USERNAME"));
}

void TOracle::OpenUsers(std::shared_ptr<IBaseQuery> query)
{
    query->Open(OraCatalogSql::OpenUsers);
}

AnsiString TOracle::QuoteName(AnsiString name)
{
    const size_t dot = name.find('.');
    if (name.empty())
        return name;
    if (dot == AnsiString::npos)
        return QuotedPart(name);
    return QuotedPart(name.substr(0, dot)) + "." + QuotedPart(name.substr(dot + 1));
}

// Listing statements

AnsiString TOracle::OwnerLiterals(bool includeSystem) const
{
    return Literal(CurrentUser) + (includeSystem ? OraCatalogSql::SystemOwners : "");
}

AnsiString TOracle::GetTablesSQL(bool includeSystem, AnsiString)
{
    return ReplaceAll(OraCatalogSql::GetTables, "%OWNERS%", OwnerLiterals(includeSystem));
}

AnsiString TOracle::GetViewsSQL(bool includeSystem, AnsiString)
{
    return ReplaceAll(OraCatalogSql::GetViews, "%OWNERS%", OwnerLiterals(includeSystem));
}

AnsiString TOracle::GetSequencesSQL(bool includeSystem, AnsiString)
{
    return ReplaceAll(OraCatalogSql::GetSequences, "%OWNERS%", OwnerLiterals(includeSystem));
}

AnsiString TOracle::GetProgramsSQL()
{
    return ReplaceAll(OraCatalogSql::GetPrograms, "%OWNERS%", OwnerLiterals(false));
}

AnsiString TOracle::ShownName(const AnsiString& owner, const AnsiString& name,
                              const AnsiString& home)
{
    return owner.empty() || owner == home ? name : owner + "." + name;
}

void TOracle::OpenOwnedBound(const char* sql, AnsiString name)
{
    const AnsiString owner = SplitOwnerName(name);
    OpenBound(*Query, sql, {{"owner", owner}, {"name", name}});
}

// Columns

AnsiString TOracle::GetColumnsSQL(AnsiString table)
{
    const AnsiString owner = SplitOwnerName(table);
    return ReplaceAll(ReplaceAll(OraCatalogSql::GetColumns, "%OWNER%", Literal(owner)), "%NAME%",
                      Literal(table));
}

void TOracle::FillColumnNames(TStrings* insertList, TStrings* itemList, AnsiString table)
{
    Query->Open(GetColumnsSQL(table));
    insertList->Clear();
    itemList->Clear();
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const AnsiString name = FieldText(*Query, "COLUMN_NAME");
        const bool character = Contains(Upper(FieldText(*Query, "DATA_TYPE")), "CHAR");
        itemList->Add(name + "\\column{}\\color" + (character ? "{clGreen}" : "{clNavy}") +
                      CompletionTypeText(*Query));
        insertList->Add(name);
    }
}

void TOracle::FillColumns(TVirtualGridModel* grid, AnsiString table)
{
    FillGuarded(grid, [&] {
        Query->Open(GetColumnsSQL(table));
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            const AnsiString nullable = FieldText(*Query, "NULLABLE");
            grid->SetCells(0, row, FieldText(*Query, "COLUMN_NAME"));
            grid->SetCells(1, row, ColumnTypeText(*Query));
            grid->SetCells(2, row, nullable);
            grid->SetChecked(row, nullable != "Y");
            grid->SetCells(3, row, FieldText(*Query, "DATA_DEFAULT"));
            grid->SetCells(5, row, FieldText(*Query, "COMMENTS"));
        }
    });
}

// Indexes, constraints, references, dependencies

void TOracle::FillIndexes(TVirtualGridModel* grid, AnsiString table)
{
    FillGuarded(grid, [&] {
        OpenOwnedBound(OraCatalogSql::FillIndexes, table);
        int row = -1;
        DialectRows::ForEachIndex(
            *Query, "INDEX_NAME",
            [&](const AnsiString& name) {
                ++row;
                grid->SetCells(0, row, name);
                grid->SetCells(1, row, FieldText(*Query, "COLUMN_NAME"));
                grid->SetCells(2, row, FieldText(*Query, "TYPE"));
                grid->SetCells(3, row, FieldText(*Query, "STATUS"));
            },
            [&] { DialectRows::AppendItem(grid, 1, row, FieldText(*Query, "COLUMN_NAME")); });
    });
}

void TOracle::FillConstraints(TVirtualGridModel* grid, AnsiString table)
{
    FillGuarded(grid, [&] {
        const AnsiString tableOwner = SplitOwnerName(table);
        OpenBound(*Query, OraCatalogSql::FillConstraints, {{"owner", tableOwner}, {"name", table}});
        int row = -1;
        AnsiString lastColumn;
        DialectRows::ForEachIndex(
            *Query, "CONSTRAINT_NAME",
            [&](const AnsiString& name) {
                ++row;
                lastColumn = FieldText(*Query, "COLUMN_NAME");
                const bool foreign = FieldText(*Query, "CONSTRAINT_TYPE") == "R";
                const AnsiString refTable = FieldText(*Query, "TABLE_NAME");
                grid->SetCells(0, row, name);
                grid->SetCells(2, row, FieldText(*Query, "DELETE_RULE"));
                grid->SetCells(4, row, foreign ? "" : FieldText(*Query, "SEARCH_CONDITION"));
                grid->SetCells(5, row,
                               refTable.empty()
                                   ? ""
                                   : ShownName(FieldText(*Query, "R_OWNER"), refTable, tableOwner));
                grid->SetCells(6, row, FieldText(*Query, "REFCOLUMN"));
                grid->SetCells(7, row, FieldText(*Query, "R_CONSTRAINT_NAME"));
                grid->SetCells(8, row, lastColumn);
                grid->SetCells(9, row, FieldText(*Query, "CONSTRAINT_TYPE"));
                grid->SetCells(10, row, Flag(*Query, "STATUS", "ENABLED"));
            },
            [&] {
                const AnsiString column = FieldText(*Query, "COLUMN_NAME");
                if (column == lastColumn)
                    return;
                lastColumn = column;
                DialectRows::AppendItem(grid, 8, row, column);
                if (FieldText(*Query, "CONSTRAINT_TYPE") == "R")
                    DialectRows::AppendItem(grid, 6, row, FieldText(*Query, "REFCOLUMN"));
            });
    });
}

void TOracle::FillReferences(TVirtualGridModel* grid, AnsiString table)
{
    FillGuarded(grid, [&] {
        const AnsiString owner = SplitOwnerName(table);
        OpenBound(*Query, OraCatalogSql::FillReferences, {{"owner", owner}, {"name", table}});
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(
                0, row,
                ShownName(FieldText(*Query, "OWNER"), FieldText(*Query, "TABLE_NAME"), owner));
            grid->SetCells(1, row, FieldText(*Query, "CONSTRAINT_NAME"));
        }
    });
}

void TOracle::FillDependencies(TVirtualGridModel* grid, AnsiString table)
{
    FillGuarded(grid, [&] {
        const AnsiString owner = SplitOwnerName(table);
        OpenBound(*Query, OraCatalogSql::FillDependencies, {{"owner", owner}, {"name", table}});
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row,
                           ShownName(FieldText(*Query, "OWNER"), FieldText(*Query, "NAME"), owner));
            grid->SetCells(1, row, FieldText(*Query, "TYPE"));
        }
    });
}

// Completion, row count, types

namespace
{

int ProgramKind(const AnsiString& type)
{
    static const std::pair<const char*, ObjectKind> kinds[] = {{"FUNCTION", okFunction},
                                                               {"PROCEDURE", okProcedure},
                                                               {"PACKAGE", okPackage},
                                                               {"PACKAGE BODY", okPackageBody},
                                                               {"TRIGGER", okTrigger},
                                                               {"JAVA SOURCE", okJavaSource},
                                                               {"JAVA CLASS", okJavaClass},
                                                               {"JAVA DATA", okJavaData},
                                                               {"JAVA RESOURCE", okJavaResource},
                                                               {"TYPE", okType}};
    for (const auto& [word, kind] : kinds)
        if (type == word)
            return kind;
    return okNone;
}

} // namespace

void TOracle::FillProgramNames(TStrings* insertList, TStrings* itemList)
{
    Query->Open(GetProgramsSQL());
    insertList->Clear();
    itemList->Clear();
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const AnsiString name = FieldText(*Query, "OBJECT_NAME");
        const AnsiString type = FieldText(*Query, "OBJECT_TYPE");
        itemList->Add("\\image{" + std::to_string(ProgramKind(type)) + "}\\column{}" + name +
                      "\\column{}" + type);
        insertList->Add(name);
    }
}

int TOracle::GetRowCount(AnsiString table)
{
    OpenOwnedBound(OraCatalogSql::GetRowCount, table);
    if (Query->Eof() || FieldText(*Query, "NUM_ROWS").empty())
        return -1;
    return IntField(*Query, "NUM_ROWS");
}

AnsiString TOracle::GetDataTypes()
{
    return OraCatalogSql::DataTypes;
}
