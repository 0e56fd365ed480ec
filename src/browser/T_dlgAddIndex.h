#pragma once

#include <memory>

#include "browser/TIndexStatement.h"
#include "browser/T_BaseDialogForm.h"

class QListWidget;
namespace Ui
{
class T_dlgAddIndex;
}

// The tables window's Create index dialog: columns of the table picked in order into an
// index, a primary key or a unique constraint; on SQL Server an index with its options.
class T_dlgAddIndex : public T_BaseDialogForm
{
    Q_OBJECT

  public:
    // Reads the table's columns; a failing read raises out of the constructor.
    T_dlgAddIndex(QWidget* owner, const AnsiString& table, TManagedConnection* connection);
    ~T_dlgAddIndex() override;

    void BuildSQL() override;
    void IncludeBtnClick();
    void ExcludeBtnClick();
    void IncAllBtnClick();
    void ExAllBtnClick();
    void cbCreateChange();

    TIndexEntries Entries() const;

    const AnsiString TableName;
    std::unique_ptr<Ui::T_dlgAddIndex> ui;

  private:
    void MoveSelected(QListWidget* from, QListWidget* to);
    void MoveAll(QListWidget* from, QListWidget* to);
    void SelectAfterMove(QListWidget* list, int index);
    void UpdateMoveButtons();
};
