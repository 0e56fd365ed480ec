#pragma once

#include <memory>
#include <vector>

#include "browser/TCreateTableStatement.h"
#include "browser/T_BaseDialogForm.h"

namespace Ui
{
class T_dlgAddTable;
}

// Creates a table: its name and a grid of columns (name, type, default, NOT NULL, primary
// key), rows added and deleted by the buttons beside the grid.
class T_dlgAddTable : public T_BaseDialogForm
{
    Q_OBJECT

  public:
    T_dlgAddTable(QWidget* owner, TManagedConnection* connection);
    ~T_dlgAddTable() override;

    void BuildSQL() override;
    AnsiString NewName() const override;
    void btnAddColumnClick();
    void btnDeleteColumnClick();

    std::vector<TNewColumn> Columns() const;

    std::unique_ptr<Ui::T_dlgAddTable> ui;
};
