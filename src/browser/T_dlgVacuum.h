/*
 * Declares the PostgreSQL table-maintenance dialog and its static Statement writer, which takes an
 * already quoted table.
 */
#pragma once

#include <memory>

#include "browser/T_BaseDialogForm.h"

namespace Ui
{
class T_dlgVacuum;
}

// PostgreSQL's table maintenance: VACUUM with its options, or ANALYZE.
class T_dlgVacuum : public T_BaseDialogForm
{
    Q_OBJECT

  public:
    T_dlgVacuum(QWidget* owner, const AnsiString& table, TManagedConnection* connection);
    ~T_dlgVacuum() override;

    void BuildSQL() override;
    static AnsiString Statement(const AnsiString& quotedTable, bool analyzeOnly, bool full,
                                bool freeze, bool analyze);

    // The table as it was passed in; it is quoted only when BuildSQL builds the statement.
    const AnsiString TableName;
    std::unique_ptr<Ui::T_dlgVacuum> ui;
};
