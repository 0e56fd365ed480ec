/*
 * Implements the PostgreSQL dialect: it reads the server's catalogs through the statements in
 * PgCatalogSql, fills the browser's lists and grids from them, composes rename, drop and create
 * texts, and compiles, enables and disables triggers. Nearly every method runs on the one shared
 * Query, binding ":name" parameters through OpenBound and reading the result before the next call
 * replaces it. Where a column, key or argument list must be read while Query is still being
 * walked, a second query from NewQuery is used. SchemaOid, set by SetCurrentSchema, scopes the
 * schema reads: it is bound, or pasted as a digits-only literal into statements handed out as
 * text, and it is "0" when the namespace is not found. The constructor reads PrettyArg and
 * ReservedWords, which later statement texts and all quoting depend on, and the schema name is
 * cached per SchemaOid so composed statements need not ask the server again.
 */
#include "dialects/TPostgreSQL.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <utility>

#include "core/Exception.h"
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
#include "dialects/PgCatalogSql.h"

namespace
{

using TBindings = DialectRows::TBindings;

// Reads the field's string straight from the query's field object; it is used where a value is
// compared exactly or passed on as the server wrote it, such as kind letters, options and sources.
AnsiString RawText(IBaseQuery& query, const AnsiString& field)
{
    return query.FieldByName(field)->AsString();
}

// True only when FieldText gives exactly "True"; any other text, including an empty one, counts as
// false.
bool FieldIsTrue(IBaseQuery& query, const AnsiString& field)
{
    return FieldText(query, field) == "True";
}

// The field of the first row, "" when the result has none.
AnsiString FirstRowText(IBaseQuery& query, const AnsiString& field)
{
    return query.Eof() ? "" : FieldText(query, field);
}

// The name in the first row as stored, "" when the result has none.
AnsiString FirstRowName(IBaseQuery& query, const AnsiString& field)
{
    return query.Eof() ? "" : NameText(query, field);
}

// Sets the values of the next statement's ":name" parameters; an empty value binds as NULL,
// so a missing object matches nothing instead of breaking the statement.
void Bind(IBaseQuery& query, TBindings values)
{
    DialectRows::Bind(query, values, DialectRows::EmptyValue::Null);
}

// Binds first and then opens, so the values apply to this statement. It returns what Open returns,
// and ProcedureCallName, FindTrigger and CreateSequenceSQL treat that result as "found".
bool OpenBound(IBaseQuery& query, const AnsiString& sql, TBindings values)
{
    Bind(query, values);
    return query.Open(sql);
}

// Accepts 1 to 10 decimal digits and nothing else: "16384" passes, while "", "12a" and "-1" fail.
// GetSource, FindTrigger and ProcedureCallName refuse any other text before it reaches a
// statement, and OidLiteral relies on this check before pasting.
bool IsOidText(const AnsiString& text)
{
    return !text.empty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An OID pasted into a statement handed out as text: only digits, else a NULL that matches
// nothing.
AnsiString OidLiteral(const AnsiString& oid)
{
    // For example, "2200" is pasted as it stands, while "abc" or "" become NULL.
    return IsOidText(oid) ? oid : "NULL";
}

// Puts ", " only between items: {"a", "b", "c"} gives "a, b, c", and an empty vector gives "".
AnsiString Joined(const std::vector<AnsiString>& items)
{
    AnsiString text;
    for (size_t i = 0; i < items.size(); ++i)
        text += (i ? ", " : "") + items[i];
    return text;
}

// Every row's field as stored, joined by ", ".
AnsiString JoinedField(IBaseQuery& query, const AnsiString& field)
{
    std::vector<AnsiString> items;
    // Starts from First, so rows already passed by an earlier read of the same query are not
    // skipped; an empty result yields "".
    for (query.First(); !query.Eof(); query.Next())
        items.push_back(RawText(query, field));
    return Joined(items);
}

void AddPropertyRow(TVirtualGridModel* grid, const AnsiString& name, const AnsiString& value)
{
    // Appends after the current last row: a grid holding 3 rows gets this one at index 3, with the
    // caption in column 0 and the value in column 1.
    const int row = grid->GetRowCount();
    grid->SetCells(0, row, name);
    grid->SetCells(1, row, value);
}

// The ConstraintType letter of pg_constraint.contype: "f" (foreign key) becomes "R".
AnsiString ConstraintLetter(const AnsiString& contype)
{
    // For example, "p" gives "P", "u" gives "U", "c" gives "C" and "f" gives "R".
    const AnsiString letter = UpperCase(contype);
    return letter == "F" ? "R" : letter;
}

// A statement the server wrote, as lines ended by ";".
void AddServerStatement(TStrings* lines, AnsiString text)
{
    // Trailing whitespace is removed first so the ";" sits right after the last character: a text
    // ending in ")\n" ends in ");".
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    // An empty or all-whitespace text adds nothing, not a lone ";".
    if (text.empty())
        return;
    TStrings statement;
    // The text goes through a TStrings so it is split into lines, and each line is appended to the
    // caller's lines without clearing them.
    statement.SetText(text + ";");
    for (const AnsiString& line : statement)
        lines->Add(line);
}

// Whether a source replaces the object it names in place.
bool IsReplacingSource(const AnsiString& source)
{
    // Matches only at the very start after optional whitespace, ignores case, and needs whitespace
    // after REPLACE. So "  create or replace trigger t" matches, while "CREATE TRIGGER t" or text
    // with a comment before CREATE does not; Compile uses this to decide whether the old trigger
    // is dropped first.
    static const std::regex replacing(R"(^\s*CREATE\s+OR\s+REPLACE\s)", std::regex::icase);
    return std::regex_search(source, replacing);
}

// Newline-separated type names, returned unchanged by GetDataTypes.
const char* const DataTypes =
    "bigint\nbigserial\nbit\nbit varying\nboolean\nbox\nbytea\ncharacter varying\ncharacter\n"
    "cidr\ncircle\ndate\ndouble precision\ninet\ninteger\ninterval\nline\nlseg\nmacaddr\nmoney\n"
    "numeric\npath\npoint\npolygon\nreal\nsmallint\nserial\ntext\ntime\ntimestamp";

} // namespace

// Renders a catalog type name followed by "[]" when isArray and a modifier derived from typmod; a
// typmod of -1 means no modifier. The type name is tested upper-cased but returned in its own
// case.
AnsiString FormatPgType(AnsiString typeName, bool isArray, int typmod)
{
    AnsiString modifier;
    if (typmod != -1) {
        const AnsiString upper = UpperCase(typeName);
        if (upper == "NUMERIC") {
            // NUMERIC packs precision and scale after subtracting 4: numeric(12,2) has typmod
            // (12<<16 | 2) + 4 = 786438, so value is 786434, precision 12 and scale 2, giving
            // "(12,2)". A zero scale is left out, giving "(12)".
            const int value = typmod - 4;
            const int scale = value & 65535;
            modifier = std::to_string(value >> 16) + (scale ? "," + std::to_string(scale) : "");
        } else if (upper.find("TIME") != AnsiString::npos || upper == "INTERVAL" ||
                   upper == "BIT") {
            // Names containing TIME, and INTERVAL and BIT, use typmod as it is: a timestamp with
            // typmod 3 gives "(3)".
            modifier = std::to_string(typmod);
        } else {
            // Every other type subtracts 4: varchar with typmod 24 gives "(20)".
            modifier = std::to_string(typmod - 4);
        }
        modifier = "(" + modifier + ")";
    }
    return typeName + (isArray ? "[]" : "") + modifier;
}

// Init runs first. The probe then fixes PrettyArg for every "#pretty#" spliced later, and the
// reserved words are read before QuoteName or QuoteSimpleName can quote anything.
TPostgreSQL::TPostgreSQL(std::shared_ptr<IBaseQuery> query) : ISQL(std::move(query))
{
    Init();
    ProbePrettyExpr();
    ReadReservedWords();
}

TPostgreSQL::~TPostgreSQL() = default;

// CurrentUser is later bound as ":currentuser" when triggers are listed or their source is read.
void TPostgreSQL::ReadCurrentUser()
{
    Query->Open(PgCatalogSql::ReadCurrentUser);
    CurrentUser = RawText(*Query, "usr");
}

void TPostgreSQL::ReadVersion()
{
    Query->Open(PgCatalogSql::ReadVersion);
    Version = RawText(*Query, "ver");
}

void TPostgreSQL::ProbePrettyExpr()
{
    // PrettyArg is ", true" when the probe statement opens and "" when it fails. GetIndexBaseSQL
    // and GetConstraintBaseSQL paste it for "#pretty#".
    PrettyArg = Query->Open(PgCatalogSql::ProbePrettyExpr) ? ", true" : "";
}

void TPostgreSQL::ReadReservedWords()
{
    Query->Open(PgCatalogSql::ReservedWords);
    // Cleared first, so a second read replaces the set instead of merging into it; duplicate words
    // collapse in the set.
    ReservedWords.clear();
    for (Query->First(); !Query->Eof(); Query->Next())
        ReservedWords.insert(RawText(*Query, "word"));
}

AnsiString TPostgreSQL::QuoteName(AnsiString name)
{
    // Both quoting methods use double quotes, lower-case folding and ReservedWords, so both depend
    // on ReadReservedWords having run. This one goes through QuoteOwnerName, while QuoteSimpleName
    // and QualifiedName go through QuoteIdentifier.
    return QuoteOwnerName(name, IdentifierCase::FoldsLower, '"', '"', ReservedWords);
}

AnsiString TPostgreSQL::QuoteSimpleName(AnsiString name)
{
    return QuoteIdentifier(name, IdentifierCase::FoldsLower, '"', '"', ReservedWords);
}

namespace
{

// The type of a listed column type without its modifier: an array's element type.
AnsiString BaseTypeName(const AnsiString& listed)
{
    // The name stops at the first "[" or "(": "_int4[]" gives "_int4" and "numeric(12,2)" gives
    // "numeric".
    const AnsiString name = listed.substr(0, listed.find_first_of("[("));
    const bool array = listed.find("[]") != AnsiString::npos;
    // Only an array loses a leading "_": "_int4[]" becomes "int4", "integer[]" stays "integer",
    // and "_foo" without "[]" keeps its underscore.
    return array && name.starts_with("_") ? name.substr(1) : name;
}

} // namespace

// A value goes as the text the server gave and is read by the server in the column's type: a
// time zone's offset, a repeated hour of the autumn change, a float's digits stay as stored.
void TPostgreSQL::CompleteWrites(TTableWrites& writes, TDataSet& data, const TRowLocator& fields)
{
    writes.ValuesAsText = true;
    // The clause starts on its own line and lists the same columns that RowSelectList gives for
    // reading rows through fields.
    writes.Returning = "\nRETURNING " + RowSelectList(data, fields);
    writes.UpdateReturns = true;
}

AnsiString TPostgreSQL::ColumnMatch(const TRowLocator::TColumn& column, const AnsiString& parameter,
                                    bool nullSafe)
{
    // Types in this set are compared as text on both sides instead of with "=".
    static const std::set<AnsiString> withoutEquality = {
        "json", "xml", "point", "polygon", "jsonpath", "txid_snapshot", "pg_snapshot", "refcursor"};
    const AnsiString type = BaseTypeName(column.Type);
    // A float column with no listed type gets no condition at all: "" instead of a comparison.
    if (type.empty() && column.FieldType == ftFloat)
        return "";
    AnsiString name = QuoteSimpleName(column.Name);
    AnsiString value = parameter;
    // A type without "=" is compared by the text the server wrote of it, which is the text
    // read; a real travels as double precision and is read back as a real.
    if (withoutEquality.count(type)) {
        name = "CAST(" + name + " AS text)";
        value = "CAST(" + parameter + " AS text)";
    } else if (type == "float4" && column.Type == type) {
        value = "CAST(" + parameter + " AS real)";
    }
    // With nullSafe, NULL matches NULL. For a json column the result reads CAST(name AS text) IS
    // NOT DISTINCT FROM CAST(:p AS text), where name is the quoted column name; an integer column
    // without nullSafe gives "name = :p".
    return name + (nullSafe ? " IS NOT DISTINCT FROM " : " = ") + value;
}

AnsiString TPostgreSQL::SchemaObjectName(AnsiString name)
{
    // Before a schema is browsed the search path is all there is to go by.
    const AnsiString schema = CurrentSchemaName();
    // With no schema name the name is quoted alone and left to the search path. Otherwise the
    // schema and the name are quoted separately, so "public" and "orders" become public.orders,
    // quoted only where needed.
    return schema.empty() ? QuoteSimpleName(name) : QualifiedName(schema, name);
}

AnsiString TPostgreSQL::QualifiedName(const AnsiString& schema, const AnsiString& name)
{
    // Both parts are known apart: a "." inside either stays part of its name.
    return QuoteIdentifier(schema, IdentifierCase::FoldsLower, '"', '"', ReservedWords) + "." +
           QuoteIdentifier(name, IdentifierCase::FoldsLower, '"', '"', ReservedWords);
}

// Namespaces

AnsiString TPostgreSQL::GetSchemasSQL()
{
    return PgCatalogSql::GetSchemas;
}

void TPostgreSQL::FillSchemas(TStrings* list)
{
    list->Clear();
    Query->Open(GetSchemasSQL());
    list->Clear();
    // One entry per row from the NSPNAME field, in the order the statement returns them.
    for (Query->First(); !Query->Eof(); Query->Next())
        list->Add(NameText(*Query, "NSPNAME"));
}

void TPostgreSQL::SetCurrentSchema(AnsiString name)
{
    // SchemaOid becomes the OID the lookup returns, or "0" when no namespace has that name; every
    // schema-scoped read below binds or pastes it.
    OpenBound(*Query, PgCatalogSql::SetCurrentSchema, {{"name", name}});
    const AnsiString oid = FirstRowText(*Query, "OID");
    SchemaOid = oid.empty() ? "0" : oid;
    // Found by that very name: the statements composed later need not read it again (they may
    // be composed on the window's thread, which asks the server nothing).
    if (!oid.empty()) {
        schemaName_ = name;
        schemaNameOid_ = SchemaOid;
    }
}

// Composed statements ask for it while the data grid may still page its rows in on the same
// session (where another statement would end that result): read once per browsed namespace.
AnsiString TPostgreSQL::CurrentSchemaName()
{
    // The cache holds only while schemaNameOid_ equals SchemaOid. After SetCurrentSchema finds a
    // name they match and no statement runs; after a failed lookup they differ, so the name is
    // read once for the new SchemaOid, and a read with no row caches "".
    if (schemaNameOid_ != SchemaOid) {
        OpenBound(*Query, PgCatalogSql::CurrentSchemaName, {{"schemaoid", SchemaOid}});
        schemaName_ = FirstRowName(*Query, "NSPNAME");
        schemaNameOid_ = SchemaOid;
    }
    return schemaName_;
}

AnsiString TPostgreSQL::GetRelationOid(AnsiString name)
{
    // The relation is looked up in the browsed namespace only; "0" means no such relation, and
    // ShowSequenceProperties tests for it.
    OpenBound(*Query, PgCatalogSql::GetRelationOid, {{"name", name}, {"schemaoid", SchemaOid}});
    const AnsiString oid = FirstRowText(*Query, "oid");
    return oid.empty() ? "0" : oid;
}

// Relation lists

AnsiString TPostgreSQL::GetTablesSQL(bool includeSystem, AnsiString)
{
    // "#system#" becomes the system-kind fragment only when includeSystem is set, otherwise
    // nothing. The schema OID goes in as a literal through OidLiteral, since the text is handed
    // out and run without these bindings.
    const AnsiString sql = ReplaceAll(PgCatalogSql::GetTables, "#system#",
                                      includeSystem ? PgCatalogSql::GetTablesSystemKind : "");
    return ReplaceAll(sql, "#schemaoid#", OidLiteral(SchemaOid));
}

AnsiString TPostgreSQL::GetViewsSQL(bool, AnsiString)
{
    return ReplaceAll(PgCatalogSql::GetViews, "#schemaoid#", OidLiteral(SchemaOid));
}

AnsiString TPostgreSQL::GetSequencesSQL(bool, AnsiString)
{
    return ReplaceAll(PgCatalogSql::GetSequences, "#schemaoid#", OidLiteral(SchemaOid));
}

void TPostgreSQL::FillInheritance(TStrings* list, AnsiString table)
{
    list->Clear();
    // The table is first resolved to its OID in the browsed namespace, and its parents are then
    // read by that OID. Each parent reads "schema.name", or the bare name when its schema comes
    // back empty.
    const AnsiString oid = GetRelationOid(table);
    OpenBound(*Query, PgCatalogSql::FillInheritance, {{"reloid", oid}});
    list->Clear();
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const AnsiString schema = NameText(*Query, "nspname");
        const AnsiString name = NameText(*Query, "relname");
        list->Add(schema.empty() ? name : schema + "." + name);
    }
}

// Users, tablespaces, domains, type names

void TPostgreSQL::OpenUsers(std::shared_ptr<IBaseQuery> query)
{
    // Opens on the caller's query, leaving this object's Query and its current result alone.
    query->Open(PgCatalogSql::OpenUsers);
}

void TPostgreSQL::FillTablespaceNames(TStrings* list)
{
    list->Clear();
    Query->Open(PgCatalogSql::FillTablespaceNames);
    list->Clear();
    for (Query->First(); !Query->Eof(); Query->Next())
        list->Add(NameText(*Query, "spcname"));
}

void TPostgreSQL::FillTablespaces(TVirtualGridModel* grid)
{
    Query->Open(PgCatalogSql::FillTablespaces);
    // The grid takes its rows and columns straight from the opened dataset.
    grid->GetFromDataSet(Query->Dataset);
}

AnsiString TPostgreSQL::GetDomainBaseSQL()
{
    return PgCatalogSql::GetDomainBase;
}

void TPostgreSQL::FillTypes(TVirtualGridModel* grid)
{
    FillGuarded(grid, [&] {
        OpenBound(*Query, GetDomainBaseSQL() + PgCatalogSql::FillTypesTail,
                  {{"schemaoid", SchemaOid}});
        // Row indexes count from 0 in result order; only column 0, the domain name, is written.
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row)
            grid->SetCells(0, row, FieldText(*Query, "Domain name"));
    });
}

AnsiString TPostgreSQL::GetDataTypes()
{
    return DataTypes;
}

// DDL texts: the objects by their stored names in the browsed schema; a new name is the name
// to be stored, quoted where it needs it.

AnsiString TPostgreSQL::RenameTableSQL(AnsiString oldName, AnsiString newName)
{
    // Only the old name is qualified, because PostgreSQL's RENAME TO takes a bare name and the
    // table stays in its schema.
    return "ALTER TABLE " + SchemaObjectName(oldName) + "\nRENAME TO " + QuoteSimpleName(newName);
}

AnsiString TPostgreSQL::RenameColumnSQL(AnsiString table, AnsiString oldColumn,
                                        AnsiString newColumn)
{
    return "ALTER TABLE " + SchemaObjectName(table) + "\nRENAME COLUMN " +
           QuoteSimpleName(oldColumn) + " TO " + QuoteSimpleName(newColumn);
}

// The table argument is ignored; the index is resolved in the browsed schema like any other
// relation.
AnsiString TPostgreSQL::RenameIndexSQL(AnsiString, AnsiString oldIndex, AnsiString newIndex)
{
    return "ALTER INDEX " + SchemaObjectName(oldIndex) + "\nRENAME TO " + QuoteSimpleName(newIndex);
}

void TPostgreSQL::DropProgram(AnsiString name, ObjectKind kind)
{
    // Only triggers take this path; every other kind goes to the base class.
    if (kind != okTrigger) {
        ISQL::DropProgram(name, kind);
        return;
    }
    // A trigger belongs to its table: the browsed schema's table that has one of this name.
    OpenBound(*Query, PgCatalogSql::TriggerTable, {{"schemaoid", SchemaOid}, {"name", name}});
    // Throws rather than dropping when no table in the browsed schema has a trigger of that name;
    // with several matches, the first row's table is used.
    if (Query->Eof())
        throw Exception("There is no trigger " + name + " in this schema");
    // DROP TRIGGER needs its table, so the statement names the trigger and the schema-qualified
    // table read from the first row.
    Connection->GetConnection()->Execute("DROP TRIGGER " + QuoteSimpleName(name) + " ON " +
                                         SchemaObjectName(NameText(*Query, "relname")));
}

void TPostgreSQL::DropTableObject(AnsiString name, TableKind kind)
{
    if (kind == tkView) {
        OpenBound(*Query, PgCatalogSql::RelationKind, {{"schemaoid", SchemaOid}, {"name", name}});
        // A materialized view needs DROP MATERIALIZED VIEW; a plain view, or a name with no row,
        // falls through to the base drop.
        if (FirstRowText(*Query, "relkind") == "m") {
            Connection->GetConnection()->Execute("drop materialized view " +
                                                 SchemaObjectName(name));
            return;
        }
    }
    ISQL::DropTableObject(name, kind);
}

AnsiString TPostgreSQL::ProcedureCallName(AnsiString name, AnsiString id)
{
    // Falls back to the plain name when id is not an OID or the signature statement fails to open;
    // otherwise it returns the server's signature text for that OID.
    if (!IsOidText(id) || !OpenBound(*Query, PgCatalogSql::RoutineSignature, {{"oid", id}}))
        return name;
    return RawText(*Query, "signature");
}

AnsiString TPostgreSQL::NewObjectName(AnsiString name)
{
    const AnsiString schema = CurrentSchemaName();
    // Only the schema is quoted; the name is appended as given, so "sales" and new_table become
    // sales.new_table, and the caller supplies the name already in its stored form.
    return schema.empty() ? name : QuoteSimpleName(schema) + "." + name;
}

AnsiString TPostgreSQL::NewObjectOwner()
{
    return QuoteSimpleName(CurrentSchemaName());
}

void TPostgreSQL::RebuildIndex(AnsiString index)
{
    // The index lists show the current namespace's indexes; FORCE left REINDEX in 12.
    Connection->GetConnection()->Execute("REINDEX INDEX " + SchemaObjectName(index));
}

// Columns

AnsiString TPostgreSQL::GetColumnsSQL(AnsiString)
{
    // The column statement depends on the server release: identity fields from 10 and
    // generated-column fields from 12, otherwise the matching No... fragment. Sequence start
    // options are always pasted, and the table argument is unused because callers bind the table
    // as ":name".
    IBaseConnection& connection = *Connection->GetConnection();
    const bool identities = connection.ServerVersionAtLeast(10, 0);
    const bool generated = connection.ServerVersionAtLeast(12, 0);
    AnsiString sql =
        ReplaceAll(PgCatalogSql::GetColumns, "#identity#",
                   identities ? PgCatalogSql::IdentityColumns : PgCatalogSql::NoIdentityColumns);
    sql = ReplaceAll(sql, "#generated#",
                     generated ? PgCatalogSql::GeneratedColumns : PgCatalogSql::NoGeneratedColumns);
    return ReplaceAll(sql, "#startoptions#", PgCatalogSql::SequenceStartOptions);
}

void TPostgreSQL::OpenColumns(const AnsiString& table)
{
    // Binds the browsed schema and the table; FillColumns and FillColumnNames read Query right
    // after this call.
    OpenBound(*Query, GetColumnsSQL(table), {{"schemaoid", SchemaOid}, {"name", table}});
}

namespace
{

// An array column reads as the server writes its type ("integer[]", "numeric(12,2)[]"), not by
// the catalog's name of the array type ("_int4").
AnsiString ColumnTypeText(IBaseQuery& query)
{
    // An array column uses the ARRAYTYPE text as written. Otherwise TYPNAME and ATTTYPMOD go
    // through FormatPgType, so varchar with typmod 24 gives "varchar(20)".
    const AnsiString array = FieldText(query, "ARRAYTYPE");
    if (!array.empty())
        return array;
    return FormatPgType(FieldText(query, "TYPNAME"), false,
                        query.FieldByName("ATTTYPMOD")->AsInteger());
}

AnsiString IdentityClause(IBaseQuery& query)
{
    const AnsiString kind = RawText(query, "identitykind");
    // Only "a" and "d" produce a clause: "a" gives "generated always as identity (options)" and
    // "d" gives "generated by default as identity (options)". Any other value gives "".
    if (kind != "a" && kind != "d")
        return "";
    return AnsiString("generated ") + (kind == "a" ? "always" : "by default") + " as identity (" +
           RawText(query, "identityoptions") + ")";
}

bool IsCharacterType(const AnsiString& typeText)
{
    // A substring test on the upper-cased text: "character varying(20)", "name" and "text[]" count
    // as character types, while "integer" and "bytea" do not.
    const AnsiString upper = UpperCase(typeText);
    return Contains(upper, "CHAR") || Contains(upper, "NAME") || Contains(upper, "TEXT");
}

} // namespace

void TPostgreSQL::FillColumnNames(TStrings* insertList, TStrings* itemList, AnsiString table)
{
    OpenColumns(table);
    WriteColumnNames(insertList, itemList);
}

void TPostgreSQL::FillOwnedColumnNames(TStrings* insertList, TStrings* itemList, AnsiString owner,
                                       AnsiString table)
{
    // With no owner, the browsed schema is used.
    if (owner.empty())
        return FillColumnNames(insertList, itemList, table);
    // The owner's OID is read with the same lookup SetCurrentSchema uses but is kept only locally,
    // so SchemaOid and the cached schema name stay as they were; an unknown owner binds "0".
    OpenBound(*Query, PgCatalogSql::SetCurrentSchema, {{"name", owner}});
    const AnsiString oid = FirstRowText(*Query, "OID");
    OpenBound(*Query, GetColumnsSQL(table),
              {{"schemaoid", oid.empty() ? "0" : oid}, {"name", table}});
    WriteColumnNames(insertList, itemList);
}

void TPostgreSQL::WriteColumnNames(TStrings* insertList, TStrings* itemList)
{
    // Both lists are cleared first, so they hold only this result.
    insertList->Clear();
    itemList->Clear();
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const AnsiString name = NameText(*Query, "ATTNAME");
        const AnsiString type = ColumnTypeText(*Query);
        const AnsiString colour = IsCharacterType(type) ? "{clGreen}" : "{clNavy}";
        // For example, itemList gets "amount\column{}\color{clNavy}numeric(12,2)" while insertList
        // gets only "amount".
        itemList->Add(name + "\\column{}\\color" + colour + type);
        insertList->Add(name);
    }
}

void TPostgreSQL::FillColumns(TVirtualGridModel* grid, AnsiString table)
{
    FillGuarded(grid, [&] {
        OpenColumns(table);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            const bool notNull = FieldIsTrue(*Query, "ATTNOTNULL");
            grid->SetCells(0, row, NameText(*Query, "ATTNAME"));
            grid->SetCells(1, row, ColumnTypeText(*Query));
            // NOT NULL shows both as the row's check mark and as "Y" in column 2; column 4 is not
            // written here.
            grid->SetChecked(row, notNull);
            grid->SetCells(2, row, notNull ? "Y" : "");
            grid->SetCells(3, row, FieldText(*Query, "ADSRC"));
            grid->SetCells(5, row, FieldText(*Query, "DESCRIPTION"));
            grid->SetCells(6, row, IdentityClause(*Query));
            // Identity "always" and generated columns take no value of the user's.
            const bool computed =
                RawText(*Query, "identitykind") == "a" || RawText(*Query, "generatedkind") == "s";
            grid->SetCells(7, row, computed ? "Y" : "");
        }
    });
}

// Indexes

AnsiString TPostgreSQL::GetIndexBaseSQL()
{
    return ReplaceAll(PgCatalogSql::GetIndexBase, "#pretty#", PrettyArg);
}

AnsiString TPostgreSQL::IndexColumnNames(IBaseQuery& query, const AnsiString& indexOid)
{
    // Reads on the query passed in, which need not be Query. Each column gets " DESC" when it is
    // descending, giving e.g. "a, b DESC".
    OpenBound(query, PgCatalogSql::IndexColumns, {{"oid", indexOid}});
    std::vector<AnsiString> columns;
    for (query.First(); !query.Eof(); query.Next())
        columns.push_back(RawText(query, "attname") +
                          (FieldIsTrue(query, "descending") ? " DESC" : ""));
    return Joined(columns);
}

namespace
{

AnsiString IndexTypeText(IBaseQuery& query)
{
    AnsiString text;
    // Flags append in this order and the leading space is trimmed: primary with unique gives
    // "PRIMARY UNIQUE", unique alone gives "UNIQUE", and no flag gives "NORMAL".
    if (FieldIsTrue(query, "indisprimary"))
        text += "PRIMARY";
    if (FieldIsTrue(query, "indisunique"))
        text += " UNIQUE";
    if (FieldIsTrue(query, "indisclustered"))
        text += " CLUSTERED";
    return text.empty() ? "NORMAL" : Trimmed(text);
}

} // namespace

void TPostgreSQL::FillIndexes(TVirtualGridModel* grid, AnsiString table)
{
    // Column 3's caption is set before the guarded fill runs.
    grid->SetCaption(3, "Tablespace");
    FillGuarded(grid, [&] {
        const AnsiString oid = GetRelationOid(table);
        OpenBound(*Query, GetIndexBaseSQL() + PgCatalogSql::FillIndexesTail, {{"reloid", oid}});
        // One extra query serves every row's column list, so IndexColumnNames never reopens Query
        // while the loop is still walking it.
        const std::shared_ptr<IBaseQuery> columns = NewQuery(Connection, false);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, NameText(*Query, "idxname"));
            grid->SetCells(1, row, IndexColumnNames(*columns, FieldText(*Query, "oid")));
            grid->SetCells(2, row, IndexTypeText(*Query));
            grid->SetCells(3, row, FieldText(*Query, "tablespace"));
            // Left behind by a CREATE INDEX CONCURRENTLY that failed: kept up, never used.
            if (!FieldIsTrue(*Query, "indisvalid"))
                grid->SetCells(4, row, "INVALID");
        }
    });
}

void TPostgreSQL::FillAllIndexes(TVirtualGridModel* grid)
{
    FillGuarded(grid, [&] {
        OpenBound(*Query, PgCatalogSql::FillAllIndexes, {{"schemaoid", SchemaOid}});
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row)
            grid->SetCells(0, row, NameText(*Query, "RELNAME"));
    });
}

void TPostgreSQL::ShowIndexProperties(TVirtualGridModel* grid, AnsiString index)
{
    // The same statement and bindings run twice: once through ShowQueryAsProperties for the grid,
    // and again on Query so the first row's oid can feed the Columns row, which is appended last.
    const AnsiString sql = GetIndexBaseSQL() + PgCatalogSql::ShowIndexPropertiesTail;
    const TBindings values = {{"schemaoid", SchemaOid}, {"name", index}};
    Bind(*Query, values);
    ShowQueryAsProperties(grid, sql, true);
    OpenBound(*Query, sql, values);
    AddIndexColumnsRow(grid, FirstRowText(*Query, "oid"));
}

void TPostgreSQL::AddIndexColumnsRow(TVirtualGridModel* grid, const AnsiString& indexOid)
{
    // Runs on Query itself, so its current result is replaced.
    AddPropertyRow(grid, "Columns", IndexColumnNames(*Query, indexOid));
}

// Constraints

AnsiString TPostgreSQL::GetConstraintBaseSQL()
{
    // conenforced is read only from release 18; before that a literal true makes every constraint
    // read as enforced.
    const bool enforcement = Connection->GetConnection()->ServerVersionAtLeast(18, 0);
    return ReplaceAll(ReplaceAll(PgCatalogSql::GetConstraintBase, "#pretty#", PrettyArg),
                      "#enforced#", enforcement ? "conenforced" : "true");
}

AnsiString TPostgreSQL::GetKeyColumnNames(AnsiString relationOid, AnsiString keyArray)
{
    // A key array text of two characters or fewer, such as "{}", holds no keys, so "" is returned
    // and no statement runs.
    if (keyArray.size() <= 2)
        return "";
    // A query of its own, since FillConstraints calls this while walking Query.
    const std::shared_ptr<IBaseQuery> query = NewQuery(Connection, false);
    OpenBound(*query, PgCatalogSql::KeyColumnNames, {{"keys", keyArray}, {"reloid", relationOid}});
    return JoinedField(*query, "attname");
}

void TPostgreSQL::FillConstraints(TVirtualGridModel* grid, AnsiString table)
{
    FillGuarded(grid, [&] {
        OpenBound(*Query, GetConstraintBaseSQL() + PgCatalogSql::FillConstraintsTail,
                  {{"name", table}, {"schemaoid", SchemaOid}});
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, NameText(*Query, "conname"));
            grid->SetCells(2, row, FieldText(*Query, "confdeltype"));
            grid->SetCells(3, row, FieldText(*Query, "confupdtype"));
            grid->SetCells(4, row, FieldText(*Query, "check"));
            grid->SetCells(5, row, NameText(*Query, "reftable"));
            // Column 6 lists the referenced table's key columns, resolved through confrelid;
            // column 8 lists the constraint's own columns, resolved through tableoid.
            grid->SetCells(
                6, row,
                GetKeyColumnNames(FieldText(*Query, "confrelid"), FieldText(*Query, "refkey")));
            grid->SetCells(
                8, row,
                GetKeyColumnNames(FieldText(*Query, "tableoid"), FieldText(*Query, "conkey")));
            grid->SetCells(9, row, ConstraintLetter(FieldText(*Query, "contype")));
            // NOT VALID (the rows already there unchecked) or NOT ENFORCED.
            const bool inForce =
                FieldIsTrue(*Query, "convalidated") && FieldIsTrue(*Query, "conenforced");
            grid->SetCells(10, row, inForce ? "Y" : "N");
        }
    });
}

bool TPostgreSQL::FillSchemaColumns(TVirtualGridModel* grid, AnsiString)
{
    // Always returns true; the schema argument is unused and SchemaOid decides which columns are
    // listed.
    FillGuarded(grid, [&] {
        OpenBound(*Query, PgCatalogSql::SchemaColumns, {{"schemaoid", SchemaOid}});
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, NameText(*Query, "tabname"));
            grid->SetCells(1, row, NameText(*Query, "attname"));
            grid->SetCells(2, row, ColumnTypeText(*Query));
        }
    });
    return true;
}

bool TPostgreSQL::FillSchemaKeys(TVirtualGridModel* grid, AnsiString)
{
    FillGuarded(grid, [&] {
        OpenBound(*Query, PgCatalogSql::SchemaKeys, {{"schemaoid", SchemaOid}});
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, NameText(*Query, "tabname"));
            grid->SetCells(1, row, NameText(*Query, "attname"));
            grid->SetCells(2, row, ConstraintLetter(FieldText(*Query, "contype")));
            grid->SetCells(3, row, NameText(*Query, "reftable"));
        }
    });
    return true;
}

void TPostgreSQL::FillAllConstraints(TVirtualGridModel* grid)
{
    OpenBound(*Query, GetConstraintBaseSQL() + PgCatalogSql::FillAllConstraintsTail,
              {{"schemaoid", SchemaOid}});
    FillGuarded(grid, [&] {
        // Covers the whole browsed namespace; only the constraint name and its type letter are
        // shown.
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, NameText(*Query, "CONNAME"));
            grid->SetCells(2, row, ConstraintLetter(FieldText(*Query, "contype")));
        }
    });
}

void TPostgreSQL::ShowConstraintProperties(TVirtualGridModel* grid, AnsiString constraint)
{
    // The bindings are set on Query before ShowQueryAsProperties runs the constraint statement
    // with them.
    Bind(*Query, {{"name", constraint}, {"schemaoid", SchemaOid}});
    ShowQueryAsProperties(grid, GetConstraintBaseSQL() + PgCatalogSql::ShowConstraintPropertiesTail,
                          true);
}

// Property grids

void TPostgreSQL::ShowTableProperties(TVirtualGridModel* grid, AnsiString table)
{
    // Rows come in a fixed order: Inheritance yes or no, one "Inherited from" row per parent,
    // Description, then the rows ShowQueryAsProperties adds.
    grid->Clear();
    TStrings parents;
    FillInheritance(&parents, table);
    AddPropertyRow(grid, "Inheritance", parents.IsEmpty() ? "no" : "yes");
    for (const AnsiString& parent : parents)
        AddPropertyRow(grid, "Inherited from", parent);
    // FillInheritance has already used Query; the table's OID is read again for the description.
    OpenBound(*Query, PgCatalogSql::Description, {{"reloid", GetRelationOid(table)}});
    AddPropertyRow(grid, "Description", FirstRowText(*Query, "DESCRIPTION"));
    Bind(*Query, {{"name", table}, {"schemaoid", SchemaOid}});
    ShowQueryAsProperties(grid, PgCatalogSql::ShowTableProperties, false);
}

void TPostgreSQL::ShowViewProperties(TVirtualGridModel* grid, AnsiString view)
{
    Bind(*Query, {{"name", view}, {"schemaoid", SchemaOid}});
    ShowQueryAsProperties(grid, PgCatalogSql::ShowViewProperties, true);
}

AnsiString TPostgreSQL::CreateSequenceSQL(AnsiString sequence)
{
    // Before release 10, or when the script statement fails or finds no row, the base class text
    // is returned.
    if (!Connection->GetConnection()->ServerVersionAtLeast(10, 0))
        return ISQL::CreateSequenceSQL(sequence);
    const AnsiString sql = ReplaceAll(PgCatalogSql::SequenceScript, "#startoptions#",
                                      PgCatalogSql::SequenceStartOptions);
    if (!OpenBound(*Query, sql, {{"schemaoid", SchemaOid}, {"name", sequence}}) || Query->Eof())
        return ISQL::CreateSequenceSQL(sequence);
    // A sequence flagged as identity gives "", so no separate CREATE SEQUENCE is written for it.
    if (FieldIsTrue(*Query, "identity"))
        return "";
    // The result reads like "create sequence public.s <options>;", with the options as the server
    // wrote them.
    return "create sequence " + SchemaObjectName(sequence) + " " + RawText(*Query, "options") + ";";
}

void TPostgreSQL::ShowSequenceProperties(TVirtualGridModel* grid, AnsiString sequence)
{
    // Each pair is a caption and its field in the sequence read; all six rows are always added,
    // left empty when the sequence was not read.
    static const std::pair<const char*, const char*> settings[] = {
        {"Current value", "last_value"}, {"Minimum value", "min_value"},
        {"Maximum value", "max_value"},  {"Increment by", "increment_by"},
        {"Cache", "cache_value"},        {"Cycle", "is_cycled"}};
    grid->Clear();
    const AnsiString oid = GetRelationOid(sequence);
    bool found = false;
    if (oid != "0") {
        const AnsiString name = QualifiedName(CurrentSchemaName(), sequence);
        // The sequence's qualified, quoted name is pasted for "#sequence#" because the name itself
        // must appear in the statement text, while the OID is bound as usual.
        found = OpenBound(*Query, ReplaceAll(PgCatalogSql::ReadSequence, "#sequence#", name),
                          {{"reloid", oid}});
    }
    for (const auto& [caption, field] : settings)
        AddPropertyRow(grid, caption, found ? RawText(*Query, field) : "");
    // The description lookup runs even when the OID is "0".
    OpenBound(*Query, PgCatalogSql::Description, {{"reloid", oid}});
    AddPropertyRow(grid, "Description", FirstRowText(*Query, "DESCRIPTION"));
    Bind(*Query, {{"name", sequence}, {"schemaoid", SchemaOid}});
    ShowQueryAsProperties(grid, PgCatalogSql::ShowSequenceProperties, false);
}

void TPostgreSQL::ShowTablespaceProperties(TVirtualGridModel* grid, AnsiString name)
{
    Bind(*Query, {{"name", name}});
    ShowQueryAsProperties(grid, PgCatalogSql::ShowTablespaceProperties, true);
}

void TPostgreSQL::ShowTypeProperties(TVirtualGridModel* grid, AnsiString name)
{
    const AnsiString sql = GetDomainBaseSQL() + PgCatalogSql::ShowTypePropertiesTail;
    const TBindings values = {{"schemaoid", SchemaOid}, {"name", name}};
    Bind(*Query, values);
    ShowQueryAsProperties(grid, sql, true);
    OpenBound(*Query, sql, values);
    // The type statement is opened again to get the domain's oid, and its checks then replace that
    // result on Query.
    OpenBound(*Query, PgCatalogSql::DomainChecks, {{"oid", FirstRowText(*Query, "oid")}});
    AnsiString checks;
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const AnsiString constraint = NameText(*Query, "conname");
        if (!checks.empty())
            checks += " ";
        // Checks are separated by one space, and names starting with "$" are written as bare CHECK
        // clauses, as in "CONSTRAINT positive CHECK <expr> CHECK <expr>".
        if (!constraint.starts_with("$"))
            checks += "CONSTRAINT " + QuoteSimpleName(constraint) + " ";
        checks += "CHECK " + FieldText(*Query, "consrc");
    }
    AddPropertyRow(grid, "Check", checks);
}

void TPostgreSQL::FillStatistics(TVirtualGridModel* grid, AnsiString name, bool isSequence)
{
    // Sequences and tables use different statistics statements, both bound by the relation's OID
    // in the browsed schema.
    Bind(*Query, {{"reloid", GetRelationOid(name)}});
    ShowQueryAsProperties(
        grid, isSequence ? PgCatalogSql::SequenceStatistics : PgCatalogSql::TableStatistics, true);
}

// Functions and triggers

AnsiString TPostgreSQL::GetFunctionBaseSQL()
{
    // Pasted as a literal for the same reason as in GetTablesSQL.
    return ReplaceAll(PgCatalogSql::GetFunctionBase, "#schemaoid#", OidLiteral(SchemaOid));
}

AnsiString TPostgreSQL::GetTriggerBaseSQL()
{
    // The trigger columns are followed by the user-trigger filter; callers append their own tail
    // and bind ":schemaoid" and ":currentuser".
    return AnsiString(PgCatalogSql::TriggerColumns) + PgCatalogSql::UserTriggers;
}

AnsiString TPostgreSQL::GetProgramsSQL()
{
    return GetFunctionBaseSQL() + PgCatalogSql::GetProgramsTail;
}

AnsiString TPostgreSQL::GetArgTypeNames(AnsiString argTypeOids)
{
    // A query of its own, since ArgumentList is called for each row while Query walks the program
    // list.
    const std::shared_ptr<IBaseQuery> query = NewQuery(Connection, false);
    OpenBound(*query, PgCatalogSql::GetArgTypeNames, {{"argtypes", argTypeOids}});
    return JoinedField(*query, "typname");
}

AnsiString TPostgreSQL::ArgumentList(IBaseQuery& row)
{
    const AnsiString types = FieldText(row, "PROARGTYPES");
    // No argument types give "()" and no statement runs; otherwise the type names are joined,
    // giving e.g. "(int4, text)".
    return "(" + (types.empty() ? "" : GetArgTypeNames(types)) + ")";
}

namespace
{

bool IsProcedure(IBaseQuery& query)
{
    // Only "p" marks a procedure; every other kind counts as a function.
    return FieldText(query, "routinekind") == "p";
}

} // namespace

void TPostgreSQL::FillProgramNames(TStrings* insertList, TStrings* itemList)
{
    Query->Open(GetProgramsSQL());
    insertList->Clear();
    itemList->Clear();
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const AnsiString name = RawText(*Query, "proname");
        const AnsiString arguments = ArgumentList(*Query);
        const int image = IsProcedure(*Query) ? okProcedure : okFunction;
        // itemList gets the image index, the name and the argument list split by column markers;
        // insertList gets the callable text, such as "name(int4)".
        itemList->Add("\\image{" + std::to_string(image) + "}\\column{}" + name + "\\column{}" +
                      arguments);
        insertList->Add(name + arguments);
    }
}

void TPostgreSQL::FillPrograms(TVirtualGridModel* grid, bool, bool functions, bool procedures,
                               bool triggers, bool, bool)
{
    FillGuarded(grid, [&] {
        // One row counter runs across both parts, so triggers follow the programs without gaps and
        // filtered-out routines take no row.
        int row = 0;
        if (functions || procedures) {
            Query->Open(GetProgramsSQL());
            for (Query->First(); !Query->Eof(); Query->Next()) {
                const bool procedure = IsProcedure(*Query);
                if (procedure ? !procedures : !functions)
                    continue;
                grid->SetCells(0, row, RawText(*Query, "proname") + ArgumentList(*Query));
                // Column 2 keeps the OID, the key that GetSource and the trigger methods take.
                grid->SetCells(2, row, FieldText(*Query, "oid"));
                grid->SetImage(row++, procedure ? okProcedure : okFunction);
            }
        }
        if (triggers) {
            OpenBound(*Query, GetTriggerBaseSQL() + PgCatalogSql::FillTriggersTail,
                      {{"schemaoid", SchemaOid}, {"currentuser", CurrentUser}});
            for (Query->First(); !Query->Eof(); Query->Next()) {
                grid->SetCells(0, row, RawText(*Query, "name"));
                grid->SetCells(2, row, FieldText(*Query, "oid"));
                grid->SetImage(row++, okTrigger);
            }
        }
    });
}

void TPostgreSQL::GetSource(TStrings* lines, AnsiString name, ObjectKind kind)
{
    // An empty name leaves lines untouched, while a non-OID name clears them and stops.
    if (name.empty())
        return;
    lines->Clear();
    // The objects list keeps the OID; anything else names no object.
    if (!IsOidText(name))
        return;
    if (kind == okTrigger) {
        // Trigger source is read only among the triggers the user-trigger filter admits in the
        // browsed schema, and is then rewritten by TriggerSourceText.
        if (OpenBound(*Query,
                      AnsiString(PgCatalogSql::TriggerSource) + PgCatalogSql::UserTriggers +
                          PgCatalogSql::TriggerSourceTail,
                      {{"schemaoid", SchemaOid}, {"currentuser", CurrentUser}, {"oid", name}}))
            AddServerStatement(lines, TriggerSourceText(RawText(*Query, "source")));
    } else {
        // If the function source statement fails to open, lines stay empty.
        if (OpenBound(
                *Query,
                ReplaceAll(PgCatalogSql::FunctionSource, "#schemaoid#", OidLiteral(SchemaOid)),
                {{"oid", name}}))
            AddServerStatement(lines, RawText(*Query, "source"));
    }
}

// Where the release can replace a trigger in place the source does so; elsewhere, and for
// constraint triggers, compiling drops the one there is first.
AnsiString TPostgreSQL::TriggerSourceText(const AnsiString& definition)
{
    const AnsiString plain = "CREATE TRIGGER ";
    // Rewrites only from release 14 and only a definition starting exactly with "CREATE TRIGGER ":
    // "CREATE TRIGGER t BEFORE ..." becomes "CREATE OR REPLACE TRIGGER t BEFORE ...", while
    // "CREATE CONSTRAINT TRIGGER" stays as it is.
    if (!definition.starts_with(plain) || !Connection->GetConnection()->ServerVersionAtLeast(14, 0))
        return definition;
    return "CREATE OR REPLACE TRIGGER " + definition.substr(plain.size());
}

// A trigger the source cannot replace in place is dropped and created again in one
// transaction, a savepoint inside the user's open one, so that a failed source leaves the
// trigger there was.
void TPostgreSQL::Compile(AnsiString name, ObjectKind kind, AnsiString source, TStrings* messages,
                          int* errorColumn, int* errorLine)
{
    // Here name is the trigger's OID, which DropTriggerSQL looks up. drop is "" for other kinds,
    // for a source that replaces in place, or when no trigger has that OID, and then the base
    // compile runs alone.
    const AnsiString drop =
        kind == okTrigger && !IsReplacingSource(source) ? DropTriggerSQL(name) : "";
    if (drop.empty()) {
        ISQL::Compile(name, kind, source, messages, errorColumn, errorLine);
        return;
    }
    IBaseConnection& connection = *Connection->GetConnection();
    // Inside the user's transaction a savepoint scopes the pair, so only the pair is undone on
    // failure and the user's transaction stays open; otherwise the pair gets a transaction of its
    // own.
    const bool nested = connection.InTransaction();
    if (nested)
        connection.Execute("SAVEPOINT compile_trigger");
    else
        connection.StartTransaction();
    // The && skips the source when the drop fails, and either failure rolls back to the trigger as
    // it was.
    const bool compiled =
        RunSource(drop, messages) && RunSource(source, messages, errorColumn, errorLine);
    if (nested)
        connection.Execute(compiled ? "RELEASE SAVEPOINT compile_trigger"
                                    : "ROLLBACK TO SAVEPOINT compile_trigger");
    else if (compiled)
        connection.Commit();
    else
        connection.Rollback();
    // "Compile ok" is added only after success; on failure messages keep whatever RunSource added.
    if (compiled)
        messages->Add("Compile ok");
}

// The trigger of that OID as a DROP statement, "" when there is none.
AnsiString TPostgreSQL::DropTriggerSQL(const AnsiString& oid)
{
    if (!FindTrigger(oid))
        return "";
    // Both names are pasted as the TriggerNames statement returns them.
    return "DROP TRIGGER " + RawText(*Query, "triggername") + " ON " + RawText(*Query, "tablename");
}

bool TPostgreSQL::FindTrigger(const AnsiString& oid)
{
    // A non-OID never reaches the server; on success Query holds the trigger's row for the caller
    // to read.
    return IsOidText(oid) && OpenBound(*Query, PgCatalogSql::TriggerNames, {{"oid", oid}});
}

void TPostgreSQL::EnableTrigger(AnsiString trigger)
{
    SwitchTrigger(trigger, "ENABLE");
}

void TPostgreSQL::DisableTrigger(AnsiString trigger)
{
    SwitchTrigger(trigger, "DISABLE");
}

// A trigger belongs to its table: the switch is a change of the table.
void TPostgreSQL::SwitchTrigger(const AnsiString& oid, const AnsiString& state)
{
    if (!FindTrigger(oid))
        return;
    // Produces e.g. "ALTER TABLE <table> DISABLE TRIGGER <trigger>"; an unknown OID does nothing.
    Connection->GetConnection()->Execute("ALTER TABLE " + RawText(*Query, "tablename") + " " +
                                         state + " TRIGGER " + RawText(*Query, "triggername"));
}
