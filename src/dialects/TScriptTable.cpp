/*
 * Builds a table's script description from its columns, constraints and indexes grids, and splits
 * a constraint's column list back into the table's column names. Grid cells are read by fixed
 * column numbers and passed to each struct by position, so a change to a grid's layout or to a
 * struct's field order must be made in both places.
 */
#include "dialects/TScriptTable.h"

#include <algorithm>

#include <QString>
#include <QStringList>

#include "core/grid/TVirtualGridModel.h"
#include "dialects/CatalogText.h"

TScriptTable TScriptTable::FromGrids(const AnsiString& name, TVirtualGridModel& columns,
                                     TVirtualGridModel& constraints, TVirtualGridModel& indexes,
                                     ServerType server)
{
    TScriptTable table;
    table.Name = name;
    for (int row = 0; row < columns.GetRowCount(); ++row)
        table.Columns.push_back({columns.GetCells(0, row), columns.GetCells(1, row),
                                 columns.GetCells(3, row), columns.GetChecked(row),
                                 columns.GetCells(6, row), columns.GetCells(7, row) == "Y"});
    // Firebird lists the update rule where the others list the delete rule.
    const int deleteRule = server == stype::Firebird ? 3 : 2;
    for (int row = 0; row < constraints.GetRowCount(); ++row)
        table.Constraints.push_back({constraints.GetCells(0, row), constraints.GetCells(9, row),
                                     constraints.GetCells(8, row), constraints.GetCells(4, row),
                                     constraints.GetCells(5, row), constraints.GetCells(6, row),
                                     constraints.GetCells(deleteRule, row)});
    for (int row = 0; row < indexes.GetRowCount(); ++row)
        table.Indexes.push_back(
            {indexes.GetCells(0, row), indexes.GetCells(1, row), indexes.GetCells(2, row)});
    return table;
}

// Splitting on every comma would break a column whose name holds one, so pieces are joined until
// the text names a known column, checked untrimmed first and then trimmed. With columns a and
// "x,y", the text "a, x,y" splits into "a", " x" and "y": "a" matches, " x" does not, and " x,y"
// trims to "x,y" and matches.
std::vector<AnsiString> TScriptTable::ListedColumns(const AnsiString& listed) const
{
    const auto isColumn = [&](const AnsiString& name) {
        return std::any_of(Columns.begin(), Columns.end(),
                           [&](const TColumn& column) { return column.Name == name; });
    };
    std::vector<AnsiString> names;
    AnsiString pending;
    for (const QString& piece : QString::fromStdString(listed).split(',')) {
        pending += (pending.empty() ? "" : ",") + piece.toStdString();
        if (isColumn(pending) || isColumn(Trimmed(pending))) {
            names.push_back(isColumn(pending) ? pending : Trimmed(pending));
            pending.clear();
        }
    }
    // Text still unmatched at the end is split on its commas, with empty pieces dropped and each
    // piece trimmed, so "a, zz" with no column zz yields a and zz.
    for (const QString& piece : QString::fromStdString(pending).split(',', Qt::SkipEmptyParts))
        names.push_back(piece.trimmed().toStdString());
    return names;
}
