/*
 * Holds the defaults and the shared routines of the base dialect. Most catalog readers here return
 * an empty statement, nothing or a fixed answer, and only a subclass gives them a body. The
 * routines that do work fall into four groups: listing statements written into grids through the
 * catalog Query, fills that run under a grid lock with any failure raised as EFillError, DDL text
 * built from names quoted through QuoteName, and DML built over the data set's fields with
 * positional parameters ":n" and ":OLD_n". UpdateStatements fills one TTableWrites slot per field
 * position and calls CompleteWrites last, so the server's own part sees every other part already
 * filled.
 */
#include "dialects/ISQL.h"

#include <algorithm>
#include <exception>
#include <set>
#include <utility>

#include "core/EDatabaseError.h"
#include "core/TScopeExit.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TDatabaseManager.h"
#include "core/access/TManagedConnection.h"
#include "core/data/TDataSet.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStringLiteral.h"
#include "core/text/TStrings.h"
#include "core/text/TextRoutines.h"
#include "dialects/CatalogText.h"
#include "dialects/EFillError.h"
#include "dialects/IdentifierQuoting.h"

namespace
{

// The value as read: where a locating cell holds it in the form that finds it, that cell's.
AnsiString OldValue(const TRowLocator::TColumn& column)
{
    // The old-value parameter is named after the locating cell where the column has one, else
    // after the column's own position. For example, a column at position 3 with Located 0 gives
    // ":OLD_3", and with Located 5 it gives ":OLD_5".
    return ":OLD_" + std::to_string(column.Located ? column.Located : column.Position);
}

// Rows found by every column, or the comparable ones: any row the data set shows.
AnsiString AllColumnsCondition(ISQL& sql, TDataSet* data)
{
    // The locator is narrowed to the data set's fields, and no key is given, so each field's match
    // takes part. Each match reads its value through OldValue, and the matches are joined by a new
    // line and AND.
    return TRowLocator(sql, {}, {}, false)
        .ForFields(*data)
        .Condition(std::nullopt, OldValue, "\nAND ");
}

// A floating-point type, by the names the servers list it under.
bool IsApproximate(const AnsiString& listedType)
{
    // The set is built once, on the first call, and its names are lower case to match the lowered
    // type below.
    static const std::set<AnsiString> approximate = {
        "float", "float4", "float8", "real", "double", "binary_float", "binary_double"};
    const AnsiString type = LowerCase(listedType);
    // The type is cut at the first "(", "[" or space, so "FLOAT(53)" gives "float" and "double
    // precision" gives "double". "numeric(10,2)" gives "numeric", which is not in the set. Without
    // such a character, find_first_of returns npos and the whole name is looked up.
    return approximate.count(type.substr(0, type.find_first_of("([ "))) != 0;
}

} // namespace

void ISQL::FillGuarded(TVirtualGridModel* grid, const std::function<void()>& body, bool clear)
{
    grid->Lock();
    // The unlock runs when the scope ends, whether body returns or throws, so a failed fill never
    // leaves the grid locked.
    const TScopeExit unlocking([grid] { grid->Unlock(); });
    // With clear false the rows already in the grid stay, and the body can append after them.
    if (clear)
        grid->Clear();
    FailingAsFill(body);
}

void ISQL::FailingAsFill(const std::function<void()>& body)
{
    try {
        body();
    } catch (const EFillError&) {
        throw;
    } catch (const std::exception& e) {
        // The new EFillError takes the failure's message and holds the failure nested in it.
        // Exceptions that do not derive from std::exception are not caught here and leave
        // unchanged.
        std::throw_with_nested(EFillError(e.what()));
    }
}

// The connection is the one the database manager calls current at the moment of construction, and
// this dialect stays bound to it.
ISQL::ISQL(std::shared_ptr<IBaseQuery> query)
    : Connection(TDatabaseManager::Instance()->GetCurrent()), Query(std::move(query))
{
}

ISQL::~ISQL() = default;

// Both steps do nothing in the base, and a subclass overrides them.
void ISQL::Init()
{
    ReadCurrentUser();
    ReadVersion();
}

// An empty statement means this dialect lists no such objects, and FillCompletionObjects skips an
// empty statement.
AnsiString ISQL::GetTablesSQL(bool, AnsiString)
{
    return "";
}
AnsiString ISQL::GetViewsSQL(bool, AnsiString)
{
    return "";
}
AnsiString ISQL::GetSequencesSQL(bool, AnsiString)
{
    return "";
}

AnsiString ISQL::StoredName(IBaseQuery& query, const AnsiString& field)
{
    return NameText(query, field);
}

// Row numbers advance together with the query cursor. For example, with first 4 and three result
// rows, rows 4, 5 and 6 get the name in cell 0, "owner.name" in cell 1, and the image.
void ISQL::FillObjectRows(TVirtualGridModel* grid, const AnsiString& sql, int first, int image)
{
    Query->Open(sql);
    int row = first;
    for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
        const AnsiString name = StoredName(*Query, "sName");
        grid->SetCells(0, row, name);
        grid->SetCells(1, row, StoredName(*Query, "sOwner") + "." + name);
        grid->SetImage(row, image);
    }
}

void ISQL::FillTableNames(TStrings* list)
{
    Query->Open(GetTablesSQL(false, "0"));
    for (Query->First(); !Query->Eof(); Query->Next())
        list->Add(StoredName(*Query, "sName"));
}

void ISQL::FillTables(TVirtualGridModel* grid, bool includeSystem, AnsiString owner)
{
    // Tables start at row 0, while views and sequences start at the grid's current row count.
    // After ten tables, the views therefore begin at row 10, below them.
    FillObjectRows(grid, GetTablesSQL(includeSystem, owner), 0, tkTable);
}

void ISQL::FillViews(TVirtualGridModel* grid, bool includeSystem, AnsiString owner)
{
    FillObjectRows(grid, GetViewsSQL(includeSystem, owner), grid->GetRowCount(), tkView);
}

void ISQL::FillSequences(TVirtualGridModel* grid, bool includeSystem, AnsiString owner)
{
    FillObjectRows(grid, GetSequencesSQL(includeSystem, owner), grid->GetRowCount(), tkSequence);
}

void ISQL::FillInheritance(TStrings*, AnsiString) {}
AnsiString ISQL::GetSchemasSQL()
{
    return "";
}
void ISQL::FillSchemas(TStrings*) {}
AnsiString ISQL::GetColumnsSQL(AnsiString)
{
    return "";
}
void ISQL::FillColumnNames(TStrings*, TStrings*, AnsiString) {}
void ISQL::FillOwnedColumnNames(TStrings* insertList, TStrings* itemList, AnsiString owner,
                                AnsiString table)
{
    // An empty owner passes the table name alone; otherwise the name passed is "owner.table".
    FillColumnNames(insertList, itemList, owner.empty() ? table : owner + "." + table);
}
void ISQL::FillColumns(TVirtualGridModel*, AnsiString) {}
void ISQL::FillIndexes(TVirtualGridModel*, AnsiString) {}
void ISQL::FillConstraints(TVirtualGridModel*, AnsiString) {}
void ISQL::FillReferences(TVirtualGridModel*, AnsiString) {}
bool ISQL::FillSchemaColumns(TVirtualGridModel*, AnsiString)
{
    return false;
}
bool ISQL::FillSchemaKeys(TVirtualGridModel*, AnsiString)
{
    return false;
}
void ISQL::FillDependencies(TVirtualGridModel*, AnsiString) {}
void ISQL::FillStatistics(TVirtualGridModel*, AnsiString, bool) {}
void ISQL::OpenUsers(std::shared_ptr<IBaseQuery>) {}
AnsiString ISQL::GetProgramsSQL()
{
    return "";
}
void ISQL::FillProgramNames(TStrings*, TStrings*) {}
void ISQL::FillPrograms(TVirtualGridModel*, bool, bool, bool, bool, bool, bool) {}
void ISQL::FillJavaObjects(TVirtualGridModel*, bool, bool, bool, bool, bool) {}
void ISQL::FillAllIndexes(TVirtualGridModel*) {}
void ISQL::FillAllConstraints(TVirtualGridModel*) {}
void ISQL::FillTablespaceNames(TStrings*) {}
void ISQL::FillTablespaces(TVirtualGridModel*) {}
void ISQL::FillTypes(TVirtualGridModel*) {}
void ISQL::FillDirectories(TVirtualGridModel*) {}
void ISQL::FillSynonyms(TVirtualGridModel*) {}
void ISQL::FillDBLinks(TVirtualGridModel*) {}
void ISQL::FillJobs(TVirtualGridModel*) {}
void ISQL::ShowTableProperties(TVirtualGridModel*, AnsiString) {}
void ISQL::ShowViewProperties(TVirtualGridModel*, AnsiString) {}
void ISQL::ShowSequenceProperties(TVirtualGridModel*, AnsiString) {}
void ISQL::ShowIndexProperties(TVirtualGridModel*, AnsiString) {}
void ISQL::ShowConstraintProperties(TVirtualGridModel*, AnsiString) {}
void ISQL::ShowTablespaceProperties(TVirtualGridModel*, AnsiString) {}
void ISQL::ShowTypeProperties(TVirtualGridModel*, AnsiString) {}
void ISQL::ShowDirectoryProperties(TVirtualGridModel*, AnsiString) {}
void ISQL::ShowSynonymProperties(TVirtualGridModel*, AnsiString) {}
void ISQL::ShowDBLinkProperties(TVirtualGridModel*, AnsiString) {}
void ISQL::ShowJobProperties(TVirtualGridModel*, AnsiString) {}

void ISQL::ShowQueryAsProperties(TVirtualGridModel* grid, AnsiString sql, bool clear)
{
    FillGuarded(
        grid,
        [&] {
            Query->Open(sql);
            // New rows go after the rows already there, so with clear false and 5 existing rows, a
            // three-field result fills rows 5 to 7.
            const int first = grid->GetRowCount();
            for (int i = 0; i < Query->GetFieldCount(); ++i) {
                const AnsiString name = Query->GetFields()->Fields(i).FieldName();
                grid->SetCells(0, first + i, name);
                // Each field gives one row with its name and the current row's value. An empty
                // result still lists the field names, with empty values.
                grid->SetCells(1, first + i, Query->Eof() ? "" : ShownText(*Query, name));
            }
        },
        clear);
}

void ISQL::GetSource(TStrings*, AnsiString, ObjectKind) {}
void ISQL::GetTriggerSource(TStrings*, AnsiString) {}
int ISQL::GetRowCount(AnsiString)
{
    return -1;
}
AnsiString ISQL::GetDataTypes()
{
    return "";
}

// Executors: catalog names are identifiers, quoted for the server so that any name stays
// one name.
void ISQL::DropProgram(AnsiString name, ObjectKind kind)
{
    // A name listed with its argument types ("f(integer, text)") keeps them as they are:
    // they identify one of several overloads.
    AnsiString arguments;
    // For example, "f(integer, text)" splits into the name "f" and the arguments "(integer,
    // text)". Only the name is quoted, and the arguments are appended as they are. A name whose
    // ")" is not at the end is kept whole.
    const size_t paren = name.find('(');
    if (paren != AnsiString::npos && name.ends_with(')')) {
        arguments = name.substr(paren);
        name.erase(paren);
    }
    Connection->GetConnection()->Execute("drop " + ObjectKindName(kind) + " " +
                                         SchemaObjectName(name) + arguments);
}

void ISQL::DropTableObject(AnsiString name, TableKind kind)
{
    Connection->GetConnection()->Execute("drop " + TableKindName(kind) + " " +
                                         SchemaObjectName(name));
}

// The table is not used; only the index name goes into the statement.
void ISQL::DropIndex(AnsiString index, AnsiString)
{
    Connection->GetConnection()->Execute("drop index " + SchemaObjectName(index));
}

void ISQL::DropConstraint(AnsiString constraint, AnsiString table)
{
    // The table is written as a schema object, but the constraint as a single identifier, so a "."
    // in the constraint's name stays part of that name.
    Connection->GetConnection()->Execute("ALTER TABLE " + SchemaObjectName(table) +
                                         " DROP CONSTRAINT " + QuoteSimpleName(constraint));
}

void ISQL::SetConstraintState(AnsiString constraint, AnsiString table, AnsiString action)
{
    // The action text is placed unquoted between the table and CONSTRAINT, exactly as the caller
    // gives it.
    Connection->GetConnection()->Execute("ALTER TABLE " + SchemaObjectName(table) + " " + action +
                                         " CONSTRAINT " + QuoteSimpleName(constraint));
}

bool ISQL::CanSwitchTriggers()
{
    return true;
}

void ISQL::EnableTrigger(AnsiString trigger)
{
    Connection->GetConnection()->Execute("alter trigger " + QuoteName(trigger) + " enable");
}

void ISQL::DisableTrigger(AnsiString trigger)
{
    Connection->GetConnection()->Execute("alter trigger " + QuoteName(trigger) + " disable");
}

AnsiString ISQL::RenameTableSQL(AnsiString, AnsiString)
{
    return "";
}
AnsiString ISQL::RenameColumnSQL(AnsiString, AnsiString, AnsiString)
{
    return "";
}
// The base always creates a plain sequence and ends the statement with ";".
AnsiString ISQL::CreateSequenceSQL(AnsiString sequence)
{
    return "create sequence " + SchemaObjectName(sequence) + ";";
}

AnsiString ISQL::RenameIndexSQL(AnsiString, AnsiString, AnsiString)
{
    return "";
}
AnsiString ISQL::RenameObjectSQL(AnsiString, AnsiString, AnsiString)
{
    return "";
}

AnsiString ISQL::CommentColumnSQL(AnsiString table, AnsiString column, AnsiString comment)
{
    // The comment goes through StringLiteral, so quotes inside it stay part of the text.
    return "COMMENT ON COLUMN " + SchemaObjectName(table) + "." + QuoteSimpleName(column) + " IS " +
           StringLiteral(comment) + ";";
}

AnsiString ISQL::ModifyColumnSQL(AnsiString, const TColumnEdit&)
{
    return "";
}

void ISQL::RebuildIndex(AnsiString) {}
bool ISQL::IsObjectValid(AnsiString, ObjectKind)
{
    return true;
}

AnsiString ISQL::ProcedureCallName(AnsiString name, AnsiString)
{
    return name;
}

AnsiString ISQL::NewObjectOwner()
{
    return CurrentUser;
}

void ISQL::Compile(AnsiString, ObjectKind, AnsiString source, TStrings* messages, int* errorColumn,
                   int* errorLine)
{
    // The success line is added only when the server accepted the source; on failure, RunSource
    // has already written the server's message lines.
    if (RunSource(source, messages, errorColumn, errorLine))
        messages->Add("Compile ok");
}

bool ISQL::RunSource(const AnsiString& source, TStrings* messages, int* errorColumn, int* errorLine)
{
    try {
        // Only EDatabaseError is caught here, and any other exception passes through to the
        // caller.
        Connection->GetConnection()->Execute(source);
        return true;
    } catch (const EDatabaseError& e) {
        // Where the server tells the place of the fault, the editor's caret goes there.
        if (e.Line >= 1 && errorLine && errorColumn) {
            *errorLine = e.Line;
            *errorColumn = std::max(e.Column, 1);
        }
        const AnsiString message = e.Message();
        // The message is split at each new line, so "a\nb" adds "a" and then "b". A trailing new
        // line adds no empty line, and an empty message adds nothing.
        size_t start = 0;
        for (size_t end; (end = message.find('\n', start)) != AnsiString::npos; start = end + 1)
            messages->Add(message.substr(start, end - start));
        if (start < message.size())
            messages->Add(message.substr(start));
        return false;
    }
}

void ISQL::CompileInvalid(TStrings*) {}
void ISQL::CompileInvalidJava(TStrings*) {}
void ISQL::ReadCurrentUser() {}
void ISQL::SetCurrentSchema(AnsiString) {}
void ISQL::ReadVersion() {}

void ISQL::FillCompletionObjects(TStrings* insertList, TStrings* itemList)
{
    // Indexing statements by kind relies on tkTable, tkView and tkSequence being 0, 1 and 2, in
    // the same order as this array.
    const AnsiString statements[] = {GetTablesSQL(false, "0"), GetViewsSQL(false, "0"),
                                     GetSequencesSQL(false, "0")};
    for (int kind = tkTable; kind <= tkSequence; ++kind) {
        if (statements[kind].empty())
            continue;
        Query->Open(statements[kind]);
        for (Query->First(); !Query->Eof(); Query->Next()) {
            const AnsiString name = StoredName(*Query, "sName");
            // The item text carries the kind number as its image index, followed by the name. The
            // insert list gets the bare name.
            itemList->Add("\\image{" + std::to_string(kind) + "}\\column{}" + name);
            insertList->Add(name);
        }
    }
}

AnsiString ISQL::GetHiddenColumnName()
{
    return "";
}

std::vector<ISQL::TWrittenColumn> ISQL::WrittenColumns(TDataSet* data)
{
    const AnsiString hidden = GetHiddenColumnName();
    std::vector<TWrittenColumn> columns;
    for (int i = 0; i < data->FieldCount(); ++i) {
        const AnsiString name = data->Fields().Fields(i).FieldName();
        // Unnamed fields and the hidden column are skipped, but positions still count every field.
        // With fields a, hidden and b, the parameters are ":1" and ":3".
        if (!name.empty() && !SameFieldName(name, hidden))
            columns.push_back({QuoteSimpleName(name), std::to_string(i + 1)});
    }
    return columns;
}

AnsiString ISQL::BuildUpdateSetClause(AnsiString table, TDataSet* data)
{
    // An empty table name gives empty text, and GetUpdateSQL then returns empty as well.
    if (table.empty())
        return "";
    AnsiString text = "UPDATE " + SchemaObjectName(table) + "\nSET";
    const std::vector<TWrittenColumn> columns = WrittenColumns(data);
    for (size_t i = 0; i < columns.size(); ++i)
        text += (i ? ", \n  " : "\n  ") + columns[i].Name + " = :" + columns[i].Position;
    return text + "\nWHERE";
}

AnsiString ISQL::GetUpdateSQL(AnsiString table, TDataSet* data)
{
    const AnsiString head = BuildUpdateSetClause(table, data);
    if (head.empty())
        return "";
    // The finding condition follows WHERE after one space.
    return head + " " + AllColumnsCondition(*this, data);
}

AnsiString ISQL::GetInsertSQL(AnsiString table, TDataSet* data)
{
    if (table.empty())
        return "";
    AnsiString names;
    AnsiString values;
    for (const TWrittenColumn& column : WrittenColumns(data)) {
        names += (names.empty() ? "" : ", ") + column.Name;
        // The values list follows the names one to one, for example "a, b" with ":1, :2".
        values += (values.empty() ? ":" : ", :") + column.Position;
    }
    return "INSERT INTO " + SchemaObjectName(table) + "\n(" + names + ")\nVALUES (" + values + ")";
}

AnsiString ISQL::GetDeleteSQL(AnsiString table, TDataSet* data)
{
    return "DELETE FROM " + SchemaObjectName(table) + "\nWHERE  " +
           AllColumnsCondition(*this, data);
}

TUpdateSQL ISQL::UpdateStatements(AnsiString table, TDataSet* data, const TRowLocator& locator)
{
    const TRowLocator fields = locator.ForFields(*data);
    TUpdateSQL statements;
    TTableWrites& writes = statements.Writes;
    writes.Table = SchemaObjectName(table);
    // All three vectors have one slot per field, indexed by position minus 1. A slot stays empty
    // for a computed column and for a field the locator does not list.
    const std::size_t count = std::size_t(data->FieldCount());
    writes.Columns.resize(count);
    writes.ReadMatches.resize(count);
    writes.NewMatches.resize(count);
    // A computed value follows from the others: it neither finds the row nor is written.
    for (const TRowLocator::TColumn& column : fields.Columns()) {
        if (column.Computed)
            continue;
        const std::size_t at = std::size_t(column.Position - 1);
        writes.Columns[at] = QuoteSimpleName(column.Name);
        // The old value is matched NULL-safe only where the column may be NULL. A NOT NULL column
        // gets a plain "=".
        writes.ReadMatches[at] = ColumnMatch(column, OldValue(column), !column.NotNull);
        TRowLocator::TColumn typed = column;
        // Clearing Located makes TypedMatch compare the column itself with the typed value ":n",
        // rather than a locating cell.
        typed.Located = 0;
        writes.NewMatches[at] = TypedMatch(typed, ":" + std::to_string(column.Position));
    }
    for (const TRowLocator::TKey& key : fields.Keys()) {
        // Each key gives one condition over the old values, together with the positions of its
        // columns, in column order.
        TRowCondition keyed{{}, fields.Condition(key, OldValue, "\nAND ")};
        for (const TRowLocator::TColumn& column : fields.Columns())
            if (std::find(key.begin(), key.end(), column.Name) != key.end())
                keyed.KeyFields.push_back(std::to_string(column.Position));
        writes.Keyed.push_back(keyed);
    }
    // An inserted row is found again by the primary key the user typed.
    if (fields.HasPrimaryKey())
        for (const AnsiString& position : writes.Keyed.front().KeyFields) {
            const AnsiString& match = writes.NewMatches[std::size_t(std::stoi(position) - 1)];
            if (!match.empty())
                writes.InsertedRow += (writes.InsertedRow.empty() ? "" : "\nAND ") + match;
        }
    writes.Select = "SELECT " + RowSelectList(*data, fields) + " FROM " + writes.Table;
    // The subclass step runs last, so it can read and change every part built above.
    CompleteWrites(writes, *data, fields);
    return statements;
}

void ISQL::CompleteWrites(TTableWrites&, TDataSet&, const TRowLocator&) {}

AnsiString ISQL::FieldList(TDataSet& data)
{
    AnsiString list;
    for (int i = 0; i < data.FieldCount(); ++i)
        list += (i ? ", " : "") + QuoteSimpleName(data.Fields().Fields(i).FieldName());
    return list;
}

AnsiString ISQL::RowSelectList(TDataSet& data, const TRowLocator& fields)
{
    AnsiString list = FieldList(data);
    std::vector<std::pair<int, AnsiString>> locating;
    for (const TRowLocator::TColumn& column : fields.Columns())
        if (column.Located)
            locating.emplace_back(column.Located, LocatingExpression(column));
    // The pairs sort by their locating cell number first, so the expressions are appended in cell
    // order. Cells 7 and 5 add 5's expression before 7's.
    std::sort(locating.begin(), locating.end());
    for (const auto& [position, expression] : locating)
        list += ", " + expression;
    return list;
}

AnsiString ISQL::TypedMatch(const TRowLocator::TColumn& column, const AnsiString& parameter)
{
    return ColumnMatch(column, parameter, true);
}

AnsiString ISQL::LocatingExpression(const TRowLocator::TColumn&)
{
    return "";
}

// A floating-point value is read as text that may stand for a neighbour of the value stored.
AnsiString ISQL::OrderedValue(const TRowLocator::TColumn& column, const AnsiString& parameter)
{
    // A column counts as floating point by either its field type or its listed type name, and such
    // a column gives no ordered value.
    if (column.FieldType == ftFloat || IsApproximate(column.Type))
        return "";
    return parameter;
}

AnsiString ISQL::ColumnMatch(const TRowLocator::TColumn& column, const AnsiString& parameter,
                             bool nullSafe)
{
    // Binary, long text and floating-point columns give no match and so play no part in finding
    // the row.
    if (column.FieldType == ftBlob || column.FieldType == ftMemo || column.FieldType == ftFloat)
        return "";
    const AnsiString name = QuoteSimpleName(column.Name);
    if (!nullSafe)
        return name + " = " + parameter;
    // AND binds tighter than OR, so the condition holds when the values are equal or when both are
    // NULL.
    return "(" + name + " = " + parameter + " OR " + name + " IS NULL AND " + parameter +
           " IS NULL)";
}

AnsiString ISQL::QuoteSimpleName(AnsiString name)
{
    // By default a simple name and a schema object name are quoted the same way, through
    // QuoteName.
    return QuoteName(name);
}

AnsiString ISQL::SchemaObjectName(AnsiString name)
{
    return QuoteName(name);
}

AnsiString ISQL::NewObjectName(AnsiString name)
{
    return name;
}

AnsiString ISQL::QuoteName(AnsiString name)
{
    // The same double quote opens and closes the name, letter case is kept as typed, and this
    // dialect's reserved words decide which names need quoting.
    return QuoteIdentifier(name, IdentifierCase::AsTyped, '"', '"', ReservedWords);
}

AnsiString ISQL::StringLiteral(const AnsiString& text) const
{
    // Without a connection, the literal follows the default syntax.
    return TStringLiteral::Of(text, Connection ? Connection->Syntax() : TSQLSyntax());
}

TSQLSyntax ISQL::CatalogTextReading() const
{
    return Connection ? Connection->Syntax() : TSQLSyntax();
}

// The split happens at the first ".", so "a.b.c" gives the owner "a" and leaves "b.c" as the name.
// Without a "." the name stays unchanged.
AnsiString ISQL::SplitOwnerName(AnsiString& name)
{
    const size_t dot = name.find('.');
    if (dot == AnsiString::npos)
        return CurrentUser;
    AnsiString owner = name.substr(0, dot);
    name = name.substr(dot + 1);
    return owner;
}
