/*
 * Builds row locators and turns them into the condition of a one-row statement. ForTable takes
 * columns and keys from a table's grids, ForFields matches them to a data set's fields and
 * locating cells, and KeyFor and Condition then choose a key and join the column comparisons.
 * Columns are looked up by exact name through Find, and every comparison text comes from the
 * dialect that sql_ points to, so that dialect must outlive every locator made from it.
 */
#include "dialects/TRowLocator.h"

#include <algorithm>

#include "core/data/TDataSet.h"
#include "dialects/ISQL.h"
#include "dialects/TScriptTable.h"

TRowLocator::TRowLocator(ISQL& sql, std::vector<TColumn> columns, std::vector<TKey> keys,
                         bool primary)
    : sql_(&sql), columns_(std::move(columns)), keys_(std::move(keys)), primary_(primary)
{
}

TRowLocator TRowLocator::ForTable(ISQL& sql, const TScriptTable& table)
{
    std::vector<TColumn> columns;
    for (const TScriptTable::TColumn& column : table.Columns)
        columns.push_back({column.Name, column.Type, ftUnknown, column.NotNull, 0, column.Computed,
                           !column.Identity.empty()});
    // Primary keys are tried before unique ones, and a constraint that lists no columns is
    // ignored. Only the first primary key is kept: P(id) with U(email) gives keys {{id}} with
    // primary set, while U(email) with U(code) gives both unique keys.
    for (const char* letter : {"P", "U"}) {
        std::vector<TKey> keys;
        for (const TScriptTable::TConstraint& constraint : table.Constraints)
            if (constraint.Letter == letter && !constraint.Columns.empty())
                keys.push_back(table.ListedColumns(constraint.Columns));
        if (!keys.empty()) {
            const bool primary = *letter == 'P';
            if (primary)
                keys.resize(1);
            return TRowLocator(sql, std::move(columns), std::move(keys), primary);
        }
    }
    return TRowLocator(sql, std::move(columns), {}, false);
}

TRowLocator TRowLocator::ForFields(const TDataSet& data) const
{
    // The fields the generated statements write: all but the hidden one.
    const AnsiString hidden = sql_->GetHiddenColumnName();
    std::vector<TColumn> columns;
    for (int i = 0; i < data.FieldCount(); ++i) {
        const TField& field = data.Fields().Fields(i);
        if (field.FieldName().empty() || SameFieldName(field.FieldName(), hidden))
            continue;
        // Position counts from 1, so field 0 is at 1. A listed column of the same name adds its
        // type and flags, and NotNull holds if either the field or the listing requires it.
        TColumn column{field.FieldName(), {}, field.DataType(), field.Required(), i + 1};
        if (const TColumn* listed = Find(field.FieldName())) {
            column.Type = listed->Type;
            column.NotNull = column.NotNull || listed->NotNull;
            column.Computed = listed->Computed;
            column.Numbered = listed->Numbered;
        }
        columns.push_back(column);
    }
    // The locating cells follow the fields in the order of the table's columns.
    const std::vector<AnsiString> locating = LocatingExpressions();
    // Locating cells are used only when the data set holds exactly one per expression. With 4
    // fields, where listed columns b and c need locating, b.Located becomes 5 and c.Located 6. A
    // locating column that no field holds still advances next, which keeps the count in step with
    // LocatingExpressions.
    if (!locating.empty() && data.LocatingCount() == int(locating.size())) {
        int next = data.FieldCount();
        for (const TColumn& listed : columns_)
            if (!sql_->LocatingExpression(listed).empty()) {
                ++next;
                for (TColumn& column : columns)
                    if (column.Name == listed.Name)
                        column.Located = next;
            }
    }
    TRowLocator located(*sql_, std::move(columns), {}, primary_);
    // Keys are checked by name against the new columns, so a key with any column that is hidden or
    // absent from the data set is dropped.
    for (const TKey& key : keys_)
        if (std::all_of(key.begin(), key.end(),
                        [&](const AnsiString& name) { return located.Find(name); }))
            located.keys_.push_back(key);
    // A primary key the data set cannot name leaves the row to the other ways.
    located.primary_ = primary_ && !located.keys_.empty();
    return located;
}

std::vector<AnsiString> TRowLocator::LocatingExpressions() const
{
    std::vector<AnsiString> expressions;
    for (const TColumn& column : columns_) {
        const AnsiString expression = sql_->LocatingExpression(column);
        if (!expression.empty())
            expressions.push_back(expression);
    }
    return expressions;
}

// Returns the first column of exactly that name. The pointer points into columns_ and stays good
// only while columns_ is unchanged.
const TRowLocator::TColumn* TRowLocator::Find(const AnsiString& name) const
{
    const auto found = std::find_if(columns_.begin(), columns_.end(),
                                    [&](const TColumn& column) { return column.Name == name; });
    return found == columns_.end() ? nullptr : &*found;
}

std::optional<TRowLocator::TKey>
TRowLocator::KeyFor(const std::function<bool(const TColumn&)>& holds) const
{
    // A primary key's columns hold a value in every row.
    if (primary_)
        return keys_.front();
    // A key that names a column the locator does not list is skipped rather than used.
    for (const TKey& key : keys_)
        if (std::all_of(key.begin(), key.end(), [&](const AnsiString& name) {
                const TColumn* column = Find(name);
                return column && holds(*column);
            }))
            return key;
    return std::nullopt;
}

AnsiString TRowLocator::Condition(const std::optional<TKey>& key,
                                  const std::function<AnsiString(const TColumn&)>& parameter,
                                  const AnsiString& separator) const
{
    std::vector<AnsiString> parts;
    // Key columns are compared without NULL-safety, and a key name with no listed column is
    // skipped. Without a key, every column takes part, NULL-safe unless it is NotNull.
    if (key) {
        for (const AnsiString& name : *key)
            if (const TColumn* column = Find(name))
                parts.push_back(sql_->ColumnMatch(*column, parameter(*column), false));
    } else {
        for (const TColumn& column : columns_)
            parts.push_back(sql_->ColumnMatch(column, parameter(column), !column.NotNull));
    }
    // ColumnMatch may return empty text for a column that has no equality; such parts are left
    // out, so no separator is doubled.
    AnsiString condition;
    for (const AnsiString& part : parts)
        if (!part.empty())
            condition += (condition.empty() ? "" : separator) + part;
    // When nothing can be compared, "1 = 1" matches every row of the table.
    return condition.empty() ? AnsiString("1 = 1") : condition;
}
