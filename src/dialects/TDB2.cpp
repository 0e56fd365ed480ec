/*
 * Builds and runs the DB2 catalog statements for the browser. Fragments from Db2CatalogSql are
 * joined or patched, run on the shared Query, and their rows are written into grids, completion
 * lists or source lines. Names arrive as listed text, "schema.name", and SplitSchemaName cuts
 * them, taking CurrentUser when there is no dot, so ReadCurrentUser has to run before unqualified
 * names resolve. Statements run here bind NAME and SCHEMA as parameters. Statements handed out as
 * text, or passed to the property grids, get the values written in through DialectRows::Inlined.
 * FillTables writes from row 0 and FillViews and FillSequences append below it, so tables are
 * filled first.
 */
#include "dialects/TDB2.h"

#include <algorithm>
#include <cctype>

#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/data/TFields.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStrings.h"
#include "core/text/TextRoutines.h"
#include "dialects/CatalogText.h"
#include "dialects/Db2CatalogSql.h"
#include "dialects/DialectRows.h"
#include "dialects/IdentifierQuoting.h"

namespace
{

// Every statement run here binds its values by name through this helper. EmptyValue::Text is
// passed, so an empty schema or name is also bound as text.
void Bind(IBaseQuery& query, DialectRows::TBindings values)
{
    DialectRows::Bind(query, values, DialectRows::EmptyValue::Text);
}

// Only the first match is replaced, and the text comes back unchanged when there is none:
// Replaced("A %X% %X%", "%X%", "B") gives "A B %X%".
AnsiString Replaced(AnsiString text, const AnsiString& from, const AnsiString& to)
{
    const size_t at = text.find(from);
    return at == AnsiString::npos ? text : text.replace(at, from.size(), to);
}

// " (LENGTH[.SCALE])" of the current row.
AnsiString SizeText(IBaseQuery& query)
{
    // Reads the row the query stands on: LENGTH 10 and SCALE 2 give " (10.2)", and SCALE 0 gives "
    // (10)". The leading blank lets callers append it straight after the type name.
    const int scale = query.FieldByName("SCALE")->AsInteger();
    return " (" + std::to_string(query.FieldByName("LENGTH")->AsInteger()) +
           (scale > 0 ? "." + std::to_string(scale) : "") + ")";
}

// A field the data layer named with "_1" for the second of two equal column names.
bool IsRepeatedColumn(const AnsiString& name)
{
    // The suffix alone decides, so "NAME_1" counts as repeated, and so does any column whose own
    // name ends in "_1".
    return name.size() >= 2 && name.ends_with("_1");
}

// "schema.table.object" of the schema-wide lists: a single dot gives the same text for table
// and object, none gives the whole text for all three.
struct TObjectPath {
    AnsiString Schema, Table, Object;
};

TObjectPath PathOf(const AnsiString& text)
{
    const size_t first = text.find('.');
    if (first == AnsiString::npos)
        return {text, text, text};
    const AnsiString schema = text.substr(0, first);
    const size_t second = text.find('.', first + 1);
    if (second == AnsiString::npos)
        return {schema, text.substr(first + 1), text.substr(first + 1)};
    return {schema, text.substr(first + 1, second - first - 1), text.substr(second + 1)};
}

// One type per line, each ending with a newline; GetDataTypes returns the text as it is.
const char* const DataTypes = "BIGINT\nBLOB\nBOOLEAN\nCHARACTER\nCLOB\nDATALINK\nDATE\nDECIMAL\n"
                              "DOUBLE\nINTEGER\nREAL\nSMALLINT\nTIME\nTIMESTAMP\nVARCHAR\n";

} // namespace

TDB2::TDB2(std::shared_ptr<IBaseQuery> query) : ISQL(std::move(query))
{
    Init();
}

TDB2::~TDB2() = default;

void TDB2::ReadCurrentUser()
{
    // With no row, CurrentUser becomes empty. NewObjectName then leaves names unqualified, and
    // SplitSchemaName returns an empty schema for a name without a dot.
    Query->Open(Db2CatalogSql::ReadCurrentUser);
    CurrentUser = Query->Eof() ? "" : FieldText(*Query, "name");
}

void TDB2::ReadVersion()
{
    // Built from the connection's major and minor numbers joined by a dot, so no catalog query is
    // needed.
    const auto connection = Connection->GetConnection();
    Version = "DB2 version " + std::to_string(connection->GetMajorVersion()) + "." +
              std::to_string(connection->GetMinorVersion());
}

AnsiString TDB2::QuoteName(AnsiString name)
{
    // Folds to upper case and quotes with '"' against ReservedWords through the owner-aware
    // routine; QuoteSimpleName below uses the routine for a single identifier.
    return QuoteOwnerName(name, IdentifierCase::FoldsUpper, '"', '"', ReservedWords);
}

AnsiString TDB2::NewObjectName(AnsiString name)
{
    // Prefixes the quoted current user as the schema but leaves the given name as it is, so the
    // caller quotes it: with CurrentUser "APP", "ORDERS" becomes QuoteSimpleName("APP") +
    // ".ORDERS".
    return CurrentUser.empty() ? name : QuoteSimpleName(CurrentUser) + "." + name;
}

AnsiString TDB2::QuoteSimpleName(AnsiString name)
{
    return QuoteIdentifier(name, IdentifierCase::FoldsUpper, '"', '"', ReservedWords);
}

AnsiString TDB2::SchemaObjectName(AnsiString name)
{
    // SplitSchemaName removes the schema from name and undoes the list's quoting, so each part is
    // quoted on its own: "APP.\"a\"\"b\"" quotes APP and the name a"b.
    const AnsiString schema = SplitSchemaName(name);
    return QuoteSimpleName(schema) + "." + QuoteSimpleName(name);
}

AnsiString TDB2::SplitSchemaName(AnsiString& name)
{
    // Only the first dot cuts, so "S.T.U" gives schema S and name "T.U". Without a dot the schema
    // is CurrentUser and the name stays whole.
    const size_t dot = name.find('.');
    const AnsiString schema = dot == AnsiString::npos ? CurrentUser : name.substr(0, dot);
    if (dot != AnsiString::npos)
        name.erase(0, dot + 1);
    // A name wrapped in quotes loses them, and each doubled quote inside is halved. The search
    // restarts one past the kept quote, so "a""""b" becomes a""b, not a"b.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        name = name.substr(1, name.size() - 2);
        // The list doubles a quote inside a quoted name.
        for (size_t at = name.find("\"\""); at != AnsiString::npos; at = name.find("\"\"", at + 1))
            name.erase(at, 1);
    }
    return schema;
}

AnsiString TDB2::KeyColumnsText(const AnsiString& text)
{
    // Only a leading '+' marks the stored form. "+A+B-C" becomes " A, B-C" in the loop and "A,
    // B-C" after trimming, and a '-' stays attached to its column. Empty text and text without the
    // '+' come back unchanged.
    if (text.empty() || text[0] != '+')
        return text;
    AnsiString result = " ";
    for (size_t i = 1; i < text.size(); ++i)
        result += text[i] == '+' ? AnsiString(", ") : AnsiString(1, text[i]);
    return Trimmed(result);
}

// Tables, views and sequences

AnsiString TDB2::GetTablesSQL(bool includeSystem, AnsiString)
{
    // The owner argument is not used. UserObjects narrows the list unless includeSystem is set,
    // and it has to sit before the ORDER BY fragment it is joined to.
    return AnsiString(Db2CatalogSql::GetTables) +
           (includeSystem ? "" : Db2CatalogSql::UserObjects) + Db2CatalogSql::OrderByTable;
}

AnsiString TDB2::GetViewsSQL(bool includeSystem, AnsiString)
{
    return AnsiString(Db2CatalogSql::GetViews) + (includeSystem ? "" : Db2CatalogSql::UserObjects) +
           Db2CatalogSql::OrderByTable;
}

AnsiString TDB2::GetSequencesSQL(bool includeSystem, AnsiString)
{
    // Sequences take their own user filter and ordering fragment, not those of tables and views.
    return AnsiString(Db2CatalogSql::GetSequences) +
           (includeSystem ? "" : Db2CatalogSql::UserSequences) + Db2CatalogSql::OrderBySequence;
}

void TDB2::FillSchemaRows(TVirtualGridModel* grid, const AnsiString& sql, int first, int image,
                          bool quoted)
{
    // Not wrapped in FillGuarded, and the grid's row count is not set here. Rows start at first,
    // so the three lists can share one grid.
    Query->Open(sql);
    int row = first;
    for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
        const AnsiString name = FieldText(*Query, "sName");
        // Column 0 holds "schema.name", with the name quoted when asked; column 1 holds the bare
        // name. Sequences pass quoted as false.
        grid->SetCells(
            0, row, FieldText(*Query, "sSchema") + "." + (quoted ? QuoteSimpleName(name) : name));
        grid->SetCells(1, row, name);
        grid->SetImage(row, image);
    }
}

void TDB2::FillTables(TVirtualGridModel* grid, bool includeSystem, AnsiString owner)
{
    // Starts at row 0 and overwrites what is there, so it runs before FillViews and FillSequences,
    // which append after GetRowCount().
    FillSchemaRows(grid, GetTablesSQL(includeSystem, owner), 0, tkTable, true);
}

void TDB2::FillViews(TVirtualGridModel* grid, bool includeSystem, AnsiString owner)
{
    FillSchemaRows(grid, GetViewsSQL(includeSystem, owner), grid->GetRowCount(), tkView, true);
}

void TDB2::FillSequences(TVirtualGridModel* grid, bool includeSystem, AnsiString owner)
{
    FillSchemaRows(grid, GetSequencesSQL(includeSystem, owner), grid->GetRowCount(), tkSequence,
                   false);
}

// Columns

AnsiString TDB2::GetColumnsSQL(AnsiString table)
{
    // The dot is tested before SplitSchemaName erases the schema from table. Only a qualified name
    // puts ColumnsOfSchema into the %SCHEMA% slot; without a dot the slot is emptied.
    const bool qualified = table.find('.') != AnsiString::npos;
    const AnsiString schema = SplitSchemaName(table);
    const AnsiString sql = Replaced(Db2CatalogSql::GetColumns, "%SCHEMA%",
                                    qualified ? Db2CatalogSql::ColumnsOfSchema : "");
    return DialectRows::Inlined(sql, TSQLSyntax::DB2, {{"NAME", table}, {"SCHEMA", schema}});
}

void TDB2::OpenColumns(AnsiString table)
{
    // Same statement as GetColumnsSQL, but NAME and SCHEMA are bound instead of written in, so the
    // two have to change together.
    const bool qualified = table.find('.') != AnsiString::npos;
    const AnsiString schema = SplitSchemaName(table);
    Bind(*Query, {{"NAME", table}, {"SCHEMA", schema}});
    Query->Open(Replaced(Db2CatalogSql::GetColumns, "%SCHEMA%",
                         qualified ? Db2CatalogSql::ColumnsOfSchema : ""));
}

AnsiString TDB2::ColumnTypeText()
{
    // Contains matches substrings of the upper-cased name: "DECIMAL" and "TIMESTAMP" come back
    // alone, while "VARCHAR" with LENGTH 20 becomes "VARCHAR (20)".
    const AnsiString type = FieldText(*Query, "TYPENAME");
    const AnsiString upper = UpperCase(type);
    for (const char* word : {"DATE", "DECIMAL", "INTEGER", "TIMESTAMP", "SMALLINT", "BIGINT"})
        if (Contains(upper, word))
            return type;
    return type + SizeText(*Query);
}

void TDB2::FillColumnNames(TStrings* insertList, TStrings* itemList, AnsiString table)
{
    OpenColumns(table);
    insertList->Clear();
    itemList->Clear();
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const AnsiString type = FieldText(*Query, "TYPENAME");
        const AnsiString name = FieldText(*Query, "COLNAME");
        // Types whose name contains CHAR are green and the rest navy. Unlike ColumnTypeText, the
        // size is appended to every type, so an INTEGER row with LENGTH 4 shows "INTEGER (4)".
        itemList->Add(name + "\\column{}\\color" +
                      (Contains(UpperCase(type), "CHAR") ? "{clGreen}" : "{clNavy}") + type +
                      SizeText(*Query));
        insertList->Add(name);
    }
}

void TDB2::FillColumns(TVirtualGridModel* grid, AnsiString table)
{
    FillGuarded(grid, [&] {
        OpenColumns(table);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            const AnsiString nulls = FieldText(*Query, "NULLS");
            grid->SetCells(0, row, FieldText(*Query, "COLNAME"));
            grid->SetCells(1, row, ColumnTypeText());
            grid->SetCells(2, row, nulls);
            // The NULLS flag is shown as read, and the row is checked when the flag is anything
            // but "Y".
            grid->SetChecked(row, nulls != "Y");
            grid->SetCells(3, row, FieldText(*Query, "DEFAULT"));
        }
    });
}

// Indexes, constraints and references of one table

void TDB2::FillIndexes(TVirtualGridModel* grid, AnsiString table)
{
    // The split happens before FillGuarded, and the lambda captures table by reference, so it
    // binds the name part left behind; the next two fills do the same.
    const AnsiString schema = SplitSchemaName(table);
    FillGuarded(grid, [&] {
        Bind(*Query, {{"NAME", table}, {"SCHEMA", schema}});
        Query->Open(Db2CatalogSql::FillIndexes);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, NameText(*Query, "name"));
            // Index column lists are stored as "+A+B" and go through KeyColumnsText, as do the key
            // lists in FillConstraints.
            grid->SetCells(1, row, KeyColumnsText(FieldText(*Query, "COLNAMES")));
        }
    });
}

void TDB2::FillConstraints(TVirtualGridModel* grid, AnsiString table)
{
    const AnsiString schema = SplitSchemaName(table);
    FillGuarded(grid, [&] {
        Bind(*Query, {{"NAME", table}, {"SCHEMA", schema}});
        Query->Open(Db2CatalogSql::FillConstraints);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            // Column 1 is left untouched. The rules, check text, referenced table, key names and
            // both column lists go into columns 2 to 8, and the type into column 9.
            grid->SetCells(0, row, FieldText(*Query, "NAME"));
            grid->SetCells(2, row, FieldText(*Query, "DELETERULE"));
            grid->SetCells(3, row, FieldText(*Query, "UPDATERULE"));
            grid->SetCells(4, row, FieldText(*Query, "TEXT"));
            grid->SetCells(5, row, FieldText(*Query, "REFTABNAME"));
            grid->SetCells(6, row, KeyColumnsText(FieldText(*Query, "REF_COLNAMES")));
            grid->SetCells(7, row, FieldText(*Query, "REFKEYNAME"));
            grid->SetCells(8, row, KeyColumnsText(FieldText(*Query, "OWN_COLNAMES")));
            grid->SetCells(9, row, NameText(*Query, "TYPE"));
        }
    });
}

void TDB2::FillReferences(TVirtualGridModel* grid, AnsiString table)
{
    const AnsiString schema = SplitSchemaName(table);
    FillGuarded(grid, [&] {
        Bind(*Query, {{"NAME", table}, {"SCHEMA", schema}});
        Query->Open(Db2CatalogSql::FillReferences);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, NameText(*Query, "TYPE"));
            // Each referencing object is written as "schema.name" under its type.
            grid->SetCells(1, row, FieldText(*Query, "SCHEMA") + "." + FieldText(*Query, "NAME"));
        }
    });
}

// Schema-wide lists

void TDB2::FillAllIndexes(TVirtualGridModel* grid)
{
    FillGuarded(grid, [&] {
        // Only the name is written, into column 0; tablespaces and synonyms below follow the same
        // pattern.
        Query->Open(Db2CatalogSql::FillAllIndexes);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row)
            grid->SetCells(0, row, FieldText(*Query, "name"));
    });
}

void TDB2::FillAllConstraints(TVirtualGridModel* grid)
{
    FillGuarded(grid, [&] {
        Query->Open(Db2CatalogSql::FillAllConstraints);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, FieldText(*Query, "NAME"));
            // Column 1 is skipped here, as in FillConstraints.
            grid->SetCells(2, row, FieldText(*Query, "TYPE"));
        }
    });
}

void TDB2::FillTablespaces(TVirtualGridModel* grid)
{
    FillGuarded(grid, [&] {
        Query->Open(Db2CatalogSql::FillTablespaces);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row)
            grid->SetCells(0, row, NameText(*Query, "TBSPACE"));
    });
}

void TDB2::FillSynonyms(TVirtualGridModel* grid)
{
    FillGuarded(grid, [&] {
        Query->Open(Db2CatalogSql::FillSynonyms);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row)
            grid->SetCells(0, row, FieldText(*Query, "NAME"));
    });
}

// Users and programs

void TDB2::OpenUsers(std::shared_ptr<IBaseQuery> query)
{
    // Runs on the query passed in, not on the shared Query, so the caller keeps the result.
    query->Open(Db2CatalogSql::OpenUsers);
}

AnsiString TDB2::GetRoutinesSQL(bool procedures, bool functions)
{
    // Both flags pick BothKinds, and procedures alone pick ProceduresOnly. Every other pair,
    // (false, false) included, falls to FunctionsOnly.
    const char* kinds = procedures && functions ? Db2CatalogSql::BothKinds
                        : procedures            ? Db2CatalogSql::ProceduresOnly
                                                : Db2CatalogSql::FunctionsOnly;
    return Replaced(Db2CatalogSql::Routines, "%KINDS%", kinds);
}

AnsiString TDB2::GetTriggersSQL()
{
    return Db2CatalogSql::Triggers;
}

AnsiString TDB2::GetProgramsSQL()
{
    // Program names cover procedures and functions together; triggers are not part of this
    // statement.
    return GetRoutinesSQL(true, true);
}

void TDB2::FillProgramNames(TStrings* insertList, TStrings* itemList)
{
    Query->Open(GetProgramsSQL());
    insertList->Clear();
    itemList->Clear();
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const AnsiString name = FieldText(*Query, "ROUTINENAME");
        // Image index "0" marks functions and "1" everything else.
        const AnsiString kind = NameText(*Query, "ROUTINETYPE") == "F" ? "0" : "1";
        itemList->Add("\\image{" + kind + "}\\column{}" + name);
        insertList->Add(name);
    }
}

void TDB2::FillPrograms(TVirtualGridModel* grid, bool, bool functions, bool procedures,
                        bool triggers, bool, bool)
{
    FillGuarded(grid, [&] {
        int row = 0;
        // When neither routine kind is asked, row stays 0, so triggers, if wanted, start the grid.
        if (procedures || functions) {
            Query->Open(GetRoutinesSQL(procedures, functions));
            AnsiString last;
            for (Query->First(); !Query->Eof(); Query->Next()) {
                const AnsiString name = FieldText(*Query, "ROUTINENAME");
                // Only the row just written is compared, so the rows of one routine have to arrive
                // together. The row > 0 test keeps the first row from matching the empty last.
                if (row > 0 && name == last)
                    continue; // a further parameter of the routine just written
                const AnsiString text = FieldText(*Query, "ROUTINESCHEMA") + "." + name;
                grid->SetCells(0, row, text);
                // The same "schema.name" goes into columns 0 and 2.
                grid->SetCells(2, row, text);
                grid->SetImage(row,
                               NameText(*Query, "ROUTINETYPE") == "F" ? okFunction : okProcedure);
                last = name;
                ++row;
            }
        }
        // Triggers follow the routines and continue the row count.
        if (!triggers)
            return;
        Query->Open(GetTriggersSQL());
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            const AnsiString text =
                FieldText(*Query, "TRIGSCHEMA") + "." + FieldText(*Query, "TRIGNAME");
            grid->SetCells(0, row, text);
            grid->SetCells(2, row, text);
            grid->SetImage(row, okTrigger);
        }
    });
}

void TDB2::GetSource(TStrings* lines, AnsiString name, ObjectKind)
{
    // The kind argument is ignored, so the name alone selects the source. Each TEXT value is split
    // into lines at CR LF.
    const AnsiString schema = SplitSchemaName(name);
    Bind(*Query, {{"NAME", name}, {"SCHEMA", schema}});
    Query->Open(Db2CatalogSql::GetSource);
    lines->Clear();
    for (Query->First(); !Query->Eof(); Query->Next())
        DialectRows::AddLines(lines, NameText(*Query, "TEXT"), "\r\n");
}

// Property grids

AnsiString TDB2::WithSchemaAndName(const char* sql, AnsiString text)
{
    // The schema goes in as its own value and the name without it, unlike the table, view and
    // tablespace properties, which write the whole text as NAME.
    const AnsiString schema = SplitSchemaName(text);
    return DialectRows::Inlined(sql, TSQLSyntax::DB2, {{"NAME", text}, {"SCHEMA", schema}});
}

void TDB2::ShowTableProperties(TVirtualGridModel* grid, AnsiString table)
{
    // The statement is finished here, with the listed text written in as NAME, because
    // ShowQueryAsProperties receives only statement text.
    ShowQueryAsProperties(grid,
                          DialectRows::Inlined(Db2CatalogSql::ShowTableProperties, TSQLSyntax::DB2,
                                               {{"NAME", table}}),
                          true);
}

void TDB2::ShowViewProperties(TVirtualGridModel* grid, AnsiString view)
{
    ShowQueryAsProperties(
        grid,
        DialectRows::Inlined(Db2CatalogSql::ShowViewProperties, TSQLSyntax::DB2, {{"NAME", view}}),
        true);
}

void TDB2::ShowSequenceProperties(TVirtualGridModel* grid, AnsiString sequence)
{
    ShowQueryAsProperties(grid, WithSchemaAndName(Db2CatalogSql::ShowSequenceProperties, sequence),
                          true);
}

void TDB2::ShowTablespaceProperties(TVirtualGridModel* grid, AnsiString name)
{
    ShowQueryAsProperties(grid,
                          DialectRows::Inlined(Db2CatalogSql::ShowTablespaceProperties,
                                               TSQLSyntax::DB2, {{"NAME", name}}),
                          true);
}

void TDB2::ShowSynonymProperties(TVirtualGridModel* grid, AnsiString name)
{
    ShowQueryAsProperties(grid, WithSchemaAndName(Db2CatalogSql::ShowSynonymProperties, name),
                          true);
}

void TDB2::ShowIndexProperties(TVirtualGridModel* grid, AnsiString index)
{
    // Index paths are "schema.table.index"; PathOf handles shorter texts.
    const TObjectPath path = PathOf(index);
    ShowQueryAsProperties(
        grid,
        DialectRows::Inlined(
            Db2CatalogSql::ShowIndexProperties, TSQLSyntax::DB2,
            {{"SCHEMA", path.Schema}, {"TABLE", path.Table}, {"NAME", path.Object}}),
        true);
}

void TDB2::ShowConstraintProperties(TVirtualGridModel* grid, AnsiString constraint)
{
    const TObjectPath path = PathOf(constraint);
    FillGuarded(grid, [&] {
        // The three statements are tried in order, and the first whose Open reports true is kept,
        // so a check wins over a reference and both win over the general constraint row.
        for (const char* sql : {Db2CatalogSql::CheckProperties, Db2CatalogSql::ReferenceProperties,
                                Db2CatalogSql::ConstraintProperties}) {
            Bind(*Query, {{"NAME", path.Object}, {"SCHEMA", path.Schema}});
            if (Query->Open(sql))
                break;
        }
        // The grid is cleared only after the queries have run. Without a row it stays empty.
        grid->Clear();
        if (Query->Eof())
            return;
        // Rows follow the field positions: a repeated column leaves its row empty.
        for (int i = 0; i < Query->GetFieldCount(); ++i) {
            const AnsiString name = Query->GetFields()->Fields(i).FieldName();
            if (IsRepeatedColumn(name))
                continue;
            // Row i belongs to field i: fields NAME, TYPE, NAME_1, TEXT fill rows 0, 1 and 3 and
            // leave row 2 empty, growing the row count one field at a time.
            grid->SetRowCount(std::max(grid->GetRowCount(), i + 1));
            grid->SetCells(0, i, name);
            grid->SetCells(1, i, FieldText(*Query, name));
        }
    });
}

// Statements

AnsiString TDB2::GetDataTypes()
{
    return DataTypes;
}

AnsiString TDB2::RenameTableSQL(AnsiString oldName, AnsiString newName)
{
    // The old name is split and quoted part by part; the new name goes in exactly as passed.
    return "RENAME TABLE " + SchemaObjectName(oldName) + " TO " + newName;
}
