#pragma once

#include <functional>
#include <initializer_list>
#include <utility>

#include "core/AnsiString.h"
#include "core/text/TSQLSyntax.h"

class IBaseQuery;
class TStrings;
class TVirtualGridModel;

// Routines every dialect's catalog readers share: binding a statement's parameters, adding
// an item to a cell that lists the columns of one key, walking an index listing one index
// at a time, and the constraint grid's cascade columns.
class DialectRows
{
  public:
    using TBindings = std::initializer_list<std::pair<AnsiString, AnsiString>>;
    // What an empty value binds as: NULL (a missing object then matches nothing) or ''.
    enum class EmptyValue { Null, Text };

    // Sets the values of the query's next statement, which names them ":name".
    static void Bind(IBaseQuery& query, TBindings values, EmptyValue empty);
    // The statement with each ":name" of values written as a quoted literal (quotes doubled),
    // for a statement that is handed out as text instead of being run here; the text is read
    // by the server's syntax.
    static AnsiString Inlined(AnsiString sql, TSQLSyntax syntax, TBindings values);
    // Adds the text as lines cut at every separator; a rest after the last one counts only
    // when it is not empty.
    static void AddLines(TStrings* lines, AnsiString text, const AnsiString& separator);
    // Appends "," + item to the cell.
    static void AppendItem(TVirtualGridModel* grid, int column, int row, const AnsiString& item);
    // The constraint grid's columns 2 and 3 captioned as the update and delete cascade flags,
    // column 3 shown and stretched where the grid has it.
    static void ShowCascadeColumns(TVirtualGridModel* grid);
    // Walks a listing with one row per index column (names as stored), the columns of an index in
    // key order: newIndex(name) on the first row of each index (named by nameField), moreColumn()
    // on the rows after it, the query standing on the row.
    static void ForEachIndex(IBaseQuery& query, const AnsiString& nameField,
                             const std::function<void(const AnsiString& name)>& newIndex,
                             const std::function<void()>& moreColumn);
};
