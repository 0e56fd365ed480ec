#include "Diagrams/TERCatalogReader.h"

#include <QString>
#include <QStringList>

#include "Diagrams/Model/TERTable.h"
#include "Diagrams/Model/TLogicPackage.h"
#include "Diagrams/Model/TObjectModel.h"
#include "Diagrams/Model/TTableColumn.h"
#include "Diagrams/Model/TUnitPackage.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/ui/ErrorBox.h"
#include "dialects/EFillError.h"
#include "dialects/ISQL.h"

namespace
{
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

void ReadTable(ISQL& dialect, TUnitPackage& unit, TERTable& table, TVirtualGridModel& columns,
               TVirtualGridModel& constraints)
{
    Filled([&] { dialect.FillColumns(&columns, table.Name()); });
    Filled([&] { dialect.FillConstraints(&constraints, table.Name()); });
    for (int row = 0; row < columns.GetRowCount(); ++row) {
        const AnsiString type =
            QString::fromStdString(columns.GetCells(1, row)).toUpper().toStdString();
        TTableColumn* column = table.AddColumn(columns.GetCells(0, row));
        column->TypeText = type;
        column->SetColumnType(TColumnType::otOther);
        if (TERCatalogReader::IsCharacterType(type))
            column->SetColumnType(TColumnType::otString);
        AnsiString referenced;
        column->SetVisibility(
            TERCatalogReader::ColumnKeyKind(constraints, column->Name(), referenced));
        if (!referenced.empty())
            table.AddRefersTo(unit.AddClass(referenced));
    }
}
} // namespace

bool TERCatalogReader::IsCharacterType(const AnsiString& upperType)
{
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
        if ((type != "R" && type != "P") || !NamesColumn(constraints.GetCells(8, row), column))
            continue;
        if (type == "R") {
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
    TVirtualGridModel tables;
    tables.SetColCount(2);
    TVirtualGridModel columns;
    columns.SetColCount(5);
    TVirtualGridModel constraints;
    constraints.SetColCount(10);
    try {
        model.Clear();
        TUnitPackage* unit = model.RootPackage()->AddUnit("");
        dialect.FillTables(&tables, false, owner);
        for (int row = 0; row < tables.GetRowCount(); ++row) {
            const AnsiString name = tables.GetCells(0, row);
            tableListed(row, name);
            ReadTable(dialect, *unit, *unit->AddClass(name), columns, constraints);
        }
    } catch (...) {
        model.Unlock();
        throw;
    }
    model.Unlock();
}
