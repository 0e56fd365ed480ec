#pragma once

#include <memory>

#include "browser/T_BaseDialogForm.h"
#include "core/settings/ConnectionKinds.h"

namespace Ui
{
class T_dlgTruncation;
}

// Empties a table: TRUNCATE TABLE, with Oracle's storage choice; DELETE FROM where the server
// has no TRUNCATE (DB2, Firebird).
class T_dlgTruncation : public T_BaseDialogForm
{
    Q_OBJECT

  public:
    // table: the name as the window lists it.
    T_dlgTruncation(QWidget* owner, const AnsiString& table, TManagedConnection* connection);
    ~T_dlgTruncation() override;

    void BuildSQL() override;
    // The statement for a table name already quoted for the server.
    static AnsiString Statement(ServerType server, const AnsiString& quotedTable, bool dropStorage);

    const AnsiString TableName;
    std::unique_ptr<Ui::T_dlgTruncation> ui;
};
