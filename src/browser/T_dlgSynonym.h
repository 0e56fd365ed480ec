#pragma once

#include <memory>

#include "browser/TOracleObjectStatements.h"
#include "browser/T_BaseDialogForm.h"

namespace Ui
{
class T_dlgSynonym;
}

// Creates a synonym: its owner (PUBLIC for a public one) and name, and the object it stands
// for. The owner boxes offer the server's users, the object box the browsed schema's tables.
class T_dlgSynonym : public T_BaseDialogForm
{
    Q_OBJECT

  public:
    T_dlgSynonym(QWidget* owner, TManagedConnection* connection);
    ~T_dlgSynonym() override;

    void BuildSQL() override;
    TSynonymEntries Entries() const;

    std::unique_ptr<Ui::T_dlgSynonym> ui;

  private:
    void FillLists();
};
