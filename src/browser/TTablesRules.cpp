/*
 * Holds the tables window's per-server rules as stateless static functions. Each function reads
 * only its arguments and the grids passed in. DataGridSelect builds the data grid's query:
 * QuotedTableName gives the table name, then a server-specific column list (a casting one for SQL
 * Server over ODBC or BDE, an array-free one for Firebird) or "*" goes in front. The constraint
 * and index helpers turn grid cells into text, flags and images. SetKeyImages reads the
 * constraints grid and rewrites every image of the columns grid, so the constraints grid must
 * already be filled.
 */
#include "browser/TTablesRules.h"

#include <QStringList>

#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"

namespace
{

// SQL Server's sysname is nvarchar(128); its type text names no size.
constexpr const char* SysnameSize = "128";

// Returns the text between the first "(" and the first ")", so "nvarchar(50)" gives "50". A type
// with either bracket missing, or with ")" before "(", gives "128"; plain "sysname" is the usual
// case.
AnsiString SizeOfType(const AnsiString& type)
{
    const size_t open = type.find('(');
    const size_t close = type.find(')');
    if (open == AnsiString::npos || close == AnsiString::npos || close < open)
        return SysnameSize;
    return type.substr(open + 1, close - open - 1);
}

// SQL Server through ODBC: every column listed, sysname columns cast to varchar.
AnsiString MsSqlColumnList(ISQL& sql, const std::vector<TGridColumn>& columns)
{
    AnsiString list;
    for (size_t i = 0; i < columns.size(); ++i) {
        const AnsiString name = sql.QuoteSimpleName(columns[i].Name);
        AnsiString expression = name;
        // Any type text containing "sysname" is cast, and the alias after the cast keeps the
        // column's own name in the result. A sysname column N becomes "cast(N as varchar(128)) N",
        // with N quoted by the dialect.
        if (columns[i].Type.find("sysname") != AnsiString::npos)
            expression =
                "cast(" + name + " as varchar(" + SizeOfType(columns[i].Type) + ")) " + name;
        // The first item gets a leading blank and later ones ", ", so the caller can join the list
        // straight after "select".
        list += (i ? ", " : " ") + expression;
    }
    return list;
}

// Firebird: every column but arrays, which the client cannot show in a grid.
AnsiString FirebirdColumnList(ISQL& sql, const std::vector<TGridColumn>& columns)
{
    AnsiString list;
    for (const TGridColumn& column : columns) {
        // A type text ending in "]" marks an array column, which is left out of the list.
        if (column.Type.ends_with(']'))
            continue;
        list += (list.empty() ? " " : ", ") + sql.QuoteSimpleName(column.Name);
    }
    return list;
}

} // namespace

bool TTablesRules::HasSequences(ServerType server)
{
    return server == stype::Oracle || server == stype::DB2 || server == stype::PostgreSQL ||
           server == stype::Firebird;
}

int TTablesRules::CurrentTableColumn(ServerType server)
{
    return server == stype::Oracle ? 1 : 0;
}

bool TTablesRules::IsSequenceRow(ServerType server, int image)
{
    // The image alone is not enough: on a server without sequences, a row with the same image
    // value is not treated as a sequence.
    return image == tkSequence && HasSequences(server);
}

TDetailTabs TTablesRules::TabsFor(ServerType server, int kind)
{
    // Info keeps its default of true in every case, so a sequence row shows Info and, on
    // PostgreSQL, Statistics. Statistics is set before the early return for that reason.
    TDetailTabs tabs;
    // The figures PostgreSQL keeps of a table or a sequence; a view has none.
    tabs.Statistics = server == stype::PostgreSQL && kind != tkView;
    if (IsSequenceRow(server, kind))
        return tabs;
    // Oracle table: Columns, Indexes, Constraints, References and Others. MySQL: no Constraints.
    // DB2: References but not Others. The rest: Columns, Indexes and Constraints.
    tabs.Columns = tabs.Indexes = tabs.Constraints = true;
    tabs.References = tabs.Others = server == stype::Oracle;
    if (server == stype::MySQL)
        tabs.Constraints = false;
    if (server == stype::DB2)
        tabs.References = true;
    return tabs;
}

int TTablesRules::InfoNameColumn(ServerType server)
{
    // This gives column 1 on SQL Server, DB2 and Oracle, and column 0 elsewhere.
    return server == stype::MSSQL || server == stype::DB2 ? 1 : CurrentTableColumn(server);
}

bool TTablesRules::DataNameQualified(ServerType server)
{
    return server == stype::Oracle;
}

AnsiString TTablesRules::QuotedTableName(ISQL& sql, const AnsiString& name, bool qualified)
{
    // Only the first dot splits the name, so "A.B.C" qualified becomes the quoted "A" and the
    // quoted "B.C".
    const size_t dot = name.find('.');
    if (!qualified || dot == AnsiString::npos)
        return sql.SchemaObjectName(name);
    return sql.QuoteName(name.substr(0, dot)) + "." + sql.QuoteName(name.substr(dot + 1));
}

AnsiString TTablesRules::DataGridSelect(ISQL& sql, ServerType server, ConnectionType connection,
                                        const AnsiString& dataName, bool qualified,
                                        const std::vector<TGridColumn>& columns,
                                        const AnsiString& hiddenColumn,
                                        const std::vector<AnsiString>& locating)
{
    AnsiString from = " from " + QuotedTableName(sql, dataName, qualified);
    // Walking the list backwards while prepending leaves the expressions in their own order before
    // " from". For example, {a, b} gives ", a, b from T".
    for (auto expression = locating.rbegin(); expression != locating.rend(); ++expression)
        from = ", " + *expression + from;
    if (server == stype::MSSQL) {
        // On SQL Server only ODBC and BDE get the explicit list with sysname casts; other
        // connection types select every column with "*".
        if (connection == ctype::ODBC || connection == ctype::BDE)
            return "select " + MsSqlColumnList(sql, columns) + from;
        return "select *" + from;
    }
    if (server == stype::Firebird) {
        // The hidden column comes after the listed columns and before the locating expressions.
        const AnsiString hidden = hiddenColumn.empty() ? "" : ", " + hiddenColumn;
        return "select" + FirebirdColumnList(sql, columns) + hidden + from;
    }
    return "SELECT *" + from;
}

AnsiString TTablesRules::ConstraintColumnText(TVirtualGrid& constraints, int row)
{
    // A filled cell 6 selects the reference form "(cell 8) -> cell 5(cell 6)". For example, 8 =
    // "DEPT_ID", 5 = "DEPT", 6 = "ID" gives "(DEPT_ID) -> DEPT(ID)". Otherwise cell 4 is used when
    // filled, else cell 8.
    const AnsiString referenced = constraints.GetCells(6, row);
    if (!referenced.empty())
        return "(" + constraints.GetCells(8, row) + ") -> " + constraints.GetCells(5, row) + "(" +
               referenced + ")";
    const AnsiString condition = constraints.GetCells(4, row);
    return condition.empty() ? constraints.GetCells(8, row) : condition;
}

bool TTablesRules::ConstraintDisabled(TVirtualGrid& constraints, int row)
{
    // The comparison is exact and case-sensitive, so an empty cell or "n" counts as enabled.
    return constraints.GetCells(10, row) == "N";
}

bool TTablesRules::IndexUnusable(TVirtualGrid& indexes, int row)
{
    const AnsiString status = indexes.GetCells(3, row);
    // Either cell can mark the index, so dialects that put other text in cell 3 are still covered
    // through IndexStateCell.
    return status == "INVALID" || status == "UNUSABLE" ||
           indexes.GetCells(IndexStateCell, row) == "INVALID";
}

int TTablesRules::ConstraintImage(const AnsiString& letter)
{
    // The comparison is case-sensitive: "p" or an empty letter gives -1.
    if (letter == "P")
        return 1;
    if (letter == "R")
        return 2;
    if (letter == "C")
        return 4;
    if (letter == "U")
        return 5;
    return -1;
}

int TTablesRules::ColumnCell(int shownColumn)
{
    constexpr int CommentColumn = 4;
    constexpr int CommentCell = 5;
    // Only shown column 4 is redirected, to cell 5; every other shown column reads the cell of its
    // own number.
    return shownColumn == CommentColumn ? CommentCell : shownColumn;
}

void TTablesRules::SetKeyImages(TVirtualGrid& constraints, TVirtualGrid& columns)
{
    // All images are cleared first, so the "> 0" test below sees only keys from this pass.
    for (int column = 0; column < columns.GetRowCount(); ++column)
        columns.SetImage(column, 0);
    for (int row = 0; row < constraints.GetRowCount(); ++row) {
        const AnsiString type = constraints.GetCells(9, row);
        // Only primary ("P") and foreign ("R") keys mark columns; other constraint types are
        // skipped.
        if (type != "P" && type != "R")
            continue;
        QStringList keyColumns;
        // Cell 8 holds the key's columns separated by commas. Each name is trimmed and then
        // matched case-insensitively against cell 0 of the columns grid.
        for (const QString& name : QString::fromStdString(constraints.GetCells(8, row)).split(','))
            keyColumns << name.trimmed();
        const int keyImage = type == "P" ? 1 : 2;
        for (int column = 0; column < columns.GetRowCount(); ++column) {
            if (!keyColumns.contains(QString::fromStdString(columns.GetCells(0, column)),
                                     Qt::CaseInsensitive))
                continue;
            // A column already marked in this pass becomes 3. For example, a column in the primary
            // key (1) that is also in a foreign key ends as 3, and so does a column in two foreign
            // keys.
            columns.SetImage(column, columns.GetImage(column) > 0 ? 3 : keyImage);
        }
    }
}
