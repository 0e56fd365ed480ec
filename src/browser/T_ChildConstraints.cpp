/*
 * Lists constraints with three cells per row: the name, a cell used as the owning table when the
 * server has no lookup, and a type code that picks each row's picture. Drop and rename find the
 * owning table through a server-specific query bound from the dialect's schema and user. An event
 * filter on the properties grid's viewport turns tooltip events into hints from GridGetHint.
 */
#include "browser/T_ChildConstraints.h"

#include <QHelpEvent>
#include <QToolTip>

#include "browser/TModalRunner.h"
#include "browser/TTablesRules.h"
#include "browser/T_dlgAddConstraint.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/data/TDataSet.h"
#include "core/grid/VirtualGrid.h"
#include "core/ui/TStatementWait.h"
#include "core/ui/T_dlgGlobals.h"
#include "dialects/CatalogText.h"
#include "dialects/ISQL.h"
#include "ui_T_ChildBasic.h"

T_ChildConstraints::T_ChildConstraints(QWidget* owner, TStatusBar* const* statusBar)
    : T_ChildBasic(owner, statusBar, "Constraints", TListedKind::Constraint)
{
    // There are three cells: name, table and type code.
    SetListColumns({"Indeks"}, 3);
    TVirtualGrid* list = ui->MainList;
    const TImageList& images = T_dlgGlobals::Instance().ImageListConstraints;
    QList<QIcon> icons;
    for (int i = 0; i < images.Count(); ++i)
        icons << images.Icon(i);
    list->SetImages(icons);
    // The image of a row comes from its type code in the hidden column 2.
    list->OnGetImageIndex = [list](const QModelIndex& node) {
        return TTablesRules::ConstraintImage(list->GetStringAtNode(node, 2));
    };
    // Tooltip events reach the grid's viewport rather than the grid, so the filter goes there.
    ui->Grid->viewport()->installEventFilter(this);
    OfferCreate();
    ReadListOnOpen();
}

void T_ChildConstraints::RefreshList(TVirtualGridModel* list)
{
    Dialect().FillAllConstraints(list);
}

void T_ChildConstraints::ShowProperties(TVirtualGridModel* grid, const AnsiString& name)
{
    Dialect().ShowConstraintProperties(grid, name);
}

void T_ChildConstraints::actCreateExecute()
{
    T_dlgAddConstraint dialog(this, "", Connection);
    TModalRunner::Exec(dialog);
    actRefreshExecute();
}

TListedObject T_ChildConstraints::ListedObject(int row)
{
    const AnsiString name = ui->MainList->GetCells(0, row);
    return {name, OwningTable(name)};
}

AnsiString T_ChildConstraints::OwningTable(const AnsiString& constraint)
{
    const char* sql = TObjectListStatements::ConstraintTableSQL(Connection->GetServerType());
    // Where the server has no lookup statement, the table comes from column 1 of the selected row.
    if (!sql)
        return ui->MainList->GetSelected(1);
    const std::shared_ptr<IBaseQuery> query = NewQuery(Connection, false);
    query->Params->Clear();
    const AnsiString text = sql;
    // A parameter is made only if ":param" appears in the text. For example, text with ":name" and
    // ":owner" binds two parameters and skips schemaoid.
    for (const auto& [param, value] : {std::pair<AnsiString, AnsiString>{"name", constraint},
                                       {"schemaoid", Dialect().SchemaOid},
                                       {"owner", Dialect().CurrentUser}})
        if (text.find(":" + param) != AnsiString::npos)
            query->Params->CreateParam(ftString, param, pdInput).SetAsString(value);
    TStatementWait::Open(*query, text);
    // With no row, the table name is empty. Otherwise it comes from the first field of the first
    // row.
    return query->Eof() ? AnsiString()
                        : NameText(*query, query->GetFields()->Fields(0).FieldName());
}

AnsiString T_ChildConstraints::GridGetHint(int row, int column)
{
    // A hint shows only on Firebird, in the value column, while the selected constraint's type
    // code is "C".
    if (Connection->GetServerType() != stype::Firebird || column != 1 ||
        ui->MainList->GetSelected(2) != "C")
        return "";
    // Line breaks become plain newlines and tabs become two spaces, for the tooltip.
    return QString::fromStdString(ui->Grid->GetCells(1, row))
        .replace("\r\n", "\n")
        .replace("\t", "  ")
        .toStdString();
}

bool T_ChildConstraints::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || watched != ui->Grid->viewport())
        return T_ChildBasic::eventFilter(watched, event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex cell = ui->Grid->indexAt(help->pos());
    const AnsiString hint = cell.isValid() ? GridGetHint(cell.row(), cell.column()) : "";
    // Returning true stops the default tooltip. An empty hint hides any tip that is already
    // showing.
    if (hint.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), QString::fromStdString(hint), ui->Grid);
    return true;
}
