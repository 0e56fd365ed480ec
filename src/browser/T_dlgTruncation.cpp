/*
 * Empties one table with a statement written for the server by the static Statement. BuildSQL
 * quotes the listed table name through the dialect and passes the storage choice.
 */
#include "browser/T_dlgTruncation.h"

#include "core/access/TManagedConnection.h"
#include "dialects/ISQL.h"
#include "ui_T_dlgTruncation.h"

T_dlgTruncation::T_dlgTruncation(QWidget* owner, const AnsiString& table,
                                 TManagedConnection* connection)
    : T_BaseDialogForm(owner, connection), TableName(table),
      ui(std::make_unique<Ui::T_dlgTruncation>())
{
    ui->setupUi(NewContent());
    PicturesOnlyOnPreviewAndSchedule();
    setWindowTitle("Table truncation");
    ui->edtTableName->setText(QString::fromStdString(table));
    // The storage choice, and the taller window that holds it, appear only on Oracle.
    ui->rgStorage->setVisible(connection->GetServerType() == stype::Oracle);
    resize(245, connection->GetServerType() == stype::Oracle ? 153 : 110);
}

T_dlgTruncation::~T_dlgTruncation() = default;

AnsiString T_dlgTruncation::Statement(ServerType server, const AnsiString& quotedTable,
                                      bool dropStorage)
{
    // DB2 and Firebird get DELETE FROM with no storage clause, whatever dropStorage says.
    if (server == stype::DB2 || server == stype::Firebird)
        return "DELETE FROM " + quotedTable;
    // Only Oracle gets a suffix: drop storage when rbDrop is checked, reuse storage otherwise.
    // Every other server gets a plain TRUNCATE TABLE.
    const AnsiString storage = server != stype::Oracle ? ""
                               : dropStorage           ? " DROP  STORAGE"
                                                       : " REUSE  STORAGE";
    return "TRUNCATE TABLE " + quotedTable + storage;
}

void T_dlgTruncation::BuildSQL()
{
    SQLText = Statement(Connection->GetServerType(), Connection->SQL->SchemaObjectName(TableName),
                        ui->rbDrop->isChecked());
}
