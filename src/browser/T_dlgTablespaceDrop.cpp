/*
 * Drops the tablespace named when the dialog opens, with Oracle's options for contents, data files
 * and cascade. The two click handlers keep data files ticked only together with contents. BuildSQL
 * passes the three box states to TTablespaceStatement::Drop.
 */
#include "browser/T_dlgTablespaceDrop.h"

#include "core/access/TManagedConnection.h"
#include "dialects/ISQL.h"
#include "ui_T_dlgTablespaceDrop.h"

T_dlgTablespaceDrop::T_dlgTablespaceDrop(QWidget* owner, const AnsiString& name,
                                         TManagedConnection* connection)
    : T_BaseDialogForm(owner, connection), TablespaceName(name),
      ui(std::make_unique<Ui::T_dlgTablespaceDrop>())
{
    ui->setupUi(NewContent());
    setWindowTitle("Drop tablespace");
    ui->edtTablespaceName->setText(QString::fromStdString(name));
    const bool oracle = Connection->GetServerType() == stype::Oracle;
    // Off Oracle these boxes are hidden, but BuildSQL still reads their checked states.
    for (QWidget* option :
         std::initializer_list<QWidget*>{ui->cbCascade, ui->cbContents, ui->cbDatafiles})
        option->setVisible(oracle);
    connect(ui->cbContents, &QCheckBox::clicked, this, &T_dlgTablespaceDrop::cbContentsClick);
    connect(ui->cbDatafiles, &QCheckBox::clicked, this, &T_dlgTablespaceDrop::cbDatafilesClick);
    resize(331, 120 + 60);
}

T_dlgTablespaceDrop::~T_dlgTablespaceDrop() = default;

// Keeps data files tied to contents: clearing contents also clears data files.
void T_dlgTablespaceDrop::cbContentsClick()
{
    if (!ui->cbContents->isChecked())
        ui->cbDatafiles->setChecked(false);
}

// The other half of the same rule: ticking data files also ticks contents.
void T_dlgTablespaceDrop::cbDatafilesClick()
{
    if (ui->cbDatafiles->isChecked())
        ui->cbContents->setChecked(true);
}

void T_dlgTablespaceDrop::BuildSQL()
{
    // The options go in this order: contents, data files, cascade.
    SQLText = TTablespaceStatement::Drop(
        *Connection->SQL, Connection->GetServerType(), TablespaceName,
        {ui->cbContents->isChecked(), ui->cbDatafiles->isChecked(), ui->cbCascade->isChecked()});
}
