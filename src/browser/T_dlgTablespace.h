#pragma once

#include <memory>

#include "browser/TTablespaceStatement.h"
#include "browser/T_BaseDialogForm.h"

namespace Ui
{
class T_dlgTablespace;
}

// Creates a tablespace: on PostgreSQL its name, owner and folder, on Oracle its name, data
// file and size; the fields a server does not take are hidden.
class T_dlgTablespace : public T_BaseDialogForm
{
    Q_OBJECT

  public:
    T_dlgTablespace(QWidget* owner, const AnsiString& name, TManagedConnection* connection);
    ~T_dlgTablespace() override;

    // An incomplete entry is refused with a message and nothing runs.
    void BuildSQL() override;
    TTablespaceEntries Entries() const;

    // The list's selected tablespace when the dialog was opened, or empty.
    const AnsiString TablespaceName;
    std::unique_ptr<Ui::T_dlgTablespace> ui;
};
