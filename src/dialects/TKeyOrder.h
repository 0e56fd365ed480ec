#pragma once

#include <optional>
#include <vector>

#include "core/AnsiString.h"
#include "dialects/TRowLocator.h"

class ISQL;

// The order a table's rows are read in so that a read stopped part-way can be taken up again
// after the last row read, whatever other sessions changed meanwhile: the order of a key whose
// columns hold a value in every row (the primary key, else a unique key of NOT NULL columns),
// each of a type the server sorts as it compares it with a value given. The server compares:
// the last row's values go as parameters, read in the columns' own types, so that neither
// collations nor the client's reading of a type can place a row apart from where the server
// sorts it. The server streams such a read without sorting the table first, along the key's
// index.
class TKeyOrder
{
  public:
    // None when no key of the table orders its rows so.
    static std::optional<TKeyOrder> Of(ISQL& sql, const TRowLocator& table);

    // The key's columns as the table names them, in key order.
    const TRowLocator::TKey& Columns() const { return columns_; }
    // The select (of the whole table, without WHERE) in the key's order.
    AnsiString Ordered(const AnsiString& select) const;
    // The same select of the rows after the one whose key values are the parameters
    // (TDataSet::TReadOn::Parameter(1), ...), in the key's order.
    AnsiString After(const AnsiString& select) const;

  private:
    TKeyOrder(TRowLocator::TKey columns, std::vector<AnsiString> quoted,
              std::vector<AnsiString> values);
    AnsiString OrderBy() const;

    TRowLocator::TKey columns_;
    std::vector<AnsiString> quoted_;
    // Each column's parameter as the server reads it against the column.
    std::vector<AnsiString> values_;
};
