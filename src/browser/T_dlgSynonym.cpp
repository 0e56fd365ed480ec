/*
 * Collects a synonym's owner, name and target object from the dialog.
 * TOracleObjectStatements::Synonym then writes the statement. FillLists runs once from the
 * constructor: it reads users and tables inside a wait, then fills the owner boxes and the object
 * box.
 */
#include "browser/T_dlgSynonym.h"

#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/data/TDataSet.h"
#include "core/data/TField.h"
#include "core/text/TStrings.h"
#include "core/ui/TStatementWait.h"
#include "dialects/ISQL.h"
#include "ui_T_dlgSynonym.h"

T_dlgSynonym::T_dlgSynonym(QWidget* owner, TManagedConnection* connection)
    : T_BaseDialogForm(owner, connection), ui(std::make_unique<Ui::T_dlgSynonym>())
{
    ui->setupUi(NewContent());
    setWindowTitle("Synonym properties");
    resize(392, 256);
    FillLists();
}

T_dlgSynonym::~T_dlgSynonym() = default;

void T_dlgSynonym::FillLists()
{
    const std::shared_ptr<IBaseQuery> users = NewQuery(Connection, false);
    TStrings tables;
    TStatementWait::Run([&] {
        Connection->SQL->OpenUsers(users);
        Connection->SQL->FillTableNames(&tables);
    });
    QStringList owners;
    // A dialect whose users query has no USERNAME leaves the owner boxes to typing.
    if (TField* name = users->GetActive() ? users->Dataset->FindField("USERNAME") : nullptr)
        for (users->First(); !users->Eof(); users->Next())
            owners << QString::fromStdString(name->AsString());
    for (QComboBox* box : {ui->cbSSchema, ui->cbOSchema}) {
        box->addItems(owners);
        // Both owner boxes start at the connection's current user, whether or not that name is in
        // the list.
        box->setCurrentText(QString::fromStdString(Connection->SQL->CurrentUser));
    }
    for (int i = 0; i < tables.Count(); ++i)
        ui->cbOName->addItem(QString::fromStdString(tables[i]));
    // No table is preselected, so the object box starts empty.
    ui->cbOName->setCurrentIndex(-1);
}

TSynonymEntries T_dlgSynonym::Entries() const
{
    // Each text is trimmed, so blanks the user typed around a name do not reach the statement.
    return {ui->cbSSchema->currentText().trimmed().toStdString(),
            ui->edtSName->text().trimmed().toStdString(),
            ui->cbOSchema->currentText().trimmed().toStdString(),
            ui->cbOName->currentText().trimmed().toStdString()};
}

void T_dlgSynonym::BuildSQL()
{
    SQLText = TOracleObjectStatements::Synonym(*Connection->SQL, Connection->GetServerType(),
                                               Connection->SQL->CurrentUser, Entries());
}
