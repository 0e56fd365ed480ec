/*
 * Builds the row order that lets a read stopped part-way resume after its last row. Of tries the
 * table's keys in turn and keeps the first whose every column is listed and, unless the table has
 * a primary key, NOT NULL, and for which the dialect gives an ordered value expression. That check
 * fills two parallel vectors, the quoted names and the parameter expressions. OrderBy joins the
 * quoted names, and Ordered and After append it to a select, After also adding a nested comparison
 * against the parameters.
 */
#include "dialects/TKeyOrder.h"

#include <algorithm>

#include "core/data/TDataSet.h"
#include "dialects/ISQL.h"

TKeyOrder::TKeyOrder(TRowLocator::TKey columns, std::vector<AnsiString> quoted,
                     std::vector<AnsiString> values)
    : columns_(std::move(columns)), quoted_(std::move(quoted)), values_(std::move(values))
{
}

std::optional<TKeyOrder> TKeyOrder::Of(ISQL& sql, const TRowLocator& table)
{
    const std::vector<TRowLocator::TColumn>& columns = table.Columns();
    for (const TRowLocator::TKey& key : table.Keys()) {
        std::vector<AnsiString> quoted;
        std::vector<AnsiString> values;
        for (const AnsiString& name : key) {
            const auto column = std::find_if(
                columns.begin(), columns.end(),
                [&](const TRowLocator::TColumn& listed) { return listed.Name == name; });
            // A unique key's NULL would sort apart from every value compared with it.
            if (column == columns.end() || (!table.HasPrimaryKey() && !column->NotNull))
                break;
            // Parameters are numbered from 1 in key order, so the key's first column reads
            // Parameter(1), its second Parameter(2).
            const AnsiString parameter = TDataSet::TReadOn::Parameter(int(values.size()) + 1);
            const AnsiString value = sql.OrderedValue(*column, ":" + parameter);
            // An empty expression means the dialect cannot compare this column's type in server
            // order, so the whole key is given up.
            if (value.empty())
                break;
            quoted.push_back(sql.QuoteSimpleName(name));
            values.push_back(value);
        }
        // A break leaves values shorter than the key, so a partly usable key falls through to the
        // next one; an empty key is never chosen.
        if (!key.empty() && values.size() == key.size())
            return TKeyOrder(key, std::move(quoted), std::move(values));
    }
    return std::nullopt;
}

AnsiString TKeyOrder::OrderBy() const
{
    AnsiString list;
    for (const AnsiString& name : quoted_)
        list += (list.empty() ? "" : ", ") + name;
    return "\nORDER BY " + list;
}

AnsiString TKeyOrder::Ordered(const AnsiString& select) const
{
    return select + OrderBy();
}

// Nested so that the key's first column bounds the rows where its index starts:
// a >= :1 AND (a > :1 OR (b >= :2 AND (b > :2 OR c > :3))).
AnsiString TKeyOrder::After(const AnsiString& select) const
{
    // Of only builds a key order from a non-empty key, so quoted_ has at least one entry and
    // size() - 1 cannot wrap.
    std::size_t column = quoted_.size() - 1;
    AnsiString condition = quoted_[column] + " > " + values_[column];
    // Builds the condition from the last column outward. For keys a, b it starts as "b > :2" and
    // becomes "a >= :1 AND (a > :1 OR b > :2)".
    while (column-- > 0)
        condition = quoted_[column] + " >= " + values_[column] + " AND (" + quoted_[column] +
                    " > " + values_[column] + " OR " + condition + ")";
    return select + "\nWHERE " + condition + OrderBy();
}
