/*
 * Small stateless helpers used by the dialects' catalog readers: binding or inlining named values
 * into a statement, splitting text into lines, extending comma lists in grid cells, and grouping
 * the rows of an index listing by index name.
 */
#include "dialects/DialectRows.h"

#include "core/access/IBaseQuery.h"
#include "core/data/TFields.h"
#include "core/data/TSQLParamParser.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStrings.h"
#include "dialects/CatalogText.h"
#include "dialects/IdentifierQuoting.h"

void DialectRows::Bind(IBaseQuery& query, TBindings values, EmptyValue empty)
{
    // Cleared first so no parameter of an earlier statement carries over into this one.
    query.Params->Clear();
    for (const auto& [name, value] : values) {
        TParam& param = query.Params->CreateParam(ftString, name, pdInput);
        // Under EmptyValue::Null an empty value gets a parameter with no value set.
        if (!value.empty() || empty == EmptyValue::Text)
            param.SetAsString(value);
    }
}

AnsiString DialectRows::Inlined(AnsiString sql, TSQLSyntax syntax, TBindings values)
{
    // From the last marker back, so that a written value moves no marker still to come and
    // no value is read as a marker.
    const std::vector<TParamMark> marks = TSQLParamParser::Find(sql, syntax);
    // A marker is replaced by the first binding whose name matches; a marker without a binding
    // stays in the text as it was.
    for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark)
        for (const auto& [name, value] : values)
            if (SameFieldName(name, mark->Name)) {
                // The value O'Neil is written as 'O''Neil'.
                sql.replace(mark->Start, mark->Length, "'" + DoubleQuotes(value, '\'') + "'");
                break;
            }
    return sql;
}

void DialectRows::AddLines(TStrings* lines, AnsiString text, const AnsiString& separator)
{
    // With separator ";", "a;;b;" adds "a", "", "b"; the empty rest after the last ";" is skipped.
    for (size_t at; (at = text.find(separator)) != AnsiString::npos;) {
        lines->Add(text.substr(0, at));
        text.erase(0, at + separator.size());
    }
    if (!text.empty())
        lines->Add(text);
}

void DialectRows::AppendItem(TVirtualGridModel* grid, int column, int row, const AnsiString& item)
{
    // The comma is always added, so an empty cell becomes ",item".
    grid->SetCells(column, row, grid->GetCells(column, row) + "," + item);
}

void DialectRows::ShowCascadeColumns(TVirtualGridModel* grid)
{
    grid->SetCaption(2, "Update cascade");
    grid->SetCaption(3, "Delete cascade");
    // Column 3 gets its caption either way and is only shown and stretched when the grid has more
    // than three columns.
    if (grid->GetColCount() > 3) {
        grid->SetColumnHidden(3, false);
        grid->StretchColumn(3);
    }
}

void DialectRows::ForEachIndex(IBaseQuery& query, const AnsiString& nameField,
                               const std::function<void(const AnsiString& name)>& newIndex,
                               const std::function<void()>& moreColumn)
{
    AnsiString previous;
    bool first = true;
    // Each row is compared only with the row before it, so a listing must keep the rows of one
    // index together; first makes the opening row start an index whatever its name.
    for (query.First(); !query.Eof(); query.Next()) {
        const AnsiString name = NameText(query, nameField);
        // Names compare exactly, so case and blanks must match for two rows to belong to one
        // index.
        if (!first && name == previous) {
            moreColumn();
            continue;
        }
        first = false;
        previous = name;
        newIndex(name);
    }
}
