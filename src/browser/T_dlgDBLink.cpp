/*
 * Collects a database link's fields into TDBLinkEntries and builds its statement. BuildSQL asks
 * TDBLinkStatement for the masked text, and Unmasked gets the shown text back with the real
 * entries put in. The toggle handlers keep the form consistent: the typed user and password are
 * enabled only when Current user is not ticked, and the authentication group is visible only for a
 * shared link.
 */
#include "browser/T_dlgDBLink.h"

#include "core/access/TManagedConnection.h"
#include "dialects/ISQL.h"
#include "ui_T_dlgDBLink.h"

T_dlgDBLink::T_dlgDBLink(QWidget* owner, TManagedConnection* connection)
    : T_BaseDialogForm(owner, connection), ui(std::make_unique<Ui::T_dlgDBLink>())
{
    ui->setupUi(NewContent());
    setWindowTitle("DBLink properties");
    resize(317, 314);
    connect(ui->gbConnect, &QGroupBox::toggled, this, &T_dlgDBLink::cbConnectClick);
    connect(ui->cbCurrent, &QCheckBox::toggled, this, &T_dlgDBLink::cbCurrentClick);
    connect(ui->cbShared, &QCheckBox::toggled, this, &T_dlgDBLink::cbSharedClick);
    // Both handlers run once so that the enabled and visible states match the form's initial
    // ticks.
    cbConnectClick();
    cbSharedClick();
}

T_dlgDBLink::~T_dlgDBLink() = default;

void T_dlgDBLink::cbConnectClick()
{
    // Toggling the connect group reapplies the current-user rule to the user and password fields.
    cbCurrentClick();
}

void T_dlgDBLink::cbCurrentClick()
{
    const bool typed = !ui->cbCurrent->isChecked();
    for (QWidget* field : std::initializer_list<QWidget*>{ui->lblUser1, ui->edtUser1,
                                                          ui->lblPasswd1, ui->edtPasswd1})
        field->setEnabled(typed);
}

void T_dlgDBLink::cbSharedClick()
{
    ui->gbAuthentication->setVisible(ui->cbShared->isChecked());
}

TDBLinkEntries T_dlgDBLink::Entries() const
{
    TDBLinkEntries entries;
    entries.Name = ui->edtName->text().trimmed().toStdString();
    entries.Host = ui->edtHost->text().toStdString();
    entries.Shared = ui->cbShared->isChecked();
    entries.Public = ui->cbPublic->isChecked();
    entries.Connect = ui->gbConnect->isChecked();
    entries.CurrentUser = ui->cbCurrent->isChecked();
    entries.User = ui->edtUser1->text().trimmed().toStdString();
    entries.Password = ui->edtPasswd1->text().toStdString();
    // Every field is read whatever its state, so hidden or disabled fields still carry their text.
    entries.Authenticated = ui->gbAuthentication->isChecked();
    entries.AuthUser = ui->edtUser2->text().trimmed().toStdString();
    entries.AuthPassword = ui->edtPasswd2->text().toStdString();
    return entries;
}

void T_dlgDBLink::BuildSQL()
{
    SQLText = TDBLinkStatement::Masked(*Connection->SQL, Connection->GetServerType(), Entries());
}

AnsiString T_dlgDBLink::Unmasked(const AnsiString& shown) const
{
    return TDBLinkStatement::Unmasked(shown, Entries());
}
