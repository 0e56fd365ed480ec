#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/AnsiString.h"
#include "core/FieldType.h"

class ISQL;
class TDataSet;
struct TScriptTable;

// How a statement that changes one row of a table finds that row, for the tables window's
// data grid and its scripts alike: by the primary key; else by a unique key whose columns all
// hold a value in that row; else by every column the server can compare, NULL-safe, each
// value read by the server in the column's own type (a column without an equality is left
// out). Found that last way a row may have twins holding the same values: the caller counts
// the rows first.
class TRowLocator
{
  public:
    struct TColumn {
        AnsiString Name;
        // The type as the dialect's column list shows it; empty where it is not known.
        AnsiString Type;
        TFieldType FieldType = ftUnknown;
        bool NotNull = false;
        // The data set field's position from 1; 0 for a column no field holds.
        int Position = 0;
        // The server computes the value: the column is never written.
        bool Computed = false;
        // The server numbers the column itself (identity, auto-increment).
        bool Numbered = false;
        // The position from 1 of the data set's locating cell that holds the value as read in
        // the form that finds it (LocatingExpressions), beyond the fields; 0 for none.
        int Located = 0;
    };
    using TKey = std::vector<AnsiString>;

    // keys: the primary key alone when primary is set, else the unique keys.
    TRowLocator(ISQL& sql, std::vector<TColumn> columns, std::vector<TKey> keys, bool primary);
    // A table's columns and keys as its grids list them.
    static TRowLocator ForTable(ISQL& sql, const TScriptTable& table);
    // The same table as a data set holds it: one column per field, in field order, with its
    // position and field type; keys with a column no field holds are dropped. Where the data
    // set holds the locating cells, each column read by one knows where.
    TRowLocator ForFields(const TDataSet& data) const;
    // What a SELECT of the table adds after its columns so that each row can be found again
    // where a column's value as read cannot find it (ISQL::LocatingExpression), in column order.
    std::vector<AnsiString> LocatingExpressions() const;

    const std::vector<TColumn>& Columns() const { return columns_; }
    // In order of preference: the primary key alone, else every unique key.
    const std::vector<TKey>& Keys() const { return keys_; }
    bool HasPrimaryKey() const { return primary_; }
    // The primary key; else the first unique key whose columns all hold a value where holds
    // says they do; none when no key does.
    std::optional<TKey> KeyFor(const std::function<bool(const TColumn&)>& holds) const;
    // The condition that finds a row: the key's columns each equal to its parameter, or,
    // without a key, every comparable column (NULL-safe where it may be NULL), joined by
    // separator; "1 = 1" when no column can be compared. parameter names the parameter that
    // carries a column's value as it was read.
    AnsiString Condition(const std::optional<TKey>& key,
                         const std::function<AnsiString(const TColumn&)>& parameter,
                         const AnsiString& separator) const;

  private:
    const TColumn* Find(const AnsiString& name) const;

    ISQL* sql_;
    std::vector<TColumn> columns_;
    std::vector<TKey> keys_;
    bool primary_;
};
