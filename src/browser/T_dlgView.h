#pragma once

#include <memory>

#include "browser/T_BaseDialogForm.h"
#include "core/settings/ConnectionKinds.h"
#include "core/text/TSQLSyntax.h"

namespace Ui
{
class T_dlgView;
}

// Creates a view from the definition in its editor, then sets the view's comment where the
// server keeps one; the preview shows both statements.
class T_dlgView : public T_BaseDialogForm
{
    Q_OBJECT

  public:
    T_dlgView(QWidget* owner, TManagedConnection* connection);
    ~T_dlgView() override;

    void BuildSQL() override;
    AnsiString NewName() const override;
    // Empty without a name. The name comes already written for the server.
    static AnsiString Statement(const AnsiString& name, const AnsiString& definition);
    // Empty for an empty comment or a server that keeps none (MySQL, SQL Server). The comment
    // goes as a literal a session reading text as reading reads back as the comment.
    static AnsiString CommentStatement(ServerType server, TSQLSyntax reading,
                                       const AnsiString& name, const AnsiString& comment);

    std::unique_ptr<Ui::T_dlgView> ui;

  protected:
    AnsiString FollowingFailed(const AnsiString& error) const override;

  private:
    AnsiString Name() const;
};
