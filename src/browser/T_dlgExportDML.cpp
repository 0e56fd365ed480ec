/*
 * Runs a plain dialog that writes the rows of chosen tables to a file. The constructor lists the
 * connection's tables with unticked boxes. Each tick change or file name edit calls UpdateButtons,
 * which enables Export and sets the All box. OKBtnClick hands the ticked names and the file to
 * TDmlExport under a wait that can cancel it, and reports the row count or the failure.
 */
#include "browser/T_dlgExportDML.h"

#include <QFileDialog>

#include "browser/TDmlExport.h"
#include "browser/TStructureExport.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/ui/Guarded.h"
#include "core/ui/TFixedDialogSize.h"
#include "core/ui/TStatementWait.h"
#include "dialects/ISQL.h"
#include "ui_T_dlgExportDML.h"

T_dlgExportDML::T_dlgExportDML(QWidget* owner, TManagedConnection* connection)
    : QDialog(owner), Connection(connection), ui(std::make_unique<Ui::T_dlgExportDML>())
{
    ui->setupUi(this);
    TFixedDialogSize::Keep(this);
    std::vector<AnsiString> tables;
    // Without a connection or dialect the list stays empty, so Export can never be enabled.
    if (connection && connection->SQL) {
        TStructureExport structure(*connection);
        // The second callable calls BreakExec on the dialect's query and is passed to the wait for
        // breaking off the listing.
        TStatementWait::Run([&] { tables = structure.Tables(); },
                            [connection] { connection->SQL->Query->BreakExec(); });
    }
    for (const AnsiString& table : tables) {
        auto* item = new QListWidgetItem(QString::fromStdString(table), ui->TablesList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    connect(ui->TablesList, &QListWidget::itemChanged, this, [this] { UpdateButtons(); });
    connect(ui->edtFilename, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    // clicked fires only on user clicks, not on the setChecked in UpdateButtons, so syncing the
    // All box never re-ticks every table.
    connect(ui->cbAll, &QCheckBox::clicked, this, [this] { cbAllClick(); });
    connect(ui->btnPath, &QToolButton::clicked, this, [this] { btnPathClick(); });
    connect(ui->OKBtn, &QPushButton::clicked, this, Guarded(this, &T_dlgExportDML::OKBtnClick));
    connect(ui->CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    UpdateButtons();
}

T_dlgExportDML::~T_dlgExportDML() = default;

std::vector<AnsiString> T_dlgExportDML::TickedTables() const
{
    std::vector<AnsiString> tables;
    for (int row = 0; row < ui->TablesList->count(); ++row)
        if (ui->TablesList->item(row)->checkState() == Qt::Checked)
            tables.push_back(ui->TablesList->item(row)->text().toStdString());
    return tables;
}

void T_dlgExportDML::cbAllClick()
{
    const Qt::CheckState state = ui->cbAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    // Each setCheckState fires itemChanged, so UpdateButtons runs once per changed item.
    for (int row = 0; row < ui->TablesList->count(); ++row)
        ui->TablesList->item(row)->setCheckState(state);
}

void T_dlgExportDML::btnPathClick()
{
    QFileDialog dialog(this, "Save As");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({"SQL files (*.sql)", "All files (*)"});
    dialog.setDefaultSuffix("sql");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        ui->edtFilename->setText(dialog.selectedFiles().front());
}

void T_dlgExportDML::OKBtnClick()
{
    const std::vector<AnsiString> tables = TickedTables();
    // The disabled Export button normally prevents this state; the check also covers a direct
    // call.
    if (tables.empty() || ui->edtFilename->text().isEmpty())
        return;
    ui->lblResult->setText("Writing...");
    TDmlExport dml(*Connection);
    std::int64_t rows = 0;
    try {
        TStatementWait::Run([&] { rows = dml.ToFile(tables, ui->edtFilename->text()); },
                            [&dml] { dml.Cancel(); });
    } catch (...) {
        ui->lblResult->setText("Nothing was written.");
        throw;
    }
    ui->lblResult->setText(
        QString("%1 row(s) of %2 table(s) written.").arg(rows).arg(qsizetype(tables.size())));
}

void T_dlgExportDML::UpdateButtons()
{
    const bool ticked = !TickedTables().empty();
    ui->OKBtn->setEnabled(ticked && !ui->edtFilename->text().isEmpty());
    // All shows ticked only when at least one table is ticked and every listed table is; an empty
    // list leaves it unticked.
    const bool all = ticked && int(TickedTables().size()) == ui->TablesList->count();
    ui->cbAll->setChecked(all);
}
