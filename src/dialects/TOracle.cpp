/*
 * Implements the Oracle dialect by filling in catalog statements from OraCatalogSql and writing
 * their rows into grids and string lists. Statements handed out as text get the owner and name
 * spliced in as quoted literals; the fill methods instead bind :owner, :name and :type on the
 * shared Query before opening it. Nearly every method opens on that one Query, so each Open
 * replaces the result the previous call left; package members and the Java recompile list use a
 * second query from NewQuery because they read while Query's rows are still being walked.
 * Compilation runs statements straight on the connection and then reads the catalog's error rows
 * for the messages and the editor position.
 */
#include "dialects/TOracle.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

#include "core/EDatabaseError.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStrings.h"
#include "core/text/TextRoutines.h"
#include "dialects/CatalogText.h"
#include "dialects/DialectRows.h"
#include "dialects/IdentifierQuoting.h"
#include "dialects/OraCatalogSql.h"

namespace
{

using TBindings = DialectRows::TBindings;

// A value between single quotes, for the statements handed out as text.
AnsiString Literal(const AnsiString& value)
{
    // Used where a statement is handed out as text rather than opened with bindings, so the value
    // is spliced in between single quotes with DoubleQuotes applied for the quote character.
    return "'" + DoubleQuotes(value, '\'') + "'";
}

// Binding must come before Open, because Open runs the statement with whatever values are bound on
// that query at the time; empty values follow the EmptyValue::Null rule.
bool OpenBound(IBaseQuery& query, const AnsiString& sql, TBindings values)
{
    DialectRows::Bind(query, values, DialectRows::EmptyValue::Null);
    return query.Open(sql);
}

// An integer field; 0 when NULL.
int IntField(IBaseQuery& query, const AnsiString& field)
{
    // An empty field yields 0. Text std::stoi cannot parse, or a number outside int range, also
    // yields 0 through the catch. std::stoi reads only the leading integer, so "12.5" gives 12.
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
    // The comparison is on the upper-cased text, so "enabled" also yields "Y"; any other text, the
    // empty one included, yields "N".
    return UpperCase(FieldText(query, field)) == word ? "Y" : "N";
}

// The words Oracle refuses as bare names.
const std::set<AnsiString>& ReservedWords()
{
    // A function-local static, built once on first use; IsPlainName and QuoteSimpleName both look
    // names up in it.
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
    // The first character must be an upper-case ASCII letter. So "EMP" stays bare, while "emp",
    // "1ST" and "" are not plain; the empty name returns false before name[0] is read.
    if (name.empty() || name[0] < 'A' || name[0] > 'Z')
        return false;
    const bool allNameChars = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
    });
    // A name made only of allowed characters is still not plain when it is a reserved word:
    // "ORDER" passes the character test but fails here.
    return allNameChars && !ReservedWords().count(name);
}

AnsiString QuotedPart(const AnsiString& part)
{
    // Only names that fail IsPlainName are wrapped in double quotes, with DoubleQuotes applied for
    // the double-quote character; "EMP" stays EMP, while "emp" and "ORDER" come back quoted.
    return IsPlainName(part) ? part : "\"" + DoubleQuotes(part, '"') + "\"";
}

// The size part of a column's type text: " (precision,scale)" or " (length)"; a type that
// names its size itself ("TIMESTAMP(6)") gets none.
AnsiString SizedType(const AnsiString& type, int size, const AnsiString& scale)
{
    // A type that already holds "(" comes back unchanged, and its size and scale are ignored.
    if (Contains(type, "("))
        return type;
    // Both "" and "0" count as no scale. For example NUMBER with 10 and "2" gives "NUMBER (10,2)",
    // and VARCHAR2 with 30 and "0" gives "VARCHAR2 (30)".
    return type + " (" + std::to_string(size) + (scale.empty() || scale == "0" ? "" : "," + scale) +
           ")";
}

// The completion list always shows a size: the precision, else the length.
AnsiString CompletionTypeText(IBaseQuery& query)
{
    // A zero precision, which IntField also returns for NULL, falls back to DATA_LENGTH. So
    // VARCHAR2 with length 30 reads "VARCHAR2 (30)", and DATE with length 7 reads "DATE (7)" in
    // the completion list.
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
    const AnsiString upper = UpperCase(type);
    // NUMBER keeps a zero size when it has no precision, so it reads bare "NUMBER" rather than
    // taking its byte length.
    int size = IntField(query, "DATA_PRECISION");
    if (!size && upper != "NUMBER")
        size = IntField(query, "DATA_LENGTH");
    // Contains on "LOB" covers CLOB, BLOB and NCLOB alike. For example DATE with length 7 reads
    // "DATE" here, while the completion list shows "DATE (7)".
    if (!size || upper == "LONG" || upper == "DATE" || Contains(upper, "LOB"))
        return type;
    return SizedType(type, size, FieldText(query, "DATA_SCALE"));
}

// What a database link's PASSWORD row shows when one is stored.
constexpr const char* PasswordMask = "********";

} // namespace

// Init runs in the body, after the ISQL base has taken the query.
TOracle::TOracle(std::shared_ptr<IBaseQuery> query) : ISQL(std::move(query))
{
    Init();
}

// Identity and schemas

void TOracle::ReadCurrentUser()
{
    // CurrentUser is the owner that OwnerLiterals, OpenOwnList and the object windows use.
    Query->Open(OraCatalogSql::ReadCurrentUser);
    CurrentUser = FieldText(*Query, "USER");
}

void TOracle::SetCurrentSchema(AnsiString name)
{
    // Only the stored name changes and no statement goes to the server; later listings bind or
    // splice this name as the owner.
    CurrentUser = name;
}

void TOracle::ReadVersion()
{
    // An empty result leaves Version as "". Of the database errors, only a lost connection
    // propagates; any other exception type is not caught here.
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
    // The list is cleared before the query opens, so a failing Open leaves it empty rather than
    // stale.
    list->Clear();
    Query->Open(GetSchemasSQL());
    for (Query->First(); !Query->Eof(); Query->Next())
        list->Add(FieldText(*Query, "USERNAME"));
}

void TOracle::OpenUsers(std::shared_ptr<IBaseQuery> query)
{
    // The statement opens on the caller's query, so its rows stay open whatever the dialect's own
    // Query does afterwards.
    query->Open(OraCatalogSql::OpenUsers);
}

AnsiString TOracle::QuoteName(AnsiString name)
{
    // The split is at the first dot only. "SCOTT.EMP" quotes each part on its own, while "A.B.C"
    // gives A and "B.C", and the second part is quoted because of its dot. The empty name comes
    // back unchanged.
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
    // With CurrentUser SCOTT this gives 'SCOTT', followed by the SystemOwners text when system
    // objects are wanted; the result replaces %OWNERS% in the listing templates.
    return Literal(CurrentUser) + (includeSystem ? OraCatalogSql::SystemOwners : "");
}

// The owner argument is unnamed and unused, so the list is always CurrentUser's objects, plus the
// system owners when includeSystem is set.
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
    // Completion programs never include the system owners.
    return ReplaceAll(OraCatalogSql::GetPrograms, "%OWNERS%", OwnerLiterals(false));
}

AnsiString TOracle::ShownName(const AnsiString& owner, const AnsiString& name,
                              const AnsiString& home)
{
    // The owner is shown only when it differs from home: owner HR with home SCOTT gives "HR.EMP",
    // while owner SCOTT or no owner gives plain "EMP".
    return owner.empty() || owner == home ? name : owner + "." + name;
}

void TOracle::OpenOwnedBound(const char* sql, AnsiString name)
{
    // Binds the owner SplitOwnerName returns, and the name as that call leaves it, as :owner and
    // :name. name is a by-value copy, so the caller's string is not touched.
    const AnsiString owner = SplitOwnerName(name);
    OpenBound(*Query, sql, {{"owner", owner}, {"name", name}});
}

// Columns

AnsiString TOracle::GetColumnsSQL(AnsiString table)
{
    const AnsiString owner = SplitOwnerName(table);
    // Returns text with literals rather than bindings, because the statement is handed out as a
    // string as well as opened by the column fills.
    return ReplaceAll(ReplaceAll(OraCatalogSql::GetColumns, "%OWNER%", Literal(owner)), "%NAME%",
                      Literal(table));
}

void TOracle::FillColumnNames(TStrings* insertList, TStrings* itemList, AnsiString table)
{
    // The Open comes before the clears, so a failing statement leaves both lists as they were.
    Query->Open(GetColumnsSQL(table));
    insertList->Clear();
    itemList->Clear();
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const AnsiString name = FieldText(*Query, "COLUMN_NAME");
        // Any type containing CHAR (CHAR, VARCHAR2, NCHAR) is coloured green and every other type
        // navy.
        const bool character = Contains(UpperCase(FieldText(*Query, "DATA_TYPE")), "CHAR");
        itemList->Add(name + "\\column{}\\color" + (character ? "{clGreen}" : "{clNavy}") +
                      CompletionTypeText(*Query));
        // insertList and itemList each get one entry per column row, so an index in one matches
        // the same column in the other.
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
            // The row is checked when the column is NOT NULL, meaning NULLABLE is anything but
            // "Y"; cell 4 is never written here.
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
        // Starts at -1 because the first callback increments row before writing, so the first
        // index lands on row 0.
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
        // Remembers the last column written to the row, so a column repeated on consecutive rows
        // of the same constraint is added to cell 8 only once.
        AnsiString lastColumn;
        DialectRows::ForEachIndex(
            *Query, "CONSTRAINT_NAME",
            [&](const AnsiString& name) {
                ++row;
                lastColumn = FieldText(*Query, "COLUMN_NAME");
                // "R" marks a foreign key. Its search condition cell stays empty, and its
                // referenced columns are gathered into cell 6 alongside the key's own columns.
                const bool foreign = FieldText(*Query, "CONSTRAINT_TYPE") == "R";
                const AnsiString refTable = FieldText(*Query, "TABLE_NAME");
                grid->SetCells(0, row, name);
                grid->SetCells(2, row, FieldText(*Query, "DELETE_RULE"));
                grid->SetCells(4, row, foreign ? "" : FieldText(*Query, "SEARCH_CONDITION"));
                // The referenced table carries its owner only when that owner differs from the
                // constrained table's owner.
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
                // A repeated column is skipped together with its REFCOLUMN, so cells 6 and 8 grow
                // in step, one item each per distinct column.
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
        // Each row is one referencing table, shown owner-qualified when its owner is not the
        // browsed table's owner.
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
    // Matching is exact and case-sensitive, so "PACKAGE BODY" must arrive with a single space;
    // unknown words give okNone.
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
        // The number in \image{} is ProgramKind's value as an integer, okNone for a type not in
        // the table.
        itemList->Add("\\image{" + std::to_string(ProgramKind(type)) + "}\\column{}" + name +
                      "\\column{}" + type);
        insertList->Add(name);
    }
}

int TOracle::GetRowCount(AnsiString table)
{
    OpenOwnedBound(OraCatalogSql::GetRowCount, table);
    // No row, or an empty NUM_ROWS, gives -1 rather than 0, so a caller can tell an unknown count
    // from an empty table.
    if (Query->Eof() || FieldText(*Query, "NUM_ROWS").empty())
        return -1;
    return IntField(*Query, "NUM_ROWS");
}

AnsiString TOracle::GetDataTypes()
{
    return OraCatalogSql::DataTypes;
}

// Object lists

namespace
{

// The object-type words of the kinds asked for, as a list of literals; "" for none.
AnsiString KindList(std::initializer_list<std::pair<bool, const char*>> kinds)
{
    // With functions and triggers wanted, this builds "'FUNCTION', 'TRIGGER'"; with nothing wanted
    // it builds "".
    AnsiString list;
    for (const auto& [wanted, word] : kinds)
        if (wanted)
            list += (list.empty() ? "'" : ", '") + AnsiString(word) + "'";
    return list;
}

AnsiString ListSql(const char* sql, const AnsiString& kinds, const char* order)
{
    // Fills %KINDS% first and %ORDER% second in the template text.
    return ReplaceAll(ReplaceAll(sql, "%KINDS%", kinds), "%ORDER%", order);
}

} // namespace

void TOracle::OpenOwnList(const AnsiString& sql)
{
    // Binds only :owner, as CurrentUser, for the statements that list the user's own objects.
    OpenBound(*Query, sql, {{"owner", CurrentUser}});
}

void TOracle::FillPrograms(TVirtualGridModel* grid, bool sort, bool functions, bool procedures,
                           bool triggers, bool packages, bool packageBodies)
{
    const AnsiString kinds = KindList({{functions, "FUNCTION"},
                                       {procedures, "PROCEDURE"},
                                       {packages, "PACKAGE"},
                                       {packageBodies, "PACKAGE BODY"},
                                       {triggers, "TRIGGER"}});
    // With no kind wanted, the method returns before FillGuarded and leaves the grid exactly as it
    // was.
    if (kinds.empty())
        return;
    FillGuarded(grid, [&] {
        OpenOwnList(ListSql(OraCatalogSql::FillPrograms, kinds,
                            sort ? OraCatalogSql::ProgramsByName : OraCatalogSql::ProgramsByType));
        // Created once and reopened for each package. Opening the member list on Query instead
        // would replace the program list the loop is walking.
        const std::shared_ptr<IBaseQuery> members = NewQuery(Connection, false);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            const AnsiString name = Query->FieldByName("OBJECT_NAME")->AsString();
            const int kind = ProgramKind(FieldText(*Query, "OBJECT_TYPE"));
            AnsiString flag = Flag(*Query, "STATUS", "VALID");
            // A valid trigger's flag then reports whether it is enabled, while an invalid trigger
            // stays "N" whatever its trigger status.
            if (flag == "Y" && kind == okTrigger)
                flag = Flag(*Query, "TRIGGER_STATUS", "ENABLED");
            grid->SetCells(0, row, name);
            grid->SetCells(1, row, flag);
            grid->SetImage(row, kind);
            if (kind == okPackage || kind == okPackageBody)
                AddPackageMembers(grid, row, *members, name);
        }
    });
}

void TOracle::AddPackageMembers(TVirtualGridModel* grid, int row, IBaseQuery& members,
                                const AnsiString& package)
{
    // Members are bound by CurrentUser and the package name, and each becomes a child row under
    // the package's row; LocateRow is called again for every member.
    OpenBound(members, OraCatalogSql::PackageMembers, {{"owner", CurrentUser}, {"name", package}});
    for (members.First(); !members.Eof(); members.Next())
        grid->SetCell(grid->AppendChild(grid->LocateRow(row)), 0,
                      FieldText(members, "PROCEDURE_NAME"));
}

void TOracle::FillJavaObjects(TVirtualGridModel* grid, bool orderByName, bool classes, bool data,
                              bool sources, bool resources)
{
    const AnsiString kinds = KindList({{classes, "JAVA CLASS"},
                                       {data, "JAVA DATA"},
                                       {sources, "JAVA SOURCE"},
                                       {resources, "JAVA RESOURCE"}});
    // As in FillPrograms, with no kind wanted the grid is left untouched.
    if (kinds.empty())
        return;
    FillGuarded(grid, [&] {
        OpenOwnList(
            ListSql(OraCatalogSql::FillJavaObjects, kinds,
                    orderByName ? OraCatalogSql::ObjectsByName : OraCatalogSql::ObjectsByType));
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, Query->FieldByName("OBJECT_NAME")->AsString());
            grid->SetCells(1, row, Flag(*Query, "STATUS", "VALID"));
            grid->SetImage(row, ProgramKind(FieldText(*Query, "OBJECT_TYPE")));
        }
    });
}

void TOracle::FillAllIndexes(TVirtualGridModel* grid)
{
    FillGuarded(grid, [&] {
        OpenOwnList(OraCatalogSql::FillAllIndexes);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, FieldText(*Query, "SNAME"));
            grid->SetCells(1, row, Flag(*Query, "STATUS", "VALID"));
        }
    });
}

void TOracle::FillAllConstraints(TVirtualGridModel* grid)
{
    FillGuarded(grid, [&] {
        OpenOwnList(OraCatalogSql::FillAllConstraints);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, FieldText(*Query, "CONSTRAINT_NAME"));
            grid->SetCells(1, row, Flag(*Query, "STATUS", "ENABLED"));
            grid->SetCells(2, row, FieldText(*Query, "CONSTRAINT_TYPE"));
        }
    });
}

void TOracle::FillTablespaces(TVirtualGridModel* grid)
{
    // Unlike the other fills, this runs outside FillGuarded and copies the whole open dataset into
    // the grid.
    Query->Open(OraCatalogSql::FillTablespaces);
    grid->GetFromDataSet(Query->Dataset);
}

// Shared by types, directories and synonyms: each row gives a name and a "Y" or "N" for VALID.
void TOracle::FillValidityList(TVirtualGridModel* grid, const char* sql)
{
    FillGuarded(grid, [&] {
        OpenOwnList(sql);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, FieldText(*Query, "OBJECT_NAME"));
            grid->SetCells(1, row, Flag(*Query, "STATUS", "VALID"));
        }
    });
}

void TOracle::FillTypes(TVirtualGridModel* grid)
{
    FillValidityList(grid, OraCatalogSql::FillTypes);
}

void TOracle::FillDirectories(TVirtualGridModel* grid)
{
    FillValidityList(grid, OraCatalogSql::FillDirectories);
}

void TOracle::FillSynonyms(TVirtualGridModel* grid)
{
    FillValidityList(grid, OraCatalogSql::FillSynonyms);
}

void TOracle::FillDBLinks(TVirtualGridModel* grid)
{
    FillGuarded(grid, [&] {
        OpenOwnList(OraCatalogSql::FillDBLinks);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row)
            grid->SetCells(0, row, FieldText(*Query, "DB_LINK"));
    });
}

void TOracle::FillJobs(TVirtualGridModel* grid)
{
    FillGuarded(grid, [&] {
        OpenOwnList(OraCatalogSql::FillJobs);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, FieldText(*Query, "JOBINDEX"));
            // "Y": the job is not broken.
            grid->SetCells(1, row, FieldText(*Query, "BROKEN") == "N" ? "Y" : "N");
            grid->SetCells(2, row, FieldText(*Query, "WHAT"));
        }
    });
}

// Property grids

void TOracle::ShowOwnedProperties(TVirtualGridModel* grid, const char* sql, AnsiString owner,
                                  AnsiString name)
{
    // The values are bound first, and ShowQueryAsProperties then runs sql on the same Query, which
    // carries them.
    DialectRows::Bind(*Query, {{"owner", owner}, {"name", name}}, DialectRows::EmptyValue::Null);
    ShowQueryAsProperties(grid, sql, true);
}

void TOracle::ShowTableProperties(TVirtualGridModel* grid, AnsiString table)
{
    const AnsiString owner = SplitOwnerName(table);
    ShowOwnedProperties(grid, OraCatalogSql::ShowTableProperties, owner, table);
}

void TOracle::ShowViewProperties(TVirtualGridModel* grid, AnsiString view)
{
    const AnsiString owner = SplitOwnerName(view);
    ShowOwnedProperties(grid, OraCatalogSql::ShowViewProperties, owner, view);
}

void TOracle::ShowSequenceProperties(TVirtualGridModel* grid, AnsiString sequence)
{
    const AnsiString owner = SplitOwnerName(sequence);
    ShowOwnedProperties(grid, OraCatalogSql::ShowSequenceProperties, owner, sequence);
}

// The object windows list CurrentUser's objects by their whole names: a link's name holds
// dots of its own.
void TOracle::ShowTypeProperties(TVirtualGridModel* grid, AnsiString name)
{
    ShowOwnedProperties(grid, OraCatalogSql::ShowTypeProperties, CurrentUser, name);
}

void TOracle::ShowSynonymProperties(TVirtualGridModel* grid, AnsiString name)
{
    ShowOwnedProperties(grid, OraCatalogSql::ShowSynonymProperties, CurrentUser, name);
}

void TOracle::ShowDBLinkProperties(TVirtualGridModel* grid, AnsiString name)
{
    ShowOwnedProperties(grid, OraCatalogSql::ShowDBLinkProperties, CurrentUser, name);
    // Whatever the server gave, a stored password shows as the mask alone.
    for (int row = 0; row < grid->GetRowCount(); ++row)
        if (grid->GetCells(0, row) == "PASSWORD" && !grid->GetCells(1, row).empty())
            grid->SetCells(1, row, PasswordMask);
}

void TOracle::ShowTablespaceProperties(TVirtualGridModel* grid, AnsiString name)
{
    // Tablespaces and directories have no owner here, so only :name is bound.
    DialectRows::Bind(*Query, {{"name", name}}, DialectRows::EmptyValue::Null);
    ShowQueryAsProperties(grid, OraCatalogSql::ShowTablespaceProperties, true);
}

void TOracle::ShowDirectoryProperties(TVirtualGridModel* grid, AnsiString name)
{
    DialectRows::Bind(*Query, {{"name", name}}, DialectRows::EmptyValue::Null);
    ShowQueryAsProperties(grid, OraCatalogSql::ShowDirectoryProperties, true);
}

void TOracle::ShowJobProperties(TVirtualGridModel* grid, AnsiString jobNumber)
{
    // The job number is bound as text next to CurrentUser as the owner.
    DialectRows::Bind(*Query, {{"job", jobNumber}, {"owner", CurrentUser}},
                      DialectRows::EmptyValue::Null);
    ShowQueryAsProperties(grid, OraCatalogSql::ShowJobProperties, true);
}

void TOracle::ShowIndexProperties(TVirtualGridModel* grid, AnsiString index)
{
    // COLUMN_NAME is gathered from every row, so an index over several columns shows all of them
    // in one property row.
    ShowJoinedProperties(grid, OraCatalogSql::ShowIndexProperties, index, {"COLUMN_NAME"});
}

void TOracle::ShowConstraintProperties(TVirtualGridModel* grid, AnsiString constraint)
{
    // Both the constrained and the referenced columns are gathered across the rows.
    ShowJoinedProperties(grid, OraCatalogSql::ShowConstraintProperties, constraint,
                         {"COLUMN_NAME", "REF_COLUMN_NAME"});
}

void TOracle::ShowJoinedProperties(TVirtualGridModel* grid, const char* sql, AnsiString name,
                                   const std::vector<AnsiString>& listed)
{
    FillGuarded(grid, [&] {
        OpenOwnedBound(sql, name);
        // No row leaves the grid without any property rows.
        if (Query->Eof())
            return;
        // Rows by field name; "I.*" repeats names the list already shows.
        std::vector<std::pair<AnsiString, int>> listedRows;
        std::set<AnsiString> shown;
        for (int i = 0; i < Query->GetFieldCount(); ++i) {
            const AnsiString field = Query->GetFields()->Fields(i).FieldName();
            // Names are compared upper-cased, so "Owner" and "OWNER" count as one field, and only
            // the first of them is shown.
            if (!shown.insert(UpperCase(field)).second)
                continue;
            const int row = grid->GetRowCount();
            grid->SetCells(0, row, field);
            grid->SetCells(1, row, FieldText(*Query, field));
            // The field is upper-cased before the lookup, so the entries in listed have to be
            // given in upper case to match.
            if (std::find(listed.begin(), listed.end(), UpperCase(field)) != listed.end())
                listedRows.emplace_back(field, row);
        }
        // Rows after the first add only their non-empty values of the listed fields, each appended
        // to the row recorded for that field.
        for (Query->Next(); !Query->Eof(); Query->Next())
            for (const auto& [field, row] : listedRows)
                if (const AnsiString item = FieldText(*Query, field); !item.empty())
                    DialectRows::AppendItem(grid, 1, row, item);
    });
}

// Sources and compilation

namespace
{

AnsiString TypeWord(ObjectKind kind)
{
    return UpperCase(ObjectKindName(kind));
}

AnsiString WithoutCarriageReturns(AnsiString text)
{
    // Drops every carriage return anywhere in the text, so "a\r\nb" becomes "a\nb".
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The text's lines, an empty one between two line feeds included, the rest when not empty.
void AddLines(TStrings* lines, const AnsiString& text, bool keepEmpty)
{
    // With keepEmpty, "a\n\nb" gives "a", "", "b"; without it, it gives "a", "b". A final line
    // feed never adds an empty last line.
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != AnsiString::npos; start = end + 1)
        if (keepEmpty || end > start)
            lines->Add(text.substr(start, end - start));
    if (start < text.size())
        lines->Add(text.substr(start));
}

AnsiString JavaSourceName(const AnsiString& name)
{
    // Java source names are always quoted, even plain ones, so their case and dots are kept.
    return "\"" + DoubleQuotes(name, '"') + "\"";
}

} // namespace

void TOracle::GetSource(TStrings* lines, AnsiString name, ObjectKind kind)
{
    if (kind == okTrigger) {
        // Triggers take their text from other catalog fields and get no head line.
        GetTriggerSource(lines, name);
        return;
    }
    const AnsiString owner = SplitOwnerName(name);
    const AnsiString head =
        kind == okJavaSource
            ? "create or replace and compile java source named " + JavaSourceName(name) + " as "
            : AnsiString("create or replace ");
    OpenBound(*Query, OraCatalogSql::GetSource,
              {{"owner", owner}, {"name", name}, {"type", TypeWord(kind)}});
    lines->Clear();
    // The head is the first line and the stored text starts on the next, which is why
    // ReadCompileErrors shifts the line by one.
    lines->Add(head);
    for (Query->First(); !Query->Eof(); Query->Next()) {
        AnsiString text = WithoutCarriageReturns(Query->FieldByName("TEXT")->AsString());
        // Drops one trailing line feed, because each TEXT row becomes its own entry in lines.
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        lines->Add(text);
    }
}

void TOracle::GetTriggerSource(TStrings* lines, AnsiString trigger)
{
    OpenOwnedBound(OraCatalogSql::GetTriggerSource, trigger);
    lines->Clear();
    if (Query->Eof())
        return;
    // DESCR comes first and the body second, each split into lines with empty lines kept; a
    // trigger that is not found leaves lines empty.
    for (const char* field : {"DESCR", "TRIGGER_BODY"})
        AddLines(lines, WithoutCarriageReturns(Query->FieldByName(field)->AsString()), true);
}

bool TOracle::IsObjectValid(AnsiString name, ObjectKind kind)
{
    const AnsiString owner = SplitOwnerName(name);
    OpenBound(*Query, OraCatalogSql::IsObjectValid,
              {{"owner", owner}, {"name", name}, {"type", TypeWord(kind)}});
    // No row, or a STATUS other than VALID, counts as invalid.
    if (Query->Eof() || Flag(*Query, "STATUS", "VALID") != "Y")
        return false;
    // A trigger must also be enabled to count as valid.
    return kind != okTrigger || Flag(*Query, "TRIGGER_STATUS", "ENABLED") == "Y";
}

void TOracle::Compile(AnsiString name, ObjectKind kind, AnsiString source, TStrings* messages,
                      int* errorColumn, int* errorLine)
{
    // Carriage returns are removed before the source is executed.
    source = WithoutCarriageReturns(source);
    AnsiString error;
    try {
        // Any std::exception thrown while executing is kept as text rather than passed on, so the
        // catalog's error rows can still be read afterwards.
        IBaseConnection& connection = *Connection->GetConnection();
        connection.Execute(source);
        // A Java source compiles as it is created; a package body's package compiles both.
        if (kind == okPackage || kind == okPackageBody)
            connection.Execute("alter package " + QuoteName(name) + " compile");
        else if (kind != okJavaSource)
            connection.Execute("alter " + ObjectKindName(kind) + " " + QuoteName(name) +
                               " compile");
    } catch (const std::exception& e) {
        error = e.what();
    }
    // When the catalog holds error rows, they alone become the messages and the caught exception
    // text is dropped.
    if (ReadCompileErrors(name, kind, messages, errorColumn, errorLine))
        return;
    if (error.empty())
        messages->Add("Compile ok");
    else
        AddLines(messages, error, false);
}

bool TOracle::ReadCompileErrors(AnsiString name, ObjectKind kind, TStrings* messages,
                                int* errorColumn, int* errorLine)
{
    const AnsiString owner = SplitOwnerName(name);
    OpenBound(*Query, OraCatalogSql::CompileErrors,
              {{"owner", owner}, {"name", name}, {"type", TypeWord(kind)}});
    // No error rows returns false and leaves errorColumn and errorLine untouched.
    if (Query->Eof())
        return false;
    // The editor shows a head line above the stored lines; columns count from 1 there.
    *errorLine = IntField(*Query, "LINE") + 1;
    *errorColumn = IntField(*Query, "POSITION") + 1;
    // Every error row, the first one included, becomes a message such as "Line: 3 Pos: 5 "
    // followed by the error text.
    for (; !Query->Eof(); Query->Next())
        AddLines(messages,
                 "Line: " + FieldText(*Query, "LINE") + " Pos: " + FieldText(*Query, "POSITION") +
                     " " + Query->FieldByName("TEXT")->AsString(),
                 false);
    return true;
}

bool TOracle::RunLogged(const AnsiString& sql, TStrings* log, const AnsiString& failure)
{
    // Returns false after logging failure for any database error except a lost connection, which
    // propagates along with any other exception type.
    try {
        Connection->GetConnection()->Execute(sql);
        return true;
    } catch (const EDatabaseError& e) {
        if (e.ConnectionLost)
            throw;
        log->Add(failure);
        return false;
    }
}

void TOracle::CompileInvalid(TStrings* log)
{
    using TObject = std::pair<AnsiString, AnsiString>; // name, type
    const auto invalidObjects = [&] {
        std::vector<TObject> objects;
        Query->Open(OraCatalogSql::InvalidPrograms);
        for (Query->First(); !Query->Eof(); Query->Next())
            objects.emplace_back(Query->FieldByName("OBJECT_NAME")->AsString(),
                                 FieldText(*Query, "OBJECT_TYPE"));
        return objects;
    };
    const auto failure = [](const TObject& object) {
        return "Error during compilation of " + object.second + " named " + object.first;
    };
    std::set<TObject> logged;
    // The first listing is kept so that the second pass can tell objects that were already invalid
    // from ones that turned invalid during the run.
    const std::vector<TObject> objects = invalidObjects();
    for (const TObject& object : objects) {
        const auto& [name, type] = object;
        const AnsiString sql =
            type == "PACKAGE BODY"
                ? "alter package " + QuoteName(name) + " compile body"
                : "alter " + ObjectKindName(ProgramKind(type)) + " " + QuoteName(name) + " compile";
        if (!RunLogged(sql, log, failure(object)))
            logged.insert(object);
    }
    // A compile with errors may have reported success: what is still invalid failed.
    for (const TObject& object : invalidObjects())
        if (!logged.count(object) &&
            std::find(objects.begin(), objects.end(), object) != objects.end())
            log->Add(failure(object));
}

void TOracle::CompileInvalidJava(TStrings* log)
{
    // The list is walked twice on a query of its own while the catalog query reads sources.
    const std::shared_ptr<IBaseQuery> list = NewQuery(Connection, false);
    // First every source is recreated from its stored text, then a second pass compiles each one,
    // so all sources exist again before any compile runs.
    list->Open(OraCatalogSql::InvalidJavaSources);
    for (list->First(); !list->Eof(); list->Next()) {
        const AnsiString name = list->FieldByName("OBJECT_NAME")->AsString();
        OpenBound(*Query, OraCatalogSql::JavaSourceText, {{"name", name}});
        // The statement is built by concatenating the TEXT rows as they are, with no separators
        // added.
        AnsiString sql = "create or replace java source named " + JavaSourceName(name) + " as ";
        for (Query->First(); !Query->Eof(); Query->Next())
            sql += Query->FieldByName("TEXT")->AsString();
        RunLogged(sql, log,
                  "Error during creation of " + FieldText(*list, "OBJECT_TYPE") + " named " + name);
    }
    for (list->First(); !list->Eof(); list->Next()) {
        const AnsiString name = list->FieldByName("OBJECT_NAME")->AsString();
        RunLogged("alter java source " + JavaSourceName(name) + " compile", log,
                  "Error during compilation of " + FieldText(*list, "OBJECT_TYPE") + " named " +
                      name);
    }
}

// Renames and rebuild

AnsiString TOracle::RenameTableSQL(AnsiString oldName, AnsiString newName)
{
    // The owner SplitOwnerName returns goes unused, and RENAME takes oldName as that call leaves
    // it.
    SplitOwnerName(oldName);
    return "RENAME " + QuoteName(oldName) + " TO " + QuoteName(newName);
}

// The rename dialogs' names go in as the user typed them.
AnsiString TOracle::RenameColumnSQL(AnsiString table, AnsiString oldColumn, AnsiString newColumn)
{
    return "ALTER TABLE " + table + "\nRENAME COLUMN " + oldColumn + " TO " + newColumn;
}

AnsiString TOracle::RenameIndexSQL(AnsiString, AnsiString oldIndex, AnsiString newIndex)
{
    // The table argument is unused, and the index names go in unquoted.
    return "ALTER INDEX " + oldIndex + "\nRENAME TO " + newIndex;
}

void TOracle::RebuildIndex(AnsiString index)
{
    // Runs directly on the connection, so any error reaches the caller.
    Connection->GetConnection()->Execute("alter index " + QuoteName(index) +
                                         " rebuild compute statistics");
}

AnsiString TOracle::NewObjectName(AnsiString name)
{
    // Only the owner is quoted: SCOTT with EMP gives "SCOTT.EMP", while the name part is used as
    // given. With no CurrentUser, the name comes back alone.
    return CurrentUser.empty() ? name : QuoteSimpleName(CurrentUser) + "." + name;
}

AnsiString TOracle::QuoteSimpleName(AnsiString name)
{
    // Passes the ReservedWords function itself, not its set, with upper-case folding and double
    // quotes on both sides.
    return QuoteIdentifier(name, IdentifierCase::FoldsUpper, '"', '"', ReservedWords);
}
