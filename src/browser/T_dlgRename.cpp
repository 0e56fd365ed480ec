/*
 * Renames a table, column or index. The mode picks the window and label captions and, in BuildSQL,
 * which rename statement the dialect builds; column and index renames also pass the table name.
 */
#include "browser/T_dlgRename.h"

#include "browser/TTypedName.h"
#include "core/access/TManagedConnection.h"
#include "dialects/ISQL.h"
#include "ui_T_dlgRename.h"

namespace
{

struct TCaptions {
    const char* Caption;
    const char* OldLabel;
    const char* NewLabel;
};

// Any mode other than Table or Column gets the index captions.
TCaptions CaptionsOf(TRenameMode mode)
{
    switch (mode) {
    case TRenameMode::Table:
        return {"Change table name", "Old table name", "New table name"};
    case TRenameMode::Column:
        return {"Change column name", "Old column name", "New column name"};
    default:
        return {"Change index name", "Old index name", "New index name"};
    }
}

} // namespace

T_dlgRename::T_dlgRename(QWidget* owner, TRenameMode mode, const AnsiString& oldName,
                         const AnsiString& table, TManagedConnection* connection)
    : T_BaseDialogForm(owner, connection), Mode(mode), TableName(table),
      ui(std::make_unique<Ui::T_dlgRename>())
{
    ui->setupUi(NewContent());
    PicturesOnlyOnPreviewAndSchedule();
    const TCaptions captions = CaptionsOf(mode);
    setWindowTitle(captions.Caption);
    ui->lblOldName->setText(captions.OldLabel);
    ui->lblNewName->setText(captions.NewLabel);
    ui->edtOldName->setText(QString::fromStdString(oldName));
    resize(mode == TRenameMode::Table ? 246 : 247, 143);
}

T_dlgRename::~T_dlgRename() = default;

AnsiString T_dlgRename::NewName() const
{
    return StoredName(ui->edtNewName);
}

void T_dlgRename::BuildSQL()
{
    ISQL& sql = *Connection->SQL;
    const AnsiString oldName = ui->edtOldName->text().toStdString();
    // The typed new name goes through TTypedName::Stored for the server type; when that gives an
    // empty name, the statement is cleared instead of built.
    const AnsiString newName =
        TTypedName::Stored(Connection->GetServerType(), ui->edtNewName->text().toStdString());
    if (newName.empty()) {
        SQLText = "";
        return;
    }
    // The old name is passed as the read-only box shows it, while the new one is the converted
    // stored form.
    switch (Mode) {
    case TRenameMode::Table:
        SQLText = sql.RenameTableSQL(oldName, newName);
        break;
    case TRenameMode::Column:
        SQLText = sql.RenameColumnSQL(TableName, oldName, newName);
        break;
    case TRenameMode::Index:
        SQLText = sql.RenameIndexSQL(TableName, oldName, newName);
        break;
    }
}
