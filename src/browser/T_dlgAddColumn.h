#pragma once

#include <memory>

#include "browser/TAddColumnStatement.h"
#include "browser/T_BaseDialogForm.h"

namespace Ui
{
class T_dlgAddColumn;
}

// The tables window's Add column dialog: one ALTER TABLE adding a column with its type, size,
// default, NOT NULL, check constraint and, in the server's own form, its comment.
class T_dlgAddColumn : public T_BaseDialogForm
{
    Q_OBJECT

  public:
    T_dlgAddColumn(QWidget* owner, const AnsiString& table, TManagedConnection* connection);
    ~T_dlgAddColumn() override;

    void BuildSQL() override;
    void btnSuggestClick();

    TColumnEntries Entries() const;

    std::unique_ptr<Ui::T_dlgAddColumn> ui;

  protected:
    // The column exists: the dialog closes, whatever its comment then does.
    void StatementRan() override;
    AnsiString FollowingFailed(const AnsiString& error) const override;
};
