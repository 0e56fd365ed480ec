/*
 * Collects a new tablespace's fields and has TTablespaceStatement::Create write the statement for
 * the server. The constructor shows owner and location only on PostgreSQL, and data file and size
 * only on Oracle. Entries reads every field, shown or not, and BuildSQL passes them on.
 */
#include "browser/T_dlgTablespace.h"

#include "core/access/TManagedConnection.h"
#include "dialects/ISQL.h"
#include "ui_T_dlgTablespace.h"

T_dlgTablespace::T_dlgTablespace(QWidget* owner, const AnsiString& name,
                                 TManagedConnection* connection)
    : T_BaseDialogForm(owner, connection), TablespaceName(name),
      ui(std::make_unique<Ui::T_dlgTablespace>())
{
    ui->setupUi(NewContent());
    setWindowTitle("Tablespace properties");
    // On any other server neither group is shown.
    const bool postgres = Connection->GetServerType() == stype::PostgreSQL;
    const bool oracle = Connection->GetServerType() == stype::Oracle;
    for (QWidget* field : std::initializer_list<QWidget*>{ui->lblOwner, ui->edtOwner,
                                                          ui->lblLocation, ui->edtLocation})
        field->setVisible(postgres);
    for (QWidget* field : std::initializer_list<QWidget*>{ui->lblDataFile, ui->edtDataFile,
                                                          ui->lblSize, ui->edtSize})
        field->setVisible(oracle);
    resize(360, 200);
}

T_dlgTablespace::~T_dlgTablespace() = default;

TTablespaceEntries T_dlgTablespace::Entries() const
{
    TTablespaceEntries entries;
    // Hidden fields are read as well; their trimmed text goes into the entries.
    entries.Name = ui->edtName->text().trimmed().toStdString();
    entries.Owner = ui->edtOwner->text().trimmed().toStdString();
    entries.Location = ui->edtLocation->text().trimmed().toStdString();
    entries.DataFile = ui->edtDataFile->text().trimmed().toStdString();
    // The size comes from the box's numeric value, not from its text.
    entries.SizeMB = ui->edtSize->value();
    return entries;
}

void T_dlgTablespace::BuildSQL()
{
    SQLText =
        TTablespaceStatement::Create(*Connection->SQL, Connection->GetServerType(), Entries());
}
