#pragma once

#include <memory>

#include "browser/T_BaseDialogForm.h"

namespace Ui
{
class T_dlgRename;
}

// What the rename dialog renames: a table, or a column or an index of one.
enum class TRenameMode { Table, Column, Index };

// Renames a table, a column or an index through the dialect's statement; the new name is
// written as the server should store it. A server without such a rename makes no statement,
// and Execute refuses it with a message.
class T_dlgRename : public T_BaseDialogForm
{
    Q_OBJECT

  public:
    // table: the table renamed, or the one whose column or index is renamed.
    T_dlgRename(QWidget* owner, TRenameMode mode, const AnsiString& oldName,
                const AnsiString& table, TManagedConnection* connection);
    ~T_dlgRename() override;

    void BuildSQL() override;
    AnsiString NewName() const override;

    const TRenameMode Mode;
    const AnsiString TableName;
    std::unique_ptr<Ui::T_dlgRename> ui;
};
