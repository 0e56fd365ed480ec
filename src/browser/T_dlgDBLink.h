#pragma once

#include <memory>

#include "browser/TDBLinkStatement.h"
#include "browser/T_BaseDialogForm.h"

namespace Ui
{
class T_dlgDBLink;
}

// Creates an Oracle database link: its name and host, shared or public, the user it connects
// as and, for a shared link, the user it authenticates as. The passwords are typed masked,
// shown masked in the preview, and go into the statement only when it runs.
class T_dlgDBLink : public T_BaseDialogForm
{
    Q_OBJECT

  public:
    T_dlgDBLink(QWidget* owner, TManagedConnection* connection);
    ~T_dlgDBLink() override;

    void BuildSQL() override;
    AnsiString Unmasked(const AnsiString& shown) const override;
    TDBLinkEntries Entries() const;

    void cbConnectClick();
    void cbCurrentClick();
    void cbSharedClick();

    std::unique_ptr<Ui::T_dlgDBLink> ui;
};
