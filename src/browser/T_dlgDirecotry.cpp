/*
 * Builds the statement for an Oracle directory from a name and a server path. The path can be
 * typed or picked through ChooseFolder, which is set here to a folder dialog and may be replaced
 * before btnPathClick runs.
 */
#include "browser/T_dlgDirecotry.h"

#include <QFileDialog>

#include "browser/TOracleObjectStatements.h"
#include "core/access/TManagedConnection.h"
#include "core/ui/Guarded.h"
#include "dialects/ISQL.h"
#include "ui_T_dlgDirecotry.h"

T_dlgDirecotry::T_dlgDirecotry(QWidget* owner, TManagedConnection* connection)
    : T_BaseDialogForm(owner, connection), ui(std::make_unique<Ui::T_dlgDirecotry>())
{
    ui->setupUi(NewContent());
    setWindowTitle("Add Directory");
    resize(332, 144);
    ChooseFolder = [this](const AnsiString& start) {
        return QFileDialog::getExistingDirectory(this, "Path name", QString::fromStdString(start))
            .toStdString();
    };
    connect(ui->btnPath, &QPushButton::clicked, this, Guarded(this, &T_dlgDirecotry::btnPathClick));
}

T_dlgDirecotry::~T_dlgDirecotry() = default;

void T_dlgDirecotry::btnPathClick()
{
    const AnsiString folder = ChooseFolder(ui->edtPath->text().toStdString());
    // An empty answer means the choice was cancelled, and the typed path is left unchanged.
    if (!folder.empty())
        ui->edtPath->setText(QString::fromStdString(folder));
}

void T_dlgDirecotry::BuildSQL()
{
    // The name and path are both trimmed before the statement is built.
    SQLText = TOracleObjectStatements::Directory(*Connection->SQL, Connection->GetServerType(),
                                                 ui->edtName->text().trimmed().toStdString(),
                                                 ui->edtPath->text().trimmed().toStdString());
}
