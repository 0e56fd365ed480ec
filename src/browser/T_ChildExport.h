#pragma once

#include <memory>
#include <set>

#include "browser/TStructureExport.h"
#include "childwin/T_ChildSynEdit.h"

namespace Ui
{
class T_ChildExport;
}
class QCheckBox;

// "Export database structure": a SQL editor with a panel of catalog kinds on its left.
// Generate writes the DDL of the ticked kinds (TStructureExport) into the editor as one undo
// step, so the text it replaces comes back with Undo. Kinds the server has no script for stay
// disabled; "All" ticks every enabled kind, and Generate is enabled while one is ticked.
// "Export data..." opens the DML export of the connection's tables.
class T_ChildExport : public T_ChildSynEdit
{
    Q_OBJECT

  public:
    T_ChildExport(QWidget* owner, TStatusBar* const* statusBar);
    ~T_ChildExport() override;

    // The box of a kind.
    QCheckBox* Box(TStructureKind kind) const;
    std::set<TStructureKind> TickedKinds() const;

    void btnGenerateClick();
    void btnExportDataClick();
    void cbAllClick();

    std::unique_ptr<Ui::T_ChildExport> ui;

  private:
    void KindClick();
    void UpdateButtons();
};
