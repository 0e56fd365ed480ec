/*
 * Builds a create-table statement from a name and a grid of column rows. btnAddColumnClick fills
 * each row with three text cells and two check cells. Columns reads them back row by row, and
 * BuildSQL hands the trimmed name and these columns to TCreateTableStatement::Build with the
 * connection's dialect and server type.
 */
#include "browser/T_dlgAddTable.h"

#include <QHeaderView>

#include "core/access/TManagedConnection.h"
#include "core/ui/Guarded.h"
#include "ui_T_dlgAddTable.h"

namespace
{

// Column indexes within each grid row; the header setup, btnAddColumnClick and Columns all address
// cells through them.
enum TColumnCell { NameCell, TypeCell, DefaultCell, NotNullCell, KeyCell };

} // namespace

T_dlgAddTable::T_dlgAddTable(QWidget* owner, TManagedConnection* connection)
    : T_BaseDialogForm(owner, connection), ui(std::make_unique<Ui::T_dlgAddTable>())
{
    ui->setupUi(NewContent());
    setWindowTitle("Create new table");
    resize(539, 357);
    ui->ColumnsTable->horizontalHeader()->setSectionResizeMode(NameCell, QHeaderView::Stretch);
    ui->ColumnsTable->horizontalHeader()->setSectionResizeMode(TypeCell, QHeaderView::Stretch);
    connect(ui->btnAddColumn, &QPushButton::clicked, this,
            Guarded(this, &T_dlgAddTable::btnAddColumnClick));
    connect(ui->btnDeleteColumn, &QPushButton::clicked, this,
            Guarded(this, &T_dlgAddTable::btnDeleteColumnClick));
    // The grid starts with one empty row, ready for the first column.
    btnAddColumnClick();
}

T_dlgAddTable::~T_dlgAddTable() = default;

void T_dlgAddTable::btnAddColumnClick()
{
    QTableWidget* table = ui->ColumnsTable;
    const int row = table->rowCount();
    table->insertRow(row);
    // Every cell gets an item at once, so Columns can read item(row, cell) on any row without a
    // null check.
    for (int cell : {NameCell, TypeCell, DefaultCell})
        table->setItem(row, cell, new QTableWidgetItem);
    for (int cell : {NotNullCell, KeyCell}) {
        auto* box = new QTableWidgetItem;
        // Without Qt::ItemIsEditable these cells can only be ticked, not typed into.
        box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        box->setCheckState(Qt::Unchecked);
        table->setItem(row, cell, box);
    }
    table->setCurrentCell(row, NameCell);
}

void T_dlgAddTable::btnDeleteColumnClick()
{
    // currentRow is -1 when no row is current, for example once the grid is empty, and then
    // nothing is removed.
    const int row = ui->ColumnsTable->currentRow();
    if (row >= 0)
        ui->ColumnsTable->removeRow(row);
}

std::vector<TNewColumn> T_dlgAddTable::Columns() const
{
    QTableWidget* table = ui->ColumnsTable;
    const auto text = [table](int row, int cell) {
        // Texts are trimmed, and a row left blank still yields a column whose fields are empty
        // strings.
        return table->item(row, cell)->text().trimmed().toStdString();
    };
    const auto ticked = [table](int row, int cell) {
        return table->item(row, cell)->checkState() == Qt::Checked;
    };
    std::vector<TNewColumn> columns;
    for (int row = 0; row < table->rowCount(); ++row)
        columns.push_back({text(row, NameCell), text(row, TypeCell), text(row, DefaultCell),
                           ticked(row, NotNullCell), ticked(row, KeyCell)});
    return columns;
}

AnsiString T_dlgAddTable::NewName() const
{
    return StoredName(ui->edtName);
}

void T_dlgAddTable::BuildSQL()
{
    SQLText = TCreateTableStatement::Build(*Connection->SQL, Connection->GetServerType(),
                                           ui->edtName->text().trimmed().toStdString(), Columns());
}
