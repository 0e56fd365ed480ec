/*
 * Builds CREATE VIEW from the typed name and the editor's definition. Where the server keeps
 * comments, a COMMENT ON VIEW statement follows it. BuildSQL writes the name once through Name,
 * joins the two statements with FollowedBy and sets SeveralStatements. FollowingFailed words the
 * message for a view that was created but whose comment failed.
 */
#include "browser/T_dlgView.h"

#include "browser/TTypedName.h"
#include "childwin/SynEditInitialize.h"
#include "childwin/TSynEdit.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/text/TStringLiteral.h"
#include "core/ui/TStatementWait.h"
#include "ui_T_dlgView.h"

T_dlgView::T_dlgView(QWidget* owner, TManagedConnection* connection)
    : T_BaseDialogForm(owner, connection), ui(std::make_unique<Ui::T_dlgView>())
{
    ui->setupUi(NewContent());
    setWindowTitle("View properties");
    resize(355, 306);
    SynEditInitialize(ui->SynEdit);
    // The editor starts with a skeleton definition for the user to complete.
    ui->SynEdit->setText("SELECT *\nFROM\n");
    // Probes CommentStatement with a placeholder name and comment. A non-empty result means the
    // server keeps comments, so the comment field stays enabled.
    const bool keepsComment =
        !CommentStatement(connection->GetServerType(), connection->Syntax(), "v", "c").empty();
    ui->edtComment->setEnabled(keepsComment);
    ui->lblComment->setEnabled(keepsComment);
}

T_dlgView::~T_dlgView() = default;

AnsiString T_dlgView::Statement(const AnsiString& name, const AnsiString& definition)
{
    return name.empty() ? "" : "CREATE VIEW " + name + " AS\n" + definition;
}

AnsiString T_dlgView::CommentStatement(ServerType server, TSQLSyntax reading,
                                       const AnsiString& name, const AnsiString& comment)
{
    // MySQL and SQL Server get no comment statement.
    if (comment.empty() || server == stype::MySQL || server == stype::MSSQL)
        return "";
    return "COMMENT ON VIEW " + name + " IS " + TStringLiteral::Of(comment, reading);
}

AnsiString T_dlgView::NewName() const
{
    return StoredName(ui->edtName);
}

AnsiString T_dlgView::Name() const
{
    const AnsiString typed = ui->edtName->text().toStdString();
    // An empty name stays empty, so Statement returns empty too.
    return typed.empty()
               ? ""
               : TTypedName::NewObject(*Connection->SQL, Connection->GetServerType(), typed);
}

// The comment, where the server keeps one, follows the CREATE VIEW.
void T_dlgView::BuildSQL()
{
    const AnsiString name = Name();
    const AnsiString statement = Statement(name, ui->SynEdit->text().toStdString());
    const AnsiString comment = CommentStatement(Connection->GetServerType(), Connection->Syntax(),
                                                name, ui->edtComment->text().toStdString());
    // Both statements must exist. For example, a blank comment or MySQL leaves only the CREATE
    // VIEW, and an empty name leaves SQLText empty.
    SeveralStatements = !statement.empty() && !comment.empty();
    SQLText = SeveralStatements ? FollowedBy(statement, comment) : statement;
}

AnsiString T_dlgView::FollowingFailed(const AnsiString& error) const
{
    // Uses the name as typed, not as written for the server.
    return "The view " + ui->edtName->text().toStdString() +
           " was created, but its comment could not be set: " + error;
}
