/*
 * Builds the Add constraint dialog. Both table boxes are filled from one catalog read of the
 * connection's database into a hidden work grid, reused for every later read. Choosing a table
 * reads its columns into a grid with a check per row and then reads its constraints, which
 * TTablesRules::SetKeyImages is given together with that grid. Entries gathers kind, name, ticked
 * columns, referenced table and columns, check text, delete rule and deferrable choice, and
 * TConstraintStatement turns them into SQLText. Changing the type shows only the panels that type
 * uses and resizes the dialog.
 */
#include "browser/T_dlgAddConstraint.h"

#include <QHeaderView>

#include "browser/TTablesRules.h"
#include "browser/T_ChildTables.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/grid/VirtualGrid.h"
#include "core/ui/Guarded.h"
#include "core/ui/TFixedDialogSize.h"
#include "core/ui/T_dlgGlobals.h"
#include "dialects/ISQL.h"
#include "ui_T_dlgAddConstraint.h"

namespace
{

// Collects the column-0 name of each checked row in row order; no checks give an empty list.
std::vector<AnsiString> Ticked(TVirtualGrid* grid)
{
    std::vector<AnsiString> names;
    for (int row = 0; row < grid->GetRowCount(); ++row)
        if (grid->GetChecked(row))
            names.push_back(grid->GetCells(0, row));
    return names;
}

// Column 0 holds the name and column 1 the check box; the icons come from the constraints image
// list.
void SetUpColumnsGrid(TVirtualGrid* grid)
{
    const TImageList& images = T_dlgGlobals::Instance().ImageListConstraints;
    QList<QIcon> icons;
    for (int i = 0; i < images.Count(); ++i)
        icons << images.Icon(i);
    grid->SetColCount(2);
    grid->model()->setHeaderData(0, Qt::Horizontal, "Name");
    grid->model()->setHeaderData(1, Qt::Horizontal, "Selected");
    grid->SetCheckSupport(true);
    grid->SetCheckColumn(1);
    // The name takes what room the check boxes leave.
    grid->header()->setStretchLastSection(false);
    grid->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    grid->SetImages(icons);
    grid->setRootIsDecorated(false);
    // Each node's icon is the image the grid itself holds for it.
    grid->OnGetImageIndex = [grid](const QModelIndex& node) { return grid->GetImageAtNode(node); };
}

AnsiString ChosenItem(const QComboBox* box)
{
    // Index 0 counts as no choice, like -1, so both give empty text.
    return box->currentIndex() > 0 ? box->currentText().toStdString() : "";
}

} // namespace

T_dlgAddConstraint::T_dlgAddConstraint(QWidget* owner, const AnsiString& table,
                                       TManagedConnection* connection)
    : T_BaseDialogForm(owner, connection), ui(std::make_unique<Ui::T_dlgAddConstraint>())
{
    ui->setupUi(NewContent());
    setWindowTitle("Constraint properties");
    resize(402, 388);
    // The designed height is kept so cbTypeChange can return to it from the shorter check layout.
    FullHeight = height();
    WorkGrid = new TVirtualGrid(this);
    WorkGrid->hide();
    SetUpColumnsGrid(ui->ColumnsGrid);
    SetUpColumnsGrid(ui->RefColumnsGrid);
    const ServerType server = Connection->GetServerType();
    // Except on MSSQL and DB2, a qualified name keeps only what follows the first dot:
    // "HR.EMPLOYEES" becomes "EMPLOYEES". On those two servers, or without a dot, the name stays
    // whole.
    const size_t dot = table.find('.');
    TableName = server == stype::MSSQL || server == stype::DB2 || dot == AnsiString::npos
                    ? table
                    : table.substr(dot + 1);
    // The tables read fills a ten-column grid; only column 0, the name, is used here.
    WorkGrid->SetColCount(10);
    // A failed catalog read is shown, and the lists keep what it read.
    T_ChildTables::ReportingFillErrors([&] {
        Connection->SQL->FillTables(WorkGrid->Model(), false,
                                    Connection->GetConnection()->GetDatabaseName());
    });
    // Both boxes get the same names in the same order.
    for (int row = 0; row < WorkGrid->GetRowCount(); ++row) {
        const QString name = QString::fromStdString(WorkGrid->GetCells(0, row));
        ui->cbTable->addItem(name);
        ui->cbRefTable->addItem(name);
    }
    // Adding the first item picks it; both boxes are reset so no table is chosen.
    ui->cbTable->setCurrentIndex(-1);
    ui->cbRefTable->setCurrentIndex(-1);
    // Connected only after filling and resetting the boxes, so those steps read no columns.
    connect(ui->cbTable, &QComboBox::currentTextChanged, this,
            Guarded([this] { LoadColumns(ui->ColumnsGrid, ui->cbTable); }));
    connect(ui->cbRefTable, &QComboBox::currentTextChanged, this,
            Guarded([this] { LoadColumns(ui->RefColumnsGrid, ui->cbRefTable); }));
    // A given table fixes the box; picking its index fires the change and loads its columns. A
    // name the list lacks gives index -1 and empty text, so LoadColumns only clears the grid.
    if (!TableName.empty()) {
        ui->cbTable->setEnabled(false);
        ui->cbTable->setCurrentIndex(ui->cbTable->findText(QString::fromStdString(TableName)));
    }
    // The deferrable box and its label are enabled only where the server takes that clause.
    const bool deferrable = TConstraintStatement::TakesDeferrable(server);
    ui->cbDeferrable->setEnabled(deferrable);
    ui->lblDeferrable->setEnabled(deferrable);
    connect(ui->cbType, &QComboBox::currentIndexChanged, this,
            Guarded(this, &T_dlgAddConstraint::cbTypeChange));
    RoomForName(ui->edtName);
    connect(ui->btnSuggest, &QPushButton::clicked, this,
            Guarded(this, &T_dlgAddConstraint::btnSuggestClick));
}

T_dlgAddConstraint::~T_dlgAddConstraint() = default;

void T_dlgAddConstraint::LoadColumns(TVirtualGrid* grid, QComboBox* box)
{
    // The grid is cleared first, so an empty box text leaves it empty.
    grid->Clear();
    const AnsiString table = box->currentText().toStdString();
    if (table.empty())
        return;
    T_ChildTables::ReportingFillErrors(
        [&] { Connection->SQL->FillColumns(WorkGrid->Model(), table); });
    // The column names are copied from column 0 of the work grid, one row each, in the work grid's
    // order.
    grid->SetRowCount(WorkGrid->GetRowCount());
    for (int row = 0; row < WorkGrid->GetRowCount(); ++row)
        grid->SetCells(0, row, WorkGrid->GetCells(0, row));
    // The work grid is emptied before the constraints are read into it.
    WorkGrid->Clear();
    T_ChildTables::ReportingFillErrors(
        [&] { Connection->SQL->FillConstraints(WorkGrid->Model(), table); });
    TTablesRules::SetKeyImages(*WorkGrid, *grid);
}

TConstraintEntries T_dlgAddConstraint::Entries() const
{
    TConstraintEntries entries;
    // The type box's index is taken as the constraint kind, so its items must stay in
    // TConstraintKind's order.
    entries.Kind = TConstraintKind(ui->cbType->currentIndex());
    entries.Name = ui->edtName->text().toStdString();
    entries.Table = ui->cbTable->currentText().toStdString();
    entries.Columns = Ticked(ui->ColumnsGrid);
    entries.RefTable = ui->cbRefTable->currentText().toStdString();
    entries.RefColumns = Ticked(ui->RefColumnsGrid);
    entries.Check = ui->edtCheck->text().toStdString();
    entries.DeleteRule = ChosenItem(ui->cbDelete);
    // A disabled deferrable box gives no clause, whatever it shows.
    entries.Deferrable = ui->cbDeferrable->isEnabled() ? ChosenItem(ui->cbDeferrable) : "";
    return entries;
}

void T_dlgAddConstraint::BuildSQL()
{
    SQLText = TConstraintStatement::Build(*Connection->SQL, Connection->GetServerType(), Entries());
}

// Only a foreign key carries a delete rule: every change of type resets it. A check names no
// columns; opened without a table, the dialog keeps the table box for it to be chosen.
void T_dlgAddConstraint::cbTypeChange()
{
    const auto kind = TConstraintKind(ui->cbType->currentIndex());
    const bool check = kind == TConstraintKind::Check;
    // The delete rule goes back to index 0, which Entries reads as no rule.
    ui->cbDelete->setCurrentIndex(0);
    // The table panel hides for a check only when the table was given; opened without one, it
    // stays so a table can be picked.
    ui->pnlMain->setVisible(!check || TableName.empty());
    // Beside the check field the table box stands at the top, level with it.
    ui->layoutPanels->setAlignment(ui->pnlMain, check ? Qt::AlignTop : Qt::Alignment());
    ui->lblColumns->setVisible(!check);
    ui->ColumnsGrid->setVisible(!check);
    ui->pnlForeign->setVisible(kind == TConstraintKind::ForeignKey);
    ui->pnlCheck->setVisible(kind == TConstraintKind::Check);
    ui->lblDelete->setVisible(kind == TConstraintKind::ForeignKey);
    ui->cbDelete->setVisible(kind == TConstraintKind::ForeignKey);
    // A check layout is 235 high; every other kind returns to the designed height, the width kept.
    TFixedDialogSize::Resize(this,
                             QSize(width(), kind == TConstraintKind::Check ? 235 : FullHeight));
}

void T_dlgAddConstraint::btnSuggestClick()
{
    // The name is suggested from the kind, table and referenced table as now shown.
    ui->edtName->setText(QString::fromStdString(TConstraintStatement::SuggestName(
        TConstraintKind(ui->cbType->currentIndex()), ui->cbTable->currentText().toStdString(),
        ui->cbRefTable->currentText().toStdString())));
}
