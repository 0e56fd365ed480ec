/*
 * Implements the SQL Server dialect by binding values on the shared Query, opening a statement
 * from MsCatalogSql and copying the rows into a grid or string list. Statements handed out as text
 * instead carry their values inlined as N'' literals. Names are quoted with square brackets
 * against the reserved-word list. Index and constraint listings fold the catalog rows of one
 * object into one grid row through DialectRows::ForEachIndex, and property grids show the first
 * row's fields one per grid row. CurrentUser, set by ReadCurrentUser, scopes the program lists and
 * the trigger lookups.
 */
#include "dialects/TMsSQL.h"

#include <algorithm>
#include <utility>

#include "core/Exception.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStrings.h"
#include "core/text/TextRoutines.h"
#include "dialects/CatalogText.h"
#include "dialects/DialectRows.h"
#include "dialects/IdentifierQuoting.h"
#include "dialects/MsCatalogSql.h"
#include "dialects/TMsSourceText.h"

namespace
{

void Bind(IBaseQuery& query, DialectRows::TBindings values)
{
    // Empty values are bound as NULL rather than as empty strings, which LookupName relies on for
    // an empty name.
    DialectRows::Bind(query, values, DialectRows::EmptyValue::Null);
}

// A value as a Unicode string literal of the server.
AnsiString Literal(const AnsiString& value)
{
    // The N prefix makes the server read the literal as Unicode text, so names outside the
    // server's code page survive.
    return "N'" + DoubleQuotes(value, '\'') + "'";
}

// A statement handed out as text: the parameter's place takes the value as a literal.
AnsiString WithLiteral(const AnsiString& sql, const AnsiString& param, const AnsiString& value)
{
    // Every occurrence of ":" + param is replaced, so the returned text needs no binding on Query
    // before it runs.
    return ReplaceAll(sql, ":" + param, Literal(value));
}

AnsiString WithStatistics(const char* sql)
{
    // Splices the shared statistics expression into the #statistics# place of an index statement.
    return ReplaceAll(sql, "#statistics#", MsCatalogSql::IndexStatistics);
}

// The list word and image of a program's type code.
std::pair<AnsiString, int> ProgramKind(const AnsiString& xtype)
{
    // Any code not listed comes back as its own word with okNone, so "V" gives {"V", okNone}.
    if (xtype == "FN" || xtype == "IF" || xtype == "TF")
        return {"FUNCTION", okFunction};
    if (xtype == "P" || xtype == "RF" || xtype == "X")
        return {"PROCEDURE", okProcedure};
    if (xtype == "TR")
        return {"TRIGGER", okTrigger};
    return {xtype, okNone};
}

// The size of the current column row as the type shows it: "10", "10,2", "max".
AnsiString SizeText(IBaseQuery& row)
{
    // Precision comes first and a precision of 0 falls back to the length. A -1 left after that
    // shows as max: prec 10, scale 2 gives "10,2", while prec 0 and length -1 give "max".
    int size = row.FieldByName("prec")->AsInteger();
    if (size == 0)
        size = row.FieldByName("length")->AsInteger();
    const AnsiString scale = FieldText(row, "scale");
    return (size == -1 ? AnsiString("max") : std::to_string(size)) +
           (scale.empty() ? "" : "," + scale);
}

const char* const DataTypes =
    "binary\nvarbinary\ndecimal\nnumeric\nsmallmoney\ndatetime\nsmalldatetime\nfloat\nreal\nint\n"
    "smallint\ntinyint\nmoney\nbit\nchar\nnchar\nvarchar\nnvarchar\nntext";

} // namespace

TMsSQL::TMsSQL(std::shared_ptr<IBaseQuery> query) : ISQL(std::move(query))
{
    Init();
}

void TMsSQL::ReadCurrentUser()
{
    Query->Open(MsCatalogSql::ReadCurrentUser);
    // CurrentUser holds the default schema, not the login name, and that is what the program lists
    // and trigger lookups match as owner.
    CurrentUser = NameText(*Query, "default_schema");
}

void TMsSQL::ReadVersion()
{
    Query->Open(MsCatalogSql::ReadVersion);
    Version = Query->FieldByName("version")->AsString();
    // The first line names the release; a text that starts with a line break stays whole.
    const size_t lineEnd = Version.find('\n');
    if (lineEnd != AnsiString::npos && lineEnd > 0)
        Version.erase(lineEnd);
}

AnsiString TMsSQL::QuoteName(AnsiString name)
{
    // QuoteName takes a possibly schema-qualified name, while QuoteSimpleName below quotes one
    // identifier. Both keep the case as typed.
    return QuoteOwnerName(name, IdentifierCase::AsTyped, '[', ']', ReservedWords);
}

AnsiString TMsSQL::QuoteSimpleName(AnsiString name)
{
    return QuoteIdentifier(name, IdentifierCase::AsTyped, '[', ']', ReservedWords);
}

AnsiString TMsSQL::LookupName(const AnsiString& name)
{
    // An empty name stays empty, and Bind then sends it as NULL instead of a quoted empty name.
    return name.empty() ? "" : QuoteName(name);
}

// Databases, tables and views

AnsiString TMsSQL::GetSchemasSQL()
{
    return MsCatalogSql::GetSchemas;
}

void TMsSQL::FillSchemas(TStrings* list)
{
    list->Clear();
    Query->Open(GetSchemasSQL());
    for (Query->First(); !Query->Eof(); Query->Next())
        list->Add(NameText(*Query, "name"));
}

AnsiString TMsSQL::GetTablesSQL(bool includeSystem, AnsiString)
{
    // The owner is ignored; without system tables, UserTablesOnly goes between the head and the
    // ordering.
    return AnsiString(MsCatalogSql::GetTablesHead) +
           (includeSystem ? "" : MsCatalogSql::UserTablesOnly) + MsCatalogSql::GetTablesOrder;
}

AnsiString TMsSQL::GetViewsSQL(bool, AnsiString)
{
    return MsCatalogSql::GetViews;
}

AnsiString TMsSQL::GetSequencesSQL(bool, AnsiString)
{
    // This dialect lists no sequences, so the statement is empty.
    return "";
}

void TMsSQL::FillTableNames(TStrings* list)
{
    // The owner "0" is ignored, so this lists user tables only. The list is not cleared first, so
    // names are appended to whatever it holds.
    Query->Open(GetTablesSQL(false, "0"));
    for (Query->First(); !Query->Eof(); Query->Next())
        list->Add(NameText(*Query, "sUser") + "." + NameText(*Query, "sName"));
}

// Column 0 gets the schema-qualified name and column 1 the bare name. Rows start at first, so one
// call can continue below another.
void TMsSQL::FillListedObjects(TVirtualGridModel* grid, const AnsiString& sql, int first, int image)
{
    Query->Open(sql);
    int row = first;
    for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
        const AnsiString name = NameText(*Query, "sName");
        grid->SetCells(0, row, NameText(*Query, "sUser") + "." + name);
        grid->SetCells(1, row, name);
        grid->SetImage(row, image);
    }
}

void TMsSQL::FillTables(TVirtualGridModel* grid, bool includeSystem, AnsiString owner)
{
    FillListedObjects(grid, GetTablesSQL(includeSystem, owner), 0, tkTable);
}

void TMsSQL::FillViews(TVirtualGridModel* grid, bool includeSystem, AnsiString owner)
{
    // Starting at the current row count puts views below the rows already shown, such as those
    // from FillTables.
    FillListedObjects(grid, GetViewsSQL(includeSystem, owner), grid->GetRowCount(), tkView);
}

// Columns

AnsiString TMsSQL::GetColumnsSQL(AnsiString table)
{
    // The handed-out text inlines the quoted table as a literal, where OpenColumns binds the same
    // LookupName value instead.
    return WithLiteral(MsCatalogSql::GetColumns, "table", QuoteName(table));
}

void TMsSQL::OpenColumns(const AnsiString& table)
{
    Bind(*Query, {{"table", LookupName(table)}});
    Query->Open(MsCatalogSql::GetColumns);
}

AnsiString TMsSQL::ColumnTypeText()
{
    // Only numeric, decimal, character and varbinary types get a size: "decimal" with prec 10,
    // scale 2 shows as "decimal (10,2)", while "int" stays bare.
    const AnsiString type = FieldText(*Query, "data_type");
    const AnsiString upper = UpperCase(type);
    const bool sized = Contains(upper, "NUMERIC") || Contains(upper, "DECIMAL") ||
                       Contains(upper, "CHAR") || Contains(upper, "VARBINARY");
    return sized ? type + " (" + SizeText(*Query) + ")" : type;
}

void TMsSQL::FillColumnNames(TStrings* insertList, TStrings* itemList, AnsiString table)
{
    OpenColumns(table);
    insertList->Clear();
    itemList->Clear();
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const AnsiString name = NameText(*Query, "column_name");
        const AnsiString type = FieldText(*Query, "data_type");
        const AnsiString upper = UpperCase(type);
        // Character types and sysname show green and all others navy. Every type gets its size
        // here, unlike in ColumnTypeText.
        const char* colour =
            Contains(upper, "CHAR") || Contains(upper, "SYSNAME") ? "{clGreen}" : "{clNavy}";
        itemList->Add(name + "\\column{}\\color" + colour + type + " (" + SizeText(*Query) + ")");
        insertList->Add(name);
    }
}

void TMsSQL::FillColumns(TVirtualGridModel* grid, AnsiString table)
{
    FillGuarded(grid, [&] {
        OpenColumns(table);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, NameText(*Query, "column_name"));
            grid->SetCells(1, row, ColumnTypeText());
            // Column 2 shows the raw isnullable value, and the row is checked when it is 0, so NOT
            // NULL columns are checked.
            grid->SetCells(2, row, Query->FieldByName("isnullable")->AsString());
            grid->SetChecked(row, Query->FieldByName("isnullable")->AsInteger() == 0);
            grid->SetCells(3, row, FieldText(*Query, "def"));
        }
    });
}

// Indexes and constraints

void TMsSQL::FillIndexes(TVirtualGridModel* grid, AnsiString table)
{
    FillGuarded(grid, [&] {
        Bind(*Query, {{"table", LookupName(table)}});
        Query->Open(WithStatistics(MsCatalogSql::FillIndexes));
        grid->SetCaption(2, "PK/UQ");
        grid->SetCaption(3, "Statistics Updated");
        // The row starts at -1 because the first callback advances it before writing, so the first
        // index lands in row 0. The second callback appends to column 1 of that same row without
        // advancing.
        int row = -1;
        DialectRows::ForEachIndex(
            *Query, "name",
            [&](const AnsiString& name) {
                ++row;
                grid->SetCells(0, row, name);
                grid->SetCells(1, row, NameText(*Query, "column_name"));
                grid->SetCells(2, row, FieldText(*Query, "typ"));
                grid->SetCells(3, row, FieldText(*Query, "Statistics Updated"));
            },
            [&] { DialectRows::AppendItem(grid, 1, row, NameText(*Query, "column_name")); });
    });
}

void TMsSQL::FillConstraints(TVirtualGridModel* grid, AnsiString table)
{
    FillGuarded(grid, [&] {
        // Cascade columns are shown before any row is filled.
        DialectRows::ShowCascadeColumns(grid);
        Bind(*Query, {{"table", LookupName(table)}});
        Query->Open(MsCatalogSql::FillConstraints);
        int row = -1;
        DialectRows::ForEachIndex(
            *Query, "sConstraint",
            [&](const AnsiString& name) {
                ++row;
                grid->SetCells(0, row, name);
                grid->SetCells(2, row, FieldText(*Query, "IsUpdateCascade"));
                grid->SetCells(3, row, FieldText(*Query, "IsDeleteCascade"));
                grid->SetCells(4, row, FieldText(*Query, "search_condition"));
                grid->SetCells(5, row, NameText(*Query, "sRefTable"));
                grid->SetCells(6, row, NameText(*Query, "sRefColumn"));
                grid->SetCells(8, row, NameText(*Query, "sColumn"));
                grid->SetCells(9, row, FieldText(*Query, "xtype"));
            },
            [&] {
                DialectRows::AppendItem(grid, 8, row, NameText(*Query, "sColumn"));
                // The referenced column is appended only for foreign keys (xtype "R"), so other
                // constraints keep column 6 from their first row only.
                if (FieldText(*Query, "xtype") == "R")
                    DialectRows::AppendItem(grid, 6, row, NameText(*Query, "sRefColumn"));
            });
    });
}

void TMsSQL::FillAllIndexes(TVirtualGridModel* grid)
{
    FillGuarded(grid, [&] {
        Query->Open(MsCatalogSql::FillAllIndexes);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            const AnsiString table = NameText(*Query, "sTable");
            // Column 0 names the index as table.index so that indexes of different tables stay
            // apart.
            grid->SetCells(0, row, table + "." + NameText(*Query, "sName"));
            grid->SetCells(1, row, table);
        }
    });
}

void TMsSQL::FillAllConstraints(TVirtualGridModel* grid)
{
    FillGuarded(grid, [&] {
        Query->Open(MsCatalogSql::FillAllConstraints);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, NameText(*Query, "sConstraint"));
            grid->SetCells(1, row, NameText(*Query, "sTable"));
            grid->SetCells(2, row, FieldText(*Query, "ctype"));
        }
    });
}

// Users and programs

void TMsSQL::OpenUsers(std::shared_ptr<IBaseQuery> query)
{
    query->Open(MsCatalogSql::OpenUsers);
}

AnsiString TMsSQL::ProgramsSQL(const AnsiString& types, const AnsiString& tail)
{
    // #types# takes a comma list of quoted type codes, and the tail supplies the owner filter and
    // ordering.
    return ReplaceAll(MsCatalogSql::ProgramsHead, "#types#", types) + tail;
}

AnsiString TMsSQL::GetProgramsSQL()
{
    // The owner is inlined as a literal because this text is handed out rather than run with
    // bindings.
    return WithLiteral(ProgramsSQL(MsCatalogSql::AllProgramTypes, MsCatalogSql::ProgramsOfOwner),
                       "owner", CurrentUser);
}

void TMsSQL::FillProgramNames(TStrings* insertList, TStrings* itemList)
{
    Query->Open(GetProgramsSQL());
    insertList->Clear();
    itemList->Clear();
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const AnsiString name = NameText(*Query, "name");
        const auto [word, image] = ProgramKind(FieldText(*Query, "xtype"));
        itemList->Add("\\image{" + std::to_string(image) + "}\\column{}" + name + "\\column{}" +
                      word);
        insertList->Add(name);
    }
}

void TMsSQL::FillPrograms(TVirtualGridModel* grid, bool sort, bool functions, bool procedures,
                          bool triggers, bool, bool)
{
    AnsiString types;
    // Each flag adds its quoted codes followed by a comma, and pop_back drops the last comma, so
    // functions and triggers give "'FN','IF','TF','TR'". The two package flags are ignored, and
    // with no kind chosen the grid is left untouched.
    if (functions)
        types += "'FN','IF','TF',";
    if (procedures)
        types += "'P','RF','X',";
    if (triggers)
        types += "'TR',";
    if (types.empty())
        return;
    types.pop_back();
    const AnsiString tail =
        ReplaceAll(MsCatalogSql::ProgramsOfOwnerAndDbo, "#order#", sort ? "xtype" : "name");
    FillGuarded(grid, [&] {
        Bind(*Query, {{"owner", CurrentUser}});
        Query->Open(ProgramsSQL(types, tail));
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, NameText(*Query, "name"));
            grid->SetCells(1, row, FieldText(*Query, "enabled"));
            grid->SetImage(row, ProgramKind(FieldText(*Query, "xtype")).second);
        }
    });
}

// Property grids

void TMsSQL::ShowTableProperties(TVirtualGridModel* grid, AnsiString table)
{
    // The table is bound as given, not passed through LookupName as the column and index lookups
    // are.
    Bind(*Query, {{"table", table}});
    ShowQueryAsProperties(grid, MsCatalogSql::ShowTableProperties, true);
}

void TMsSQL::ShowViewProperties(TVirtualGridModel* grid, AnsiString view)
{
    Bind(*Query, {{"view", view}});
    ShowQueryAsProperties(grid, MsCatalogSql::ShowViewProperties, true);
}

void TMsSQL::ShowRowsAsProperties(TVirtualGridModel* grid, const AnsiString& sql,
                                  std::initializer_list<const char*> listedFields)
{
    // The first row writes each field into grid row i as name and value. Later rows only append
    // non-empty values of the listed fields to the same row i, so an index on two columns shows
    // both names in one cell.
    FillGuarded(grid, [&] {
        Query->Open(sql);
        const int fields = Query->GetFieldCount();
        bool first = true;
        for (Query->First(); !Query->Eof(); Query->Next(), first = false) {
            for (int i = 0; i < fields; ++i) {
                const AnsiString name = Query->GetFields()->Fields(i).FieldName();
                const AnsiString value = FieldText(*Query, name);
                if (first) {
                    grid->SetCells(0, i, name);
                    grid->SetCells(1, i, value);
                } else if (!value.empty() && std::find(listedFields.begin(), listedFields.end(),
                                                       name) != listedFields.end()) {
                    DialectRows::AppendItem(grid, 1, i, value);
                }
            }
        }
    });
}

void TMsSQL::ShowIndexProperties(TVirtualGridModel* grid, AnsiString index)
{
    Bind(*Query, {{"index", index}});
    ShowRowsAsProperties(grid, WithStatistics(MsCatalogSql::ShowIndexProperties), {"column_name"});
}

void TMsSQL::ShowConstraintProperties(TVirtualGridModel* grid, AnsiString constraint)
{
    Bind(*Query, {{"constraint", constraint}});
    ShowRowsAsProperties(grid, MsCatalogSql::ShowConstraintProperties, {"sColumn", "Ref_Column"});
}

// Sources, compile and statements

void TMsSQL::GetSource(TStrings* lines, AnsiString name, ObjectKind)
{
    Bind(*Query, {{"name", LookupName(name)}});
    Query->Open(MsCatalogSql::GetSource);
    lines->Clear();
    // With no row found, the lines stay empty.
    if (!Query->Eof())
        lines->SetText(Query->FieldByName("text")->AsString());
}

void TMsSQL::Compile(AnsiString name, ObjectKind, AnsiString source, TStrings* messages, int*, int*)
{
    Bind(*Query, {{"name", LookupName(name)}});
    Query->Open(MsCatalogSql::ProgramExists);
    // An existing program has its CREATE turned into ALTER so that running the source replaces it.
    // "Compile ok" is added once Execute returns, and the error position outputs are never
    // written.
    if (!Query->Eof())
        source = TMsSourceText::CreateAsAlter(source);
    Connection->GetConnection()->Execute(source);
    messages->Add("Compile ok");
}

void TMsSQL::DropProgram(AnsiString name, ObjectKind kind)
{
    const AnsiString quoted = QuoteName(name);
    // #name# receives the quoted name as a literal, #quoted# receives it bare, and #kind# receives
    // the object kind's name.
    AnsiString sql = ReplaceAll(MsCatalogSql::DropProgram, "#name#", Literal(quoted));
    sql = ReplaceAll(sql, "#kind#", ObjectKindName(kind));
    Connection->GetConnection()->Execute(ReplaceAll(sql, "#quoted#", quoted));
}

void TMsSQL::DropIndex(AnsiString index, AnsiString table)
{
    const AnsiString quotedTable = QuoteName(table);
    AnsiString sql = ReplaceAll(MsCatalogSql::DropIndex, "#table#", quotedTable);
    sql = ReplaceAll(sql, "#index#", QuoteSimpleName(index));
    // Table and index are both spliced into the text and bound as parameters, so the statement may
    // use either form.
    Bind(*Query, {{"table", quotedTable}, {"index", index}});
    Query->ExecSQL(sql);
}

bool TMsSQL::FindTrigger(const AnsiString& trigger)
{
    Bind(*Query, {{"name", trigger}, {"owner", CurrentUser}});
    // When Open succeeds, Query stays on the trigger's row, which SwitchTrigger and IsObjectValid
    // read next.
    return Query->Open(MsCatalogSql::TriggerOfTable);
}

void TMsSQL::SwitchTrigger(const AnsiString& trigger, const char* state)
{
    if (!FindTrigger(trigger))
        throw Exception("There is no trigger " + trigger + " in this schema");
    // The trigger and table names come from the catalog row, so the statement uses the names the
    // server stores.
    Connection->GetConnection()->Execute(AnsiString(state) + " TRIGGER " +
                                         NameText(*Query, "triggername") + " ON " +
                                         NameText(*Query, "tablename"));
}

void TMsSQL::EnableTrigger(AnsiString trigger)
{
    SwitchTrigger(trigger, "ENABLE");
}

void TMsSQL::DisableTrigger(AnsiString trigger)
{
    SwitchTrigger(trigger, "DISABLE");
}

bool TMsSQL::IsObjectValid(AnsiString name, ObjectKind kind)
{
    // Non-triggers and triggers not found count as valid; only a trigger whose enabled field is
    // "N" is invalid.
    return kind != okTrigger || !FindTrigger(name) || FieldText(*Query, "enabled") != "N";
}

AnsiString TMsSQL::RenameTableSQL(AnsiString oldName, AnsiString newName)
{
    // The old name goes in qualified and quoted, while the new name goes in bare, since sp_rename
    // takes only the new object name.
    return "sp_rename " + Literal(QuoteName(oldName)) + ", " + Literal(newName);
}

AnsiString TMsSQL::RenameColumnSQL(AnsiString table, AnsiString oldColumn, AnsiString newColumn)
{
    return "sp_rename " + Literal(QuoteName(table) + "." + QuoteSimpleName(oldColumn)) + ", " +
           Literal(newColumn) + ", 'COLUMN'";
}

AnsiString TMsSQL::RenameIndexSQL(AnsiString table, AnsiString oldIndex, AnsiString newIndex)
{
    return "sp_rename " + Literal(QuoteName(table) + "." + QuoteSimpleName(oldIndex)) + ", " +
           Literal(newIndex) + ", 'INDEX'";
}

AnsiString TMsSQL::RenameObjectSQL(AnsiString parent, AnsiString oldName, AnsiString newName)
{
    return "sp_rename " + Literal(QuoteName(parent) + "." + QuoteSimpleName(oldName)) + ", " +
           Literal(newName);
}

// Other operations

int TMsSQL::GetRowCount(AnsiString table)
{
    Bind(*Query, {{"table", LookupName(table)}});
    Query->Open(MsCatalogSql::GetRowCount);
    // A table with no catalog row counts as 0 rows.
    return Query->Eof() ? 0 : Query->FieldByName("rows")->AsInteger();
}

AnsiString TMsSQL::GetDataTypes()
{
    return DataTypes;
}
