#pragma once

#include <memory>

#include "browser/TConstraintStatement.h"
#include "browser/T_BaseDialogForm.h"

class QComboBox;
class TVirtualGrid;
namespace Ui
{
class T_dlgAddConstraint;
}

// Adds a foreign key, primary key, check or unique constraint to a table. Columns are ticked
// in grids that show which of them belong to a key already. Opened for one table (fixed) or
// for none (the user chooses it, for every kind).
class T_dlgAddConstraint : public T_BaseDialogForm
{
    Q_OBJECT

  public:
    T_dlgAddConstraint(QWidget* owner, const AnsiString& table, TManagedConnection* connection);
    ~T_dlgAddConstraint() override;

    void BuildSQL() override;
    void cbTypeChange();
    void btnSuggestClick();
    void LoadColumns(TVirtualGrid* grid, QComboBox* box);

    TConstraintEntries Entries() const;

    AnsiString TableName;
    std::unique_ptr<Ui::T_dlgAddConstraint> ui;
    // The dialect's fills land here, never shown.
    TVirtualGrid* WorkGrid = nullptr;
    // The height of the column grids' layout, given back when a check is left.
    int FullHeight = 0;
};
