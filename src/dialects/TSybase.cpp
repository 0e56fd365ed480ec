/*
 * Gives the SQL Anywhere catalog to the shared ISQL interface. Each listing either returns a
 * statement with its values inlined, for a caller to run, or binds the values, opens the same
 * catalog statement on the base's Query and copies its rows into string lists or a grid. All
 * methods share that one Query, so each Open replaces the rows the last one left, and
 * ColumnTypeText reads whatever row Query stands on. ReadCurrentUser has to run before the table,
 * view and program listings, which take CurrentUser as a value.
 */
#include "dialects/TSybase.h"

#include <algorithm>
#include <cctype>

#include "core/access/IBaseQuery.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStrings.h"
#include "core/text/TextRoutines.h"
#include "dialects/CatalogText.h"
#include "dialects/DialectRows.h"
#include "dialects/IdentifierQuoting.h"
#include "dialects/SybaseCatalogSql.h"

namespace
{

void Bind(IBaseQuery& query, DialectRows::TBindings values)
{
    // Every statement of this file binds through here, so all of them treat an empty value as
    // EmptyValue::Text.
    DialectRows::Bind(query, values, DialectRows::EmptyValue::Text);
}

AnsiString RawText(IBaseQuery& query, const AnsiString& field)
{
    return query.FieldByName(field)->AsString();
}

// The field of the first row as read, "" when the result has none.
AnsiString FirstRowValue(IBaseQuery& query, const AnsiString& field)
{
    return query.Eof() ? "" : RawText(query, field);
}

// Procedures show as image 1, triggers as 4.
ObjectKind ProgramKind(const AnsiString& type)
{
    // The match is exact and case-sensitive: "proc", "PROCEDURE" or any other text gives okNone.
    if (type == "PROC")
        return okProcedure;
    return type == "TRIGGER" ? okTrigger : okNone;
}

// A field the data layer named with "_1" for the second of two equal column names.
bool IsRepeatedColumn(const AnsiString& name)
{
    return name.size() >= 2 && name.ends_with("_1");
}

const char* const DataTypes =
    "char\nnchar\nvarchar\nnvarchar\nint\nsmallint\ntinyint\ndatetime\nsmalldatetime\nmoney\n"
    "smallmoney\ndecimal\nnumeric\nfloat\ndouble precision\nreal\ntext\nbinary\nvarbinary\n"
    "image\nbit\ntimestamp\n";

} // namespace

TSybase::TSybase(std::shared_ptr<IBaseQuery> query) : ISQL(std::move(query))
{
    Init();
}

TSybase::~TSybase() = default;

void TSybase::ReadCurrentUser()
{
    // An empty result leaves CurrentUser as "", which the listing and program statements then
    // inline or bind as it is.
    Query->Open(SybaseCatalogSql::ReadCurrentUser);
    CurrentUser = FirstRowValue(*Query, "usr");
}

void TSybase::ReadVersion()
{
    Query->Open(SybaseCatalogSql::ReadVersion);
    Version = FirstRowValue(*Query, "ver");
}

AnsiString TSybase::QuoteName(AnsiString name)
{
    return QuoteOwnerName(name, IdentifierCase::AsTyped, '"', '"', ReservedWords);
}

AnsiString TSybase::QuoteSimpleName(AnsiString name)
{
    return QuoteIdentifier(name, IdentifierCase::AsTyped, '"', '"', ReservedWords);
}

// Tables and views

AnsiString TSybase::ListingSQL(const char* head, bool includeSystem)
{
    // The filter goes between the head and the ORDER BY, so leaving it out keeps the ordering.
    const AnsiString filter = includeSystem ? "" : SybaseCatalogSql::OwnerFilter;
    // Values are inlined, not bound, because the returned text is all the caller gets to run;
    // CURRENT_USER is passed even when the filter is left out.
    return DialectRows::Inlined(head + filter + SybaseCatalogSql::OrderByTableName,
                                TSQLSyntax::Sybase, {{"CURRENT_USER", CurrentUser}});
}

AnsiString TSybase::GetTablesSQL(bool includeSystem, AnsiString)
{
    return ListingSQL(SybaseCatalogSql::GetTables, includeSystem);
}

AnsiString TSybase::GetViewsSQL(bool includeSystem, AnsiString)
{
    return ListingSQL(SybaseCatalogSql::GetViews, includeSystem);
}

// Returns an empty statement for any arguments; this dialect lists no sequences.
AnsiString TSybase::GetSequencesSQL(bool, AnsiString)
{
    return "";
}

// Columns

AnsiString TSybase::GetColumnsSQL(AnsiString table)
{
    // Inlined copy of the statement that OpenColumns binds and opens, so both give the same rows
    // for a table.
    return DialectRows::Inlined(SybaseCatalogSql::GetColumns, TSQLSyntax::Sybase,
                                {{"TABLE_NAME", table}});
}

void TSybase::OpenColumns(const AnsiString& table)
{
    Bind(*Query, {{"TABLE_NAME", table}});
    Query->Open(SybaseCatalogSql::GetColumns);
}

AnsiString TSybase::ColumnTypeText()
{
    // Example: DOMAIN_NAME "decimal", WIDTH "10" and SCALE "2" give "decimal (10,2)"; an empty
    // SCALE gives "char (20)" for a char of width 20.
    const AnsiString scale = RawText(*Query, "SCALE");
    return FieldText(*Query, "DOMAIN_NAME") + " (" + RawText(*Query, "WIDTH") +
           (scale.empty() ? "" : "," + scale) + ")";
}

void TSybase::FillColumnNames(TStrings* insertList, TStrings* itemList, AnsiString table)
{
    // The query's rows are replaced before both lists are emptied; each row then adds one entry to
    // each list, so index i of one matches index i of the other.
    OpenColumns(table);
    insertList->Clear();
    itemList->Clear();
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const AnsiString domain = UpperCase(FieldText(*Query, "DOMAIN_NAME"));
        // Upper-cased first, so "varchar", "nchar" and "text" count as text types and show green,
        // while "int" shows navy.
        const bool text =
            domain.find("CHAR") != AnsiString::npos || domain.find("TEXT") != AnsiString::npos;
        const AnsiString name = FieldText(*Query, "COLUMN_NAME");
        // Backslash codes in the display text: the name, a column break, then the type in its
        // colour.
        itemList->Add(name + "\\column{}\\color" + (text ? "{clGreen}" : "{clNavy}") +
                      ColumnTypeText());
        insertList->Add(name);
    }
}

void TSybase::FillColumns(TVirtualGridModel* grid, AnsiString table)
{
    FillGuarded(grid, [&] {
        OpenColumns(table);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            const AnsiString nulls = RawText(*Query, "NULLS");
            grid->SetCells(0, row, FieldText(*Query, "COLUMN_NAME"));
            grid->SetCells(1, row, ColumnTypeText());
            grid->SetCells(2, row, nulls);
            // The check is set for every NULLS value but "Y", for example "N" or an empty field;
            // column 2 shows the value as read.
            grid->SetChecked(row, nulls != "Y");
            grid->SetCells(3, row, FieldText(*Query, "DEFAULT"));
        }
    });
}

// Indexes

void TSybase::FillIndexes(TVirtualGridModel* grid, AnsiString table)
{
    FillGuarded(grid, [&] {
        grid->SetCaption(3, "Unique");
        Bind(*Query, {{"TABLE_NAME", table}});
        Query->Open(SybaseCatalogSql::FillIndexes);
        // Starts at -1 so the first row-starting callback lands on grid row 0; the other callback
        // only appends the current row's column name to column 1 of the row last started.
        int row = -1;
        DialectRows::ForEachIndex(
            *Query, "INDEX_NAME",
            [&](const AnsiString&) {
                ++row;
                grid->SetCells(0, row, FieldText(*Query, "INDEX_NAME"));
                grid->SetCells(1, row, FieldText(*Query, "COLUMN_NAME"));
                grid->SetCells(2, row, FieldText(*Query, "INDEX_TYPE"));
                grid->SetCells(3, row, FieldText(*Query, "UNIQUE"));
            },
            [&] { DialectRows::AppendItem(grid, 1, row, FieldText(*Query, "COLUMN_NAME")); });
    });
}

void TSybase::FillAllIndexes(TVirtualGridModel* grid)
{
    FillGuarded(grid, [&] {
        Query->Open(SybaseCatalogSql::FillAllIndexes);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, FieldText(*Query, "INDEX_NAME"));
            grid->SetCells(1, row, "Y");
        }
    });
}

void TSybase::ShowIndexProperties(TVirtualGridModel* grid, AnsiString index)
{
    FillGuarded(grid, [&] {
        Bind(*Query, {{"INDEX_NAME", index}});
        Query->Open(SybaseCatalogSql::ShowIndexProperties);
        // Stays -1 until the first result row has been laid out, and after that each row only adds
        // its column name. Example: an index on A and B returns two rows; the first writes every
        // field as a name and value pair, with COLUMN_NAME showing A, and the second appends B to
        // that pair.
        int columnsRow = -1;
        for (Query->First(); !Query->Eof(); Query->Next()) {
            const AnsiString column = FieldText(*Query, "COLUMN_NAME");
            if (columnsRow >= 0) {
                DialectRows::AppendItem(grid, 1, columnsRow, column);
                continue;
            }
            int row = 0;
            for (int i = 0; i < Query->GetFieldCount(); ++i) {
                const AnsiString name = Query->GetFields()->Fields(i).FieldName();
                if (IsRepeatedColumn(name))
                    continue;
                grid->SetCells(0, row, name);
                grid->SetCells(1, row, FieldText(*Query, name));
                // If no field is COLUMN_NAME, columnsRow stays -1, and each result row rewrites
                // the pairs from row 0.
                if (SameFieldName(name, "COLUMN_NAME"))
                    columnsRow = row;
                ++row;
            }
        }
    });
}

// Users and stored programs

void TSybase::OpenUsers(std::shared_ptr<IBaseQuery> query)
{
    // Opens on the query passed in, not on the shared Query, so the rows on Query stay as they
    // were.
    query->Open(SybaseCatalogSql::OpenUsers);
}

AnsiString TSybase::ProgramsSQL(bool procedures, bool triggers)
{
    // Both kinds give "procedures union triggers", one kind gives just its own part, and neither
    // gives "".
    AnsiString sql = procedures ? SybaseCatalogSql::Procedures : "";
    if (procedures && triggers)
        sql += " union ";
    if (triggers)
        sql += SybaseCatalogSql::Triggers;
    return sql;
}

AnsiString TSybase::GetProgramsSQL()
{
    return DialectRows::Inlined(ProgramsSQL(true, true) + " ORDER BY 1", TSQLSyntax::Sybase,
                                {{"CURRENT_USER", CurrentUser}});
}

void TSybase::FillProgramNames(TStrings* insertList, TStrings* itemList)
{
    Bind(*Query, {{"CURRENT_USER", CurrentUser}});
    Query->Open(ProgramsSQL(true, true) + " ORDER BY 1");
    insertList->Clear();
    itemList->Clear();
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const AnsiString type = RawText(*Query, "TYPE");
        const AnsiString name = FieldText(*Query, "name");
        // The image index is ObjectKind's numeric value: a "PROC" row gets okProcedure's number,
        // and an unknown type gets okNone's.
        itemList->Add("\\image{" + std::to_string(ProgramKind(type)) + "}\\column{}" + name +
                      "\\column{}" + type);
        insertList->Add(name);
    }
}

void TSybase::FillPrograms(TVirtualGridModel* grid, bool sort, bool, bool procedures, bool triggers,
                           bool, bool)
{
    FillGuarded(grid, [&] {
        // Nothing is opened when neither kind is asked for, since ProgramsSQL would then return
        // empty text.
        if (!procedures && !triggers)
            return;
        Bind(*Query, {{"CURRENT_USER", CurrentUser}});
        // sort orders by the second selected column, otherwise by the first.
        Query->Open(ProgramsSQL(procedures, triggers) + " order by " + (sort ? "2" : "1"));
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, RawText(*Query, "name"));
            grid->SetCells(1, row, "Y");
            grid->SetImage(row, ProgramKind(RawText(*Query, "TYPE")));
        }
    });
}

// Property grids, source and types

void TSybase::ShowTableProperties(TVirtualGridModel* grid, AnsiString table)
{
    ShowQueryAsProperties(grid,
                          DialectRows::Inlined(SybaseCatalogSql::ShowTableProperties,
                                               TSQLSyntax::Sybase, {{"TABLE_NAME", table}}),
                          true);
}

void TSybase::ShowViewProperties(TVirtualGridModel* grid, AnsiString view)
{
    ShowTableProperties(grid, view);
}

void TSybase::GetSource(TStrings* lines, AnsiString name, ObjectKind)
{
    Bind(*Query, {{"PROC_NAME", name}});
    // The kind argument is not used; every name reads the same statement with PROC_NAME bound.
    Query->Open(SybaseCatalogSql::GetSource);
    lines->Clear();
    for (Query->First(); !Query->Eof(); Query->Next())
        DialectRows::AddLines(lines, RawText(*Query, "PROC_DEFN"), "\n");
}

AnsiString TSybase::GetDataTypes()
{
    return DataTypes;
}
