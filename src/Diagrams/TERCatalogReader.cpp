/*
 * Builds the diagram model from the catalog. The model is locked and cleared, and the listed
 * tables are made in one unnamed unit. Columns and keys then come from two whole-schema grids
 * joined in memory. When the dialect lacks that read, they come instead from a columns grid and a
 * constraints grid filled per table. Each column's type text decides its character flag, and a
 * referenced table is made on demand and added as a reference of the referring table.
 */
#include "Diagrams/TERCatalogReader.h"

#include <unordered_map>
#include <vector>

#include <QString>
#include <QStringList>

#include "Diagrams/Model/TERTable.h"
#include "Diagrams/Model/TLogicPackage.h"
#include "Diagrams/Model/TObjectModel.h"
#include "Diagrams/Model/TTableColumn.h"
#include "Diagrams/Model/TUnitPackage.h"
#include "core/TScopeExit.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/ui/ErrorBox.h"
#include "dialects/EFillError.h"
#include "dialects/ISQL.h"

namespace
{
// Case-insensitive match against a comma-separated list with blanks trimmed: "ID, Name" names
// "name".
bool NamesColumn(const AnsiString& list, const AnsiString& column)
{
    const QString wanted = QString::fromStdString(column);
    for (const QString& name : QString::fromStdString(list).split(','))
        if (name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A failed fill is reported and the read goes on with the rows the grid holds.
template <class Fill> void Filled(Fill fill)
{
    try {
        fill();
    } catch (const EFillError& e) {
        ErrorBox::Show(e.Message());
    }
}

// Adds a column with its type and key kind; a reference adds the line to its table.
void AddColumn(TERTable& table, const AnsiString& name, const AnsiString& typeText,
               TVisibility keyKind, TERTable* referenced)
{
    // Stored upper-cased so IsCharacterType's upper-case words match; "varchar(20)" becomes
    // "VARCHAR(20)" and counts as character data.
    const AnsiString type = QString::fromStdString(typeText).toUpper().toStdString();
    TTableColumn* column = table.AddColumn(name);
    column->TypeText = type;
    column->SetColumnType(TERCatalogReader::IsCharacterType(type) ? TColumnType::otString
                                                                  : TColumnType::otOther);
    column->SetVisibility(keyKind);
    if (referenced)
        table.AddRefersTo(referenced);
}

void ReadTable(ISQL& dialect, TUnitPackage& unit, TERTable& table, TVirtualGridModel& columns,
               TVirtualGridModel& constraints)
{
    Filled([&] { dialect.FillColumns(&columns, table.Name()); });
    Filled([&] { dialect.FillConstraints(&constraints, table.Name()); });
    for (int row = 0; row < columns.GetRowCount(); ++row) {
        const AnsiString name = columns.GetCells(0, row);
        AnsiString referenced;
        const TVisibility kind = TERCatalogReader::ColumnKeyKind(constraints, name, referenced);
        // A referenced table not yet in the unit is made here, so references can reach tables
        // outside the listed ones.
        AddColumn(table, name, columns.GetCells(1, row), kind,
                  referenced.empty() ? nullptr : unit.AddClass(referenced));
    }
}

void ReadEachTable(ISQL& dialect, TUnitPackage& unit, const std::vector<TERTable*>& tables)
{
    // The two grids are made once and refilled for each table.
    TVirtualGridModel columns;
    columns.SetColCount(5);
    TVirtualGridModel constraints;
    constraints.SetColCount(10);
    for (TERTable* table : tables)
        ReadTable(dialect, unit, *table, columns, constraints);
}

struct TColumnKey {
    bool Primary = false;
    bool Foreign = false;
    AnsiString Referenced;

    TVisibility Kind() const
    {
        if (Primary)
            return Foreign ? TVisibility::keyPrimaryForeign : TVisibility::keyPrimary;
        return Foreign ? TVisibility::keyForeign : TVisibility::keyNone;
    }
};

using TTablesByName = std::unordered_map<AnsiString, TERTable*>;

// Table and column as one exact key: names differing only in case stay apart.
AnsiString ColumnKeyName(const AnsiString& table, const AnsiString& column)
{
    return table + '\0' + column;
}

// The key kinds of every key column from a whole-schema keys grid; the last reference of a
// column names its referenced table.
std::unordered_map<AnsiString, TColumnKey> KeysByColumn(TVirtualGridModel& keys)
{
    std::unordered_map<AnsiString, TColumnKey> found;
    for (int row = 0; row < keys.GetRowCount(); ++row) {
        // operator[] makes an empty entry on first sight, so rows of one column merge: with rows
        // (ORDERS, ID, P) and (ORDERS, ID, R, CUSTOMERS) the column becomes primary and foreign,
        // referencing CUSTOMERS.
        TColumnKey& key = found[ColumnKeyName(keys.GetCells(0, row), keys.GetCells(1, row))];
        // Any letter other than P counts as a foreign key.
        if (keys.GetCells(2, row) == "P") {
            key.Primary = true;
        } else {
            key.Foreign = true;
            key.Referenced = keys.GetCells(3, row);
        }
    }
    return found;
}

TERTable* TableNamed(TUnitPackage& unit, TTablesByName& tables, const AnsiString& name)
{
    // A reference into the map, so a table made here is stored for later lookups under the same
    // exact name.
    TERTable*& table = tables[name];
    if (!table)
        table = unit.AddClass(name);
    return table;
}

// Reads the columns and keys of every table in two statements; false when the dialect has no
// whole-schema read. A failed read is reported and the boxes keep what was read.
bool ReadSchema(ISQL& dialect, const AnsiString& owner, TUnitPackage& unit, TTablesByName& tables)
{
    TVirtualGridModel columns;
    columns.SetColCount(3);
    TVirtualGridModel keys;
    keys.SetColCount(4);
    bool supported = true;
    Filled([&] {
        // The keys are read only when the columns read reports support; if a fill throws,
        // supported stays true and the grids are used as they stand.
        supported =
            dialect.FillSchemaColumns(&columns, owner) && dialect.FillSchemaKeys(&keys, owner);
    });
    if (!supported)
        return false;
    const auto keyed = KeysByColumn(keys);
    for (int row = 0; row < columns.GetRowCount(); ++row) {
        const auto table = tables.find(columns.GetCells(0, row));
        // Columns of tables that were neither listed nor made earlier as referenced tables are
        // skipped.
        if (table == tables.end())
            continue;
        const AnsiString name = columns.GetCells(1, row);
        const auto key = keyed.find(ColumnKeyName(table->first, name));
        // A column without key rows takes the default key: keyNone and no reference.
        const TColumnKey columnKey = key == keyed.end() ? TColumnKey() : key->second;
        AddColumn(*table->second, name, columns.GetCells(2, row), columnKey.Kind(),
                  columnKey.Referenced.empty() ? nullptr
                                               : TableNamed(unit, tables, columnKey.Referenced));
    }
    return true;
}
} // namespace

bool TERCatalogReader::IsCharacterType(const AnsiString& upperType)
{
    // Substring matches, so VARCHAR2, NCHAR and NTEXT count too.
    for (const char* word : {"CHAR", "SYSNAME", "TEXT", "MEMO"})
        if (upperType.find(word) != AnsiString::npos)
            return true;
    return false;
}

TVisibility TERCatalogReader::ColumnKeyKind(TVirtualGridModel& constraints,
                                            const AnsiString& column, AnsiString& referenced)
{
    bool primary = false;
    bool foreign = false;
    referenced.clear();
    for (int row = 0; row < constraints.GetRowCount(); ++row) {
        const AnsiString type = constraints.GetCells(9, row);
        // Rows of other constraint types, or rows not naming this column, are passed over.
        if ((type != "R" && type != "P") || !NamesColumn(constraints.GetCells(8, row), column))
            continue;
        if (type == "R") {
            // A later R row overwrites an earlier one's table.
            referenced = constraints.GetCells(5, row);
            foreign = true;
        } else {
            primary = true;
        }
    }
    if (primary)
        return foreign ? TVisibility::keyPrimaryForeign : TVisibility::keyPrimary;
    return foreign ? TVisibility::keyForeign : TVisibility::keyNone;
}

void TERCatalogReader::BuildDiagram(ISQL& dialect, const AnsiString& owner, TObjectModel& model,
                                    const std::function<void(int, const AnsiString&)>& tableListed)
{
    model.Lock();
    // Unlocks on every exit, including a throw from the reads.
    const TScopeExit unlocking([&model] { model.Unlock(); });
    // Already locked, so Clear sends no notices of its own.
    model.Clear();
    TUnitPackage* unit = model.RootPackage()->AddUnit("");
    TVirtualGridModel listed;
    listed.SetColCount(2);
    dialect.FillTables(&listed, false, owner);
    TTablesByName tables;
    std::vector<TERTable*> inOrder;
    for (int row = 0; row < listed.GetRowCount(); ++row) {
        const AnsiString name = listed.GetCells(0, row);
        tableListed(row, name);
        // TableNamed joins a name listed twice into one table.
        inOrder.push_back(TableNamed(*unit, tables, name));
    }
    // Per-table reads follow the listed order.
    if (!ReadSchema(dialect, owner, *unit, tables))
        ReadEachTable(dialect, *unit, inOrder);
}
