/*
 * Writes PostgreSQL maintenance for one table: either ANALYZE alone, or VACUUM with the chosen
 * options. BuildSQL quotes the table through the dialect and passes the radio choice and the
 * option boxes to Statement.
 */
#include "browser/T_dlgVacuum.h"

#include "core/access/TManagedConnection.h"
#include "dialects/ISQL.h"
#include "ui_T_dlgVacuum.h"

T_dlgVacuum::T_dlgVacuum(QWidget* owner, const AnsiString& table, TManagedConnection* connection)
    : T_BaseDialogForm(owner, connection), TableName(table), ui(std::make_unique<Ui::T_dlgVacuum>())
{
    ui->setupUi(NewContent());
    setWindowTitle("Table maintenance");
    ui->edtTableName->setText(QString::fromStdString(table));
    // The options group is enabled only while the vacuum choice is selected.
    connect(ui->rbVacuum, &QRadioButton::toggled, ui->gbVacuum, &QWidget::setEnabled);
}

T_dlgVacuum::~T_dlgVacuum() = default;

AnsiString T_dlgVacuum::Statement(const AnsiString& quotedTable, bool analyzeOnly, bool full,
                                  bool freeze, bool analyze)
{
    // ANALYZE alone ignores the full, freeze and analyze flags.
    if (analyzeOnly)
        return "ANALYZE " + quotedTable;
    // The options come in a fixed order; for example, full and analyze ticked give "VACUUM FULL
    // ANALYZE " followed by the table.
    return AnsiString("VACUUM ") + (full ? "FULL " : "") + (freeze ? "FREEZE " : "") +
           (analyze ? "ANALYZE " : "") + quotedTable;
}

void T_dlgVacuum::BuildSQL()
{
    SQLText =
        Statement(Connection->SQL->SchemaObjectName(TableName), ui->rbAnalyze->isChecked(),
                  ui->cbFull->isChecked(), ui->cbFreeze->isChecked(), ui->cbAnalyze->isChecked());
}
