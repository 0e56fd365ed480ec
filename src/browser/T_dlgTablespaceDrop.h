#pragma once

#include <memory>

#include "browser/TTablespaceStatement.h"
#include "browser/T_BaseDialogForm.h"

namespace Ui
{
class T_dlgTablespaceDrop;
}

// Drops the tablespace chosen in the list; on Oracle with its contents, its data files and
// the constraints that point into it, as ticked. Data files go only with the contents.
class T_dlgTablespaceDrop : public T_BaseDialogForm
{
    Q_OBJECT

  public:
    T_dlgTablespaceDrop(QWidget* owner, const AnsiString& name, TManagedConnection* connection);
    ~T_dlgTablespaceDrop() override;

    void BuildSQL() override;
    void cbContentsClick();
    void cbDatafilesClick();

    const AnsiString TablespaceName;
    std::unique_ptr<Ui::T_dlgTablespaceDrop> ui;
};
